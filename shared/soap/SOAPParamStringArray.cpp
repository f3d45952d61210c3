/*
 * Builds the items of a text array and reads them back by index. addText takes its items from
 * newItem, so names, namespace and parent are decided in one place.
 */
#include "shared/soap/SOAPParamStringArray.h"

#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

SOAPParamStringArray::SOAPParamStringArray(std::string elementName, std::string memberName,
                                           std::string itemElementName, std::string itemMemberName,
                                           std::string namespaceUri, SOAPParamBase* parent)
    : SOAPParamArray(std::move(elementName), std::move(memberName), std::move(namespaceUri),
                     parent),
      itemElementName_(std::move(itemElementName)),
      itemMemberName_(std::move(itemMemberName)) {}

// The item takes the namespace the array has at this moment.
std::unique_ptr<SOAPParamBase> SOAPParamStringArray::newItem() {
    return std::make_unique<SOAPParamTrimmedString>(itemElementName_, itemMemberName_,
                                                    namespaceUri(), this);
}

const std::string& SOAPParamStringArray::text(size_t index) const {
    // A reference is returned, so the empty answer has to outlive the call.
    static const std::string empty;
    auto* item = dynamic_cast<const SOAPParamString*>(itemAt(index));
    return item ? item->value() : empty;
}

void SOAPParamStringArray::addText(const std::string& text) {
    auto item = newItem();
    // The cast relies on newItem making this type; an override must keep to it.
    static_cast<SOAPParamTrimmedString&>(*item).setValue(text);
    addItem(std::move(item));
}

}  // namespace lh
