/*
 * Default text lookup of the host, answered by the resource library's shared instance.
 */
#include "wizard/OrderTransactionHost.h"

#include "resources/ResourceLibrary.h"

namespace lh {

std::string OrderTransactionHost::text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

}  // namespace lh
