#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/DibSize.h"
#include "library/ItemCollection.h"
#include "shared/crypto/CipherSetup.h"
#include "shared/order/OrderDefinition.h"

namespace lh {

class Clock;
class DownsizedCopies;
class ImageSource;
class Launcher;
class OrderConfig;
class OrderFolder;
class OrderLibrary;
class OrderUi;
class PhotoItem;
class ResourceLibrary;
class SettingsStore;

// Everything an order job works with; the program builds one for its life,
// tests one of their own. Nothing is owned.
struct OrderContext {
    OrderConfig& config;
    OrderLibrary& library;
    OrderUi& ui;
    OrderFolder& folder;
    DownsizedCopies& copies;
    const ResourceLibrary& resources;
    Launcher& launcher;
    const Clock& clock;
    std::string programFolder;             // where the wizard program lies
    SettingsStore* settings = nullptr;     // null: the program's settings store
    std::string credentialStorePath = {};  // empty: the suite's credential store
    CipherSetup cipher = {};
};

// One order being assembled from the photos of an order tray (kPrintsTray for
// prints and photo CDs, kAlbumTray, kEmailTray), or, made for a tray id alone, the
// reader of a finished order's report. User-interface thread only.
class OrderJob {
public:
    static constexpr int32_t kPrintsTray = 167;
    static constexpr int32_t kAlbumTray = 105;
    static constexpr int32_t kEmailTray = 103;

    // Resource strings.
    static constexpr uint32_t kRefusedPrint = 411;
    static constexpr uint32_t kRefusedLine = 729;
    static constexpr uint32_t kNothingToOrder = 250;
    static constexpr uint32_t kWizardMissing = 252;
    static constexpr uint32_t kWizardFileString = 249;
    static constexpr uint32_t kSavingText = 778;
    static constexpr uint32_t kCannotSave = 7002;
    static constexpr uint32_t kEmailTitle = 702;
    static constexpr uint32_t kPrintsTitle = 703;
    static constexpr uint32_t kAlbumTitle = 704;

    // What save answers: saved, or the message the user was told instead.
    struct Saved {
        uint32_t refusal = 0;  // 0, kRefusedPrint, kRefusedLine, kNothingToOrder or kCannotSave
        explicit operator bool() const { return refusal == 0; }
    };

    // Results of checkProductLine.
    enum LineCheck { BelowRecommended = 1, Refused = 2, Downsize = 3, Fine = 4, NoProduct = 5 };

    OrderJob(OrderContext& context, RefPtr<ItemCollection> tray, int32_t trayId);
    OrderJob(OrderContext& context, int32_t trayId);
    virtual ~OrderJob();

    // Set by the panes before save.
    bool pod = false;
    bool cdBurn = false;
    bool expressBuy = false;
    std::string collectionTitle;
    std::string emailSubject;
    std::string emailAddresses;
    std::string emailMessage;

    int32_t trayId() const { return trayId_; }
    // The number the order was saved under; 0 before.
    int32_t fileNumber() const { return fileNumber_; }
    OrderDefinition& document() { return *document_; }

    // Builds the document and publishes it as the next order file. On a
    // refused line, an empty prints order or a write failure the user is told
    // (the answer's refusal), and no order file is left.
    Saved save();
    // Starts the order wizard from the program folder, without a shell; tells
    // the user when it is missing. False when it was not started.
    bool launchWizard();
    // The order type of a report on a photo-CD order.
    static constexpr int32_t kPhotoCdReport = 1;

    // Applies the wizard's report on order file `fileNumber`: result 0 failed
    // or cancelled, 1 done, 3 scheduled. A photo CD done (the disc written)
    // empties the tray of its photos as a sent upload does. Always true.
    bool applyCompletion(int32_t result, int32_t fileNumber, int32_t orderType);
    // The kind of a report for an order document's "ordertype": 1 CDBURN,
    // 2 UPLOAD, 3 ALBUM, 4 EMAIL, else 0.
    static int32_t kindOfOrderType(const std::string& orderType);
    // The result a report would carry for an order file's "status": 1 for
    // COMPLETE, 0 for ERROR and for a cancelled order (UNKNOWN); -1 for an
    // order still waiting for the wizard (NEW, SCHEDULED).
    static int32_t finishedResult(const std::string& status);
    bool deleteOrderFile(int32_t fileNumber);
    bool reloadOrderFile(int32_t fileNumber);

    // 1 below the recommended size, 2 refused, 3 to be downsized to
    // `target`, 4 fine, 5 no product to check against.
    int checkProductLine(int32_t width, int32_t height, const std::string& propertyName,
                         const std::string& orderType, int32_t& target) const;
    // 0 fine, 1 below the recommended size, 2 below the minimum size.
    int checkProductResolution(int32_t width, int32_t height, const std::string& propertyName,
                               bool forCD) const;

    // Titles; `today` is the UTC date "%d/%d/%d" of month, day and year.
    std::string printsAlbumTitle() const;
    std::string emailTitle() const;
    std::string webAlbumTitle();

private:
    using MetaList = std::vector<std::pair<std::string, std::string>>;

    void fillDocument();
    // 0, or the refusal of the first photo refused.
    uint32_t buildAssets();
    // False when the tray's quantities ask for a print the photo is refused for.
    bool buildPrintsLines(OrderAsset& asset, PhotoItem& photo, int32_t width, int32_t height,
                          bool& hasLine);
    bool buildSingleLine(OrderAsset& asset, PhotoItem& photo, int32_t width, int32_t height,
                         const std::string& productName, const std::string& productId,
                         const MetaList& meta);
    int32_t addSkuLine(OrderAsset& asset, const std::string& productId, const std::string& quantity,
                       const MetaList& meta);
    void downsizeForProduct(OrderAsset& asset, int32_t target);
    std::string caption(PhotoItem& photo, OrderAsset& asset) const;
    // Width and height from the photo's image file; 0 by 0 when unknown.
    static DibSize pixelSize(ImageSource* source);
    std::string todayText() const;
    std::string titleFromString(uint32_t stringId) const;

    OrderContext& context_;
    RefPtr<ItemCollection> tray_;
    int32_t trayId_;
    std::unique_ptr<OrderDefinition> document_;
    int32_t fileNumber_ = 0;
};

}  // namespace lh
