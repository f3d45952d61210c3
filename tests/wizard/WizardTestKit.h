#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "shared/net/ConnectionProbe.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "testsupport/TempDir.h"
#include "wizard/Crc32.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderTransaction.h"
#include "wizard/OrderTransactionHost.h"

namespace lh {

// Records what a transaction posts and shows, each post as "<message> <low>/<high> [text]".
struct Recorder : OrderTransactionHost {
    std::mutex lock;
    std::vector<std::string> posts;
    std::vector<std::string> boxes;
    void post(uint32_t message, uint32_t wParam, const std::string* text) override {
        std::lock_guard guard(lock);
        char line[64];
        std::snprintf(line, sizeof line, "%x %u/%u", message, wParam & 0xFFFF, wParam >> 16);
        posts.push_back(std::string(line) + (text ? " " + *text : ""));
    }
    void messageBox(const std::string& caption, const std::string& text) override {
        std::lock_guard guard(lock);
        boxes.push_back(caption + ": " + text);
    }
    std::string text(uint32_t id) override {
        return id == 1259 ? "upload %s" : "t" + std::to_string(id);
    }
};

// A connection check that always finds the service.
struct Online : ConnectionProbe {
    bool reach(const std::string&, bool) override { return true; }
};

// A connection check that finds the service for the first `online` checks
// and never again after them.
struct Offline : ConnectionProbe {
    explicit Offline(int online = 0) : left(online) {}
    std::atomic<int> left;
    bool reach(const std::string&, bool) override { return left.fetch_sub(1) > 0; }
};

// Writes `count` small photos IMG_0.JPG ... into `folder` (each a different
// length, filled from `fill` on) and adds them to the order as assets 10, 11,
// ... with their size and checksum; `named` also sets the upload file name.
inline void addPhotoAssets(OrderTransaction& transaction, const TempDir& folder, int count,
                           size_t size, size_t step, char fill, bool named,
                           std::vector<std::string>& photos) {
    MessageArray& assets = transaction.order().array("OrderAsset");
    for (int i = 0; i < count; ++i) {
        const std::string path = folder.file("IMG_" + std::to_string(i) + ".JPG");
        std::ofstream(path) << "photo bytes " << std::string(size + i * step, char(fill + i));
        photos.push_back(path);
        MessageElement& asset = assets.appendNew();
        asset.integer("ClientAssetID").setValue(10 + i);
        MessageElement& file = asset.element("UploadFile");
        file.setLocalPath(path);
        if (named) file.text("ClientFileName").setValue(OrderRequestBuilder::uploadFileName(asset));
        uint32_t crc = 0;
        Crc32::fileChecksum(path, crc);
        file.integer("ClientFileCRC").setValue(static_cast<int32_t>(crc));
        file.integer("ClientFileSize")
            .setValue(static_cast<int32_t>(std::filesystem::file_size(path)));
    }
}

}  // namespace lh
