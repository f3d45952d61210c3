#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "shared/soap/SOAPParamStruct.h"

namespace lh {

// An element holding a run of like items, which it owns. With OptionUnwrapped
// the items are written and read directly inside the parent element, with no
// element of the array's own. A concrete array implements newItem.
class SOAPParamArray : public SOAPParamStruct {
public:
    SOAPParamArray(std::string elementName, std::string memberName, std::string namespaceUri,
                   SOAPParamBase* parent);
    SOAPParamArray(const SOAPParamArray&) = delete;
    ~SOAPParamArray() override;

    // The start tag, every item through its writeXml, the end tag; only the
    // items when unwrapped. Written through writeXml an array is an element.
    void toXml(std::string& out, int nameMode) const override;
    // Reads the array's own attributes, then appends one new item per matching
    // element (items read before stay). Always answers false.
    bool fromXml(const TiXmlNode* node) override;

    // A new, unlinked item of the array's item class.
    virtual std::unique_ptr<SOAPParamBase> newItem() = 0;

    // Appends an item: one without a namespace takes the array's, one without a
    // parent the array's parent. Marks the array set. Answers the item.
    SOAPParamBase* addItem(std::unique_ptr<SOAPParamBase> item);
    // The item at the index, or null.
    SOAPParamBase* itemAt(size_t index) const;
    size_t itemCount() const { return children_.size(); }
    // Deletes every item.
    void clearItems();
    void resetCursor() { cursor_ = 0; }
    // The item at the cursor, moving the cursor on; null after the last one.
    SOAPParamBase* nextItem();

private:
    size_t cursor_ = 0;
};

}  // namespace lh
