/*
 * Narrows the base array's results to MessageElement with unchecked casts, so each entry must
 * really be one.
 */
#include "wizard/MessageArray.h"

#include "wizard/MessageElement.h"

namespace lh {

MessageElement& MessageArray::appendNew() {
    return static_cast<MessageElement&>(SchemaArray::appendNew());
}

MessageElement* MessageArray::item(size_t index) const {
    return static_cast<MessageElement*>(SchemaArray::item(index));
}

}  // namespace lh
