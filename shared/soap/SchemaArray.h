#pragma once

#include <memory>
#include <string>

#include "shared/soap/ElementSchema.h"
#include "shared/soap/SOAPParamArray.h"

namespace lh {

class SchemaElement;

// A run of schema elements of one class; items are named after the class
// unless the array gives them another name. New items take the array's
// namespace and the array's parent.
class SchemaArray : public SOAPParamArray {
public:
    SchemaArray(const ElementSchema& schema, const ElementShape& itemShape, std::string itemName,
                std::string elementName, std::string memberName, std::string namespaceUri);

    std::unique_ptr<SOAPParamBase> newItem() override;
    // A new item appended to the array (made by newItem).
    SchemaElement& appendNew();
    // The item at the index (null past the end).
    SchemaElement* item(size_t index) const;
    const ElementShape& itemShape() const { return *itemShape_; }

private:
    const ElementSchema* schema_;
    const ElementShape* itemShape_;
    std::string itemName_;
};

// The base of one family's array type, whose items are of the family's element type.
template <class Element>
class SchemaArrayOf : public SchemaArray {
public:
    using SchemaArray::SchemaArray;

    Element& appendNew() { return static_cast<Element&>(SchemaArray::appendNew()); }
    Element* item(size_t index) const { return static_cast<Element*>(SchemaArray::item(index)); }
};

}  // namespace lh
