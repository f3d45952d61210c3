#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Counted.h"
#include "platform/FileSystem.h"
#include "shared/crypto/CipherSetup.h"
#include "shared/order/OrderDefinition.h"
#include "wizard/OrderTransaction.h"

namespace lh {

class Clock;
class MessageElement;
class OrderAsset;

// One order file of the order folder as the wizard holds it: its path, its
// status, the time it is due, the order document, the order's service
// transaction and the cipher of its file.
//
// Files with credentials are enciphered with the machine-bound key (the
// FileEncrypt form); a file is taken as plain text when it holds the text
// "orderDefinition", as the main program's reader decides. A SCHEDULED file
// also carries the prepared CreateOrder "Order" element (and, while the
// document has no authentication key, the key request), always enciphered.
//
// Reference-counted: the queue and a queue run's list of due orders hold it.
// User-interface thread only, except for the transaction's own worker.
class QueuedOrder : public Counted {
public:
    enum Status : int32_t {
        kNew = 0,
        kScheduled = 1,
        kComplete = 2,
        kError = 3,
        kUnknown = 4,
        kCancelled = 5,  // in memory only: the file keeps its status
    };
    static constexpr const char* kContainer = "tidewater";

    // What every order needs from its program: the transaction's environment,
    // the cipher setup of its file and the clock of nowAsOleDate.
    struct Setup {
        OrderTransaction::Environment transaction;
        CipherSetup cipher;
        const Clock* clock = nullptr;  // null: the system's
    };

    explicit QueuedOrder(Setup setup);
    ~QueuedOrder() override;
    QueuedOrder(const QueuedOrder&) = delete;
    QueuedOrder& operator=(const QueuedOrder&) = delete;

    // Reads the order file. False, leaving the path empty, when it is empty,
    // unreadable, does not decipher, does not parse or holds no order document.
    bool load(const std::string& path);
    // Replaces the order file with the document (see the class comment): a
    // temporary file beside it, mode 0600, flushed and renamed over it. False,
    // leaving the file as it was and no temporary file, when anything failed.
    bool save();

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

    int32_t status() const { return status_; }
    // Stores the code and writes its text into the document's "status"
    // ("NEW", "SCHEDULED", "COMPLETE", "ERROR", else "UNKNOWN"); the file is
    // written by save().
    void setStatus(int32_t code);
    // The code a status text reads as, ignoring case: only NEW, SCHEDULED and
    // COMPLETE read back; anything else is kUnknown.
    static int32_t statusFromText(const std::string& text);

    // "ordertype" compared exactly: CDBURN 1, UPLOAD 2, ALBUM 3, EMAIL 4, else -1.
    int16_t typeCode() const;
    std::string orderType() const;

    // When the order is due (local OLE date).
    double scheduledTime() const { return scheduledTime_; }
    // Makes the order due at `oleDate` and writes it into the document's schedule.
    void setProcessTime(double oleDate);

    OrderDefinition& document() { return document_; }
    OrderTransaction& transaction() { return *transaction_; }

    // Document asset n counted from 1; for n out of range an empty asset
    // shared by every order, which the operations here never change.
    OrderAsset& assetAt(size_t n);
    // The first CreateOrder OrderAsset whose ClientAssetID is n; null when none.
    MessageElement* findCreateOrderAsset(int32_t n);
    // The document asset of the CreateOrder asset's ClientAssetID takes its
    // GlobalAssetID (unless it has one already) and `statusText`.
    void applyAssetResult(MessageElement& createAsset, const std::string& statusText);
    // applyAssetResult with "assetSent" for every CreateOrder asset, in order.
    void markAssetsSent();
    // Every CreateOrder asset n takes document asset n's "imageFile" as the
    // file to upload.
    void refreshUploadPaths();
    // The bytes the order sends: items x assets of the first content x 512,
    // plus 3096, plus every CreateOrder asset's ClientFileSize.
    uint64_t uploadSizeEstimate();

private:
    // Reads the document from an order file's text; false when it does not
    // parse or holds no order document.
    bool readText(std::string_view text, const std::string& path);
    std::string documentText() const;
    bool encipher(const std::string& text, std::string& bytes);
    FileSystem& fileSystem() const {
        return setup_.cipher.fileSystem ? *setup_.cipher.fileSystem : FileSystem::standard();
    }

    Setup setup_;
    std::string path_;
    int32_t status_ = kUnknown;
    double scheduledTime_ = 0;
    OrderDefinition document_;
    std::unique_ptr<OrderTransaction> transaction_;
};

}  // namespace lh
