#pragma once

#include <cstdint>
#include <string>

#include "wizard/OrderMethod.h"
#include "wizard/OrderRunCodes.h"

namespace lh {

class FileSystem;
class HttpConnect;
class InternetSession;
class MessageArray;
class MessageElement;
class OrderRequestBuilder;
class OrderResponseSet;
class SOAPFault;
struct UploadSettings;

// What the uploader needs of the run it works for; the order transaction is
// one. Called on the run's worker thread.
class UploadRun {
public:
    virtual ~UploadRun() = default;
    // Waits while the run is held; throws when it was stopped or cancelled.
    virtual void checkpoint(OrderStep step) = 0;
    // Throws when the run was stopped (a cancel alone goes on).
    virtual void throwIfStopped() = 0;
    virtual bool cancelRequested() const = 0;
    // Whether a transfer under way is to give up: stopped or cancelled.
    virtual bool transferShouldStop() const = 0;
    // Progress posts of the file phase, and the line of a retry.
    virtual void postFileStep(uint32_t total, uint32_t textId) = 0;
    virtual void postFileStatus(uint32_t step, const std::string& text) = 0;
    virtual void postLine(const std::string& text) = 0;
    virtual std::string text(uint32_t id) const = 0;
    // Posts the request of `method` into its response; false when it was
    // refused unsent. Throws SOAPFaultException without a reply.
    virtual bool postRequest(OrderMethod method) = 0;
    // A quick look at the connection between two tries of a file.
    virtual bool online() = 0;
    virtual void setResult(RunResult result) = 0;
};

// The FTP upload of an order's photos, each checked with GetAssetInfo
// against its size and CRC and sent again, within a budget per pass, when it
// did not arrive whole: the first pass after CreateOrder, the photos
// CloseOrder's reply left unassigned, and those a TRANSACTION fault lists.
class AssetUploader {
public:
    static constexpr const char* kRetryLine = "Retrying upload for file: ";

    // Everything must outlive the uploader; `fileSystem` reads the photos.
    AssetUploader(UploadRun& run, OrderRequestBuilder& requests, OrderResponseSet& responses,
                  HttpConnect& connection, FileSystem& fileSystem);

    // Every asset of the order, with the file phase's status from step
    // `firstStep` on; an asset the service already has is not sent. False
    // when CreateOrder named no FTP account or a file failed.
    bool uploadAll(int firstStep);
    // The assets CloseOrder's reply assigned no GlobalAssetID.
    bool uploadUnassigned();
    // The assets the TRANSACTION fault's message lists; every one must arrive.
    bool uploadListed(const SOAPFault& fault);
    // Gives the order's assets the GlobalAssetIDs of `assignments`.
    void applyAssignments(MessageArray& assignments);
    // The AssetsReceived element a fault message carries as text.
    static void readListedAssets(const std::string& message, MessageElement& listed);

private:
    enum class Try { kArrived, kNotSent, kMismatch };

    bool uploadSettings(UploadSettings& settings);
    bool uploadFile(MessageElement& asset, InternetSession& session, const UploadSettings& settings,
                    int32_t& budget);
    Try tryOnce(MessageElement& asset, InternetSession& session, const UploadSettings& settings);
    bool verify(MessageElement& asset);

    UploadRun& run_;
    OrderRequestBuilder& requests_;
    OrderResponseSet& responses_;
    HttpConnect& connection_;
    FileSystem& fileSystem_;
};

}  // namespace lh
