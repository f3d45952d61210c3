#pragma once

#include <memory>
#include <string>

#include "shared/soap/SOAPParamArray.h"

namespace lh {

class SOAPParamTrimmedString;

// An array of text items: each item is a trimmed text field with the item
// names, the array's namespace and the array as its parent.
class SOAPParamStringArray : public SOAPParamArray {
public:
    SOAPParamStringArray(std::string elementName, std::string memberName,
                         std::string itemElementName, std::string itemMemberName,
                         std::string namespaceUri = {}, SOAPParamBase* parent = nullptr);

    std::unique_ptr<SOAPParamBase> newItem() override;

    // The text of the item at the index; empty past the end.
    const std::string& text(size_t index) const;
    // Appends a set item holding the text.
    void addText(const std::string& text);

private:
    std::string itemElementName_;
    std::string itemMemberName_;
};

}  // namespace lh
