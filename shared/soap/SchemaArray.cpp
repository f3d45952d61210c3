/*
 * Builds array items through the schema: appendNew takes one from newItem and stores it with
 * addItem, and item reads it back. The schema and shape are held by pointer and must outlive the
 * array.
 */
#include "shared/soap/SchemaArray.h"

#include "shared/soap/SchemaElement.h"

namespace lh {

SchemaArray::SchemaArray(const ElementSchema& schema, const ElementShape& itemShape,
                         std::string itemName, std::string elementName, std::string memberName,
                         std::string namespaceUri)
    : SOAPParamArray(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     nullptr),
      schema_(&schema),
      itemShape_(&itemShape),
      itemName_(std::move(itemName)) {}

std::unique_ptr<SOAPParamBase> SchemaArray::newItem() {
    std::unique_ptr<SOAPParamBase> item = schema_->newElement(*itemShape_, itemName_, itemName_);
    // Without a namespace of its own the array leaves the item's as newElement set it.
    if (!namespaceUri().empty()) item->setNamespace(namespaceUri());
    item->setParent(parent());
    return item;
}

SchemaElement& SchemaArray::appendNew() {
    return static_cast<SchemaElement&>(*addItem(newItem()));
}

SchemaElement* SchemaArray::item(size_t index) const {
    return static_cast<SchemaElement*>(itemAt(index));
}

}  // namespace lh
