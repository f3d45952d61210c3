/*
 * Drops one count and returns it from a local, because the object may already be deleted.
 */
#include "core/Counted.h"

namespace lh {

int32_t releaseRef(Counted* object) {
    int32_t count = --object->refCount_;
    if (count <= 0) delete object;
    return count;
}

}  // namespace lh
