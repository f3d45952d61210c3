#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "shared/order/OrderAsset.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "testsupport/Files.h"
#include "wizard/Crc32.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderTransaction.h"
#include "wizard/QueuedOrder.h"

namespace lh::test {

// The machine passphrase of the engine tests: files do not depend on the computer.
constexpr const char* kTestPassphrase = "0123456789abcdef0123456789abcdef";

inline QueuedOrder::Setup testOrderSetup(const Clock* clock = nullptr) {
    QueuedOrder::Setup setup;
    setup.cipher.passphrase = [] { return std::string(kTestPassphrase); };
    setup.transaction.machinePassphrase = kTestPassphrase;
    setup.clock = clock;
    return setup;
}

// Builds an order as the main program and the checkout leave it: document
// assets naming photo files, and the CreateOrder "Order" element with one
// OrderAsset per photo (ClientAssetID 1, 2, ...; file name, size, checksum)
// and one item whose first content holds one asset.
class OrderBuilder {
public:
    OrderBuilder(RefPtr<QueuedOrder> order, std::string photoFolder)
        : order_(std::move(order)), folder_(std::move(photoFolder)) {}

    OrderBuilder& type(const std::string& ordertype) {
        order_->document().header().setOrderType(ordertype);
        return *this;
    }
    OrderBuilder& fileId(int32_t id) {
        order_->document().fileId().setValue(id);
        return *this;
    }
    // Writes a photo of `size` bytes filled from `fill` and adds it to the order.
    OrderBuilder& photo(size_t size, char fill = 'p') {
        const int n = static_cast<int>(order_->document().assetCount()) + 1;
        const std::string path = folder_ + "/IMG_" + std::to_string(n) + ".JPG";
        std::string bytes(size, fill);
        for (size_t i = 0; i < size; i += 97) bytes[i] = static_cast<char>(i / 97 + n);
        writeFile(path, bytes);
        photos_.push_back(path);
        auto asset = std::make_unique<OrderAsset>();
        asset->setImageFile(path);
        asset->assetStatus().setValue(OrderAsset::kQueued);
        order_->document().addAsset(std::move(asset));

        MessageElement& upload = order_->transaction().order().array("OrderAsset").appendNew();
        upload.integer("ClientAssetID").setValue(n);
        MessageElement& file = upload.element("UploadFile");
        file.setLocalPath(path);
        file.text("ClientFileName").setValue(OrderRequestBuilder::uploadFileName(upload));
        uint32_t crc = 0;
        Crc32::fileChecksum(path, crc);
        file.integer("ClientFileCRC").setValue(static_cast<int32_t>(crc));
        file.integer("ClientFileSize").setValue(static_cast<int32_t>(size));
        return *this;
    }
    // One item ("sku") whose first content holds one asset.
    OrderBuilder& item(const std::string& sku = "K7V1-4X6") {
        MessageElement& item = order_->transaction()
                                   .order()
                                   .element("OrderForm")
                                   .element("OrderItemGroup")
                                   .array("Item")
                                   .appendNew();
        item.text("SKU").setValue(sku);
        MessageElement& content = item.array("ItemContent").appendNew();
        content.integer("DisplayIndex").setValue(1);
        content.array("ItemAsset").appendNew().integer("ClientAssetIDRef").setValue(1);
        return *this;
    }
    OrderBuilder& credentials(const std::string& login, const std::string& password,
                              const std::string& key, bool verified) {
        OrderAuthentication& a = order_->document().header().authentication();
        a.login().setValue(login);
        a.password().setValue(password);
        a.authenticationKey().setValue(key);
        a.verified().setValue(verified);
        return *this;
    }
    // Writes the order file at `path` with `status`.
    bool write(const std::string& path, int32_t status) {
        order_->setPath(path);
        order_->setStatus(status);
        return order_->save();
    }

    QueuedOrder& order() { return *order_; }
    const std::vector<std::string>& photos() const { return photos_; }

private:
    RefPtr<QueuedOrder> order_;
    std::string folder_;
    std::vector<std::string> photos_;
};

// A plain order file as the main program writes it.
inline std::string plainOrderText(const std::string& status, const std::string& type = "UPLOAD",
                                  int fileId = 1) {
    return "<orderDefinition status=\"" + status + "\"><orderHeader ordertype=\"" + type +
           "\"></orderHeader><orderAssets></orderAssets><FileId>" + std::to_string(fileId) +
           "</FileId></orderDefinition>\n";
}

}  // namespace lh::test
