#include "shared/config/ConfigArray.h"

#include "shared/config/ConfigElement.h"

namespace lh {

ConfigArray::ConfigArray(const ConfigShape& itemShape, std::string elementName,
                         std::string memberName, std::string namespaceUri)
    : SOAPParamArray(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     nullptr),
      itemShape_(&itemShape) {}

std::unique_ptr<SOAPParamBase> ConfigArray::newItem() {
    auto item = std::make_unique<ConfigElement>(*itemShape_);
    if (!namespaceUri().empty()) item->setNamespace(namespaceUri());
    item->setParent(parent());
    return item;
}

ConfigElement* ConfigArray::item(size_t index) const {
    return static_cast<ConfigElement*>(itemAt(index));
}

}  // namespace lh
