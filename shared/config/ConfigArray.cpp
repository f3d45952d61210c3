/*
 * Narrows a schema array's items to ConfigElement; the cast is unchecked, so every item must
 * really be one.
 */
#include "shared/config/ConfigArray.h"

#include "shared/config/ConfigElement.h"

namespace lh {

ConfigElement* ConfigArray::item(size_t index) const {
    return static_cast<ConfigElement*>(SchemaArray::item(index));
}

}  // namespace lh
