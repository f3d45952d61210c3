#pragma once

#include <memory>
#include <string>

#include "shared/order/OrderAssets.h"
#include "shared/order/OrderEmail.h"
#include "shared/order/OrderHeader.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamStruct.h"

class TiXmlNode;

namespace lh {

// The order document the main program hands to the order wizard: root
// "orderDefinition" with its "status", the header, the photos, the order
// file's number ("FileId") and the e-mail fields. The wizard reads and
// rewrites the same classes. One thread uses a document at a time.
class OrderDefinition : public SOAPParamStruct {
public:
    static constexpr const char* kStatusNew = "NEW";

    OrderDefinition();
    OrderDefinition(const OrderDefinition&) = delete;

    std::string status() const { return getAttribute("status"); }
    void setStatus(const std::string& status) { setAttribute("status", status, false); }
    OrderHeader& header() { return header_; }
    const OrderHeader& header() const { return header_; }
    OrderAssets& assets() { return assets_; }
    const OrderAssets& assets() const { return assets_; }
    SOAPParamInt& fileId() { return fileId_; }
    OrderEmail& email() { return email_; }

    size_t assetCount() const { return assets_.itemCount(); }
    // The asset at the index, or null.
    OrderAsset* assetAt(size_t index) const { return assets_.assetAt(index); }
    // Appends an asset built apart from the document.
    OrderAsset* addAsset(std::unique_ptr<OrderAsset> asset);

    // The whole document as the order file's XML text.
    std::string text() const;
    // Reads the first element of a parsed document. False when it is no order document.
    bool read(const TiXmlNode* root);
    // Parses XML text and reads it.
    bool readText(const std::string& text);

private:
    OrderHeader header_;
    OrderAssets assets_;
    SOAPParamInt fileId_{"FileId", "FileId"};
    OrderEmail email_;
};

}  // namespace lh
