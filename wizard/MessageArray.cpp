#include "wizard/MessageArray.h"

#include "wizard/MessageElement.h"

namespace lh {

MessageArray::MessageArray(const MessageShape& itemShape, std::string itemName,
                           std::string elementName, std::string memberName,
                           std::string namespaceUri)
    : SOAPParamArray(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     nullptr),
      itemShape_(&itemShape),
      itemName_(std::move(itemName)) {}

std::unique_ptr<SOAPParamBase> MessageArray::newItem() {
    auto item = std::make_unique<MessageElement>(*itemShape_, itemName_, itemName_);
    if (!namespaceUri().empty()) item->setNamespace(namespaceUri());
    item->setParent(parent());
    return item;
}

MessageElement& MessageArray::appendNew() {
    return static_cast<MessageElement&>(*addItem(newItem()));
}

MessageElement* MessageArray::item(size_t index) const {
    return static_cast<MessageElement*>(itemAt(index));
}

}  // namespace lh
