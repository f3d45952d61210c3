#pragma once

#include <memory>
#include <string>

#include "shared/soap/SOAPParamArray.h"
#include "wizard/MessageSchema.h"

namespace lh {

class MessageElement;

// A run of order message elements of one class; items are named after the
// class unless the array gives them another name.
class MessageArray : public SOAPParamArray {
public:
    MessageArray(const MessageShape& itemShape, std::string itemName, std::string elementName,
                 std::string memberName, std::string namespaceUri);

    std::unique_ptr<SOAPParamBase> newItem() override;
    // A new item appended to the array (created with newItem).
    MessageElement& appendNew();
    MessageElement* item(size_t index) const;
    const MessageShape& itemShape() const { return *itemShape_; }

private:
    const MessageShape* itemShape_;
    std::string itemName_;
};

}  // namespace lh
