/*
 * Binds the generic schema element to the order message schema. The constructors funnel into the
 * last one, and the accessors narrow the base class's results.
 */
#include "wizard/MessageElement.h"

#include "wizard/MessageArray.h"

namespace lh {

MessageElement::MessageElement(const ElementShape& shape)
    : MessageElement(shape, shape.name, shape.name) {}

MessageElement::MessageElement(std::string_view shapeName)
    : MessageElement(MessageSchema::shape(shapeName)) {}

MessageElement::MessageElement(const ElementShape& shape, std::string elementName,
                               std::string memberName)
    : SchemaElement(MessageSchema::elements(), shape, std::move(elementName),
                    std::move(memberName)) {}

// The cast is unchecked: it relies on the base lookup returning a child built as a MessageElement.
MessageElement& MessageElement::element(std::string_view name) const {
    return static_cast<MessageElement&>(SchemaElement::element(name));
}

MessageArray& MessageElement::array(std::string_view name) const {
    return static_cast<MessageArray&>(SchemaElement::array(name));
}

}  // namespace lh
