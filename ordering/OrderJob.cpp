/*
 * Turns the photos of a tray into an order file for the wizard, and cleans up once the order's
 * outcome is known. save fills the header, builds one asset per photo with its product lines,
 * swaps in a smaller copy where a photo exceeds the size limit, and publishes the document only if
 * nothing was refused. launchWizard then starts the other program, and applyCompletion later reads
 * the order file back to take photos out of the tray and delete what is no longer needed. The
 * document and the tray are shared by these steps, and an asset's downsized flag records that its
 * image file is a copy made here.
 */
#include "ordering/OrderJob.h"

#include <chrono>

#include "core/Exception.h"
#include "core/Utf8.h"
#include "core/Uuid.h"
#include "library/CollectionEnumerator.h"
#include "library/ImageFile.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecord.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DownsizedCopies.h"
#include "ordering/OrderConfig.h"
#include "ordering/OrderLibrary.h"
#include "ordering/OrderUi.h"
#include "ordering/ProductResolution.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/LocalTime.h"
#include "platform/PathHelpers.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderFolder.h"

namespace lh {

namespace {

// Null means that there is no product to check. Every size listed in buildPrintsLines must be
// known here, because the result is turned into a std::string there, which must not be built from
// null.
const char* productIdFor(const std::string& name) {
    if (name == "4x6Quantity") return "2";
    if (name == "5x7Quantity") return "3";
    if (name == "8x10Quantity") return "5";
    if (name == "WebAlbum") return "9";
    if (name == "Email") return "10";
    return nullptr;
}

// The resource format with its three "%d" filled in; nothing else of the
// text is taken as a format.
std::string fillDate(std::string format, int month, int day, int year) {
    // The order month, day, year is fixed: "%d/%d/%d" on 14 March 2025 gives "3/14/2025". A format
    // with fewer placeholders leaves the later values out.
    const int values[] = {month, day, year};
    size_t from = 0;
    for (int value : values) {
        const size_t at = format.find("%d", from);
        if (at == std::string::npos) break;
        const std::string number = std::to_string(value);
        format.replace(at, 2, number);
        // Searching on after the inserted number keeps text already filled in from being looked at
        // again.
        from = at + number.size();
    }
    return format;
}

}  // namespace

OrderJob::OrderJob(OrderContext& context, RefPtr<ItemCollection> tray, int32_t trayId)
    : context_(context),
      tray_(std::move(tray)),
      trayId_(trayId),
      document_(std::make_unique<OrderDefinition>()) {}

// Takes the tray from the library by its id, so that tray_ and trayId_ name the same tray; a
// caller of the other constructor has to see to that itself.
OrderJob::OrderJob(OrderContext& context, int32_t trayId)
    : OrderJob(context, context.library.tray(trayId), trayId) {}

OrderJob::~OrderJob() = default;

// ---- Checks

int OrderJob::checkProductLine(int32_t width, int32_t height, const std::string& propertyName,
                               const std::string& orderType, int32_t& target) const {
    const char* productId = productIdFor(propertyName);
    if (!productId) return Fine;
    ImageRequirements requirements;
    if (!context_.config.imageRequirements(productId, requirements)) return NoProduct;
    int32_t minShort = -1;
    int32_t maxLong = -1;
    // Anything but "UPLOAD" is measured against the CD limits. Album and e-mail lines also arrive
    // here as "UPLOAD", from buildSingleLine.
    context_.config.imageDimensionLimits(minShort, maxLong, orderType != "UPLOAD");
    if (requirements.recommendedDimension == 0) return NoProduct;
    // Both sides must reach the minimum, whichever is the longer: with a minimum of 1000, a photo
    // of 1600 x 900 is refused unless the product allows an override.
    if ((width < requirements.minimumDimension || height < requirements.minimumDimension) &&
        !requirements.minimumOverrideEnabled)
        return Refused;
    // This is tested before the maximum, so a photo short on one side is never asked to shrink.
    // With 1200 recommended and a maximum of 3000, 4000 x 1000 ends here and 4000 x 2000 goes on
    // to Downsize.
    if (width < requirements.recommendedDimension || height < requirements.recommendedDimension)
        return BelowRecommended;
    // A configuration without a maximum sets no limit; it does not ask for a
    // copy of every photo at a size of -1.
    if (maxLong <= 0 || (width <= maxLong && height <= maxLong)) return Fine;
    // The target is written for Downsize alone; with other results the caller's value stands.
    target = maxLong;
    return Downsize;
}

int OrderJob::checkProductResolution(int32_t width, int32_t height, const std::string& propertyName,
                                     bool forCD) const {
    return lh::checkProductResolution(context_.config, width, height, propertyName, forCD);
}

// ---- Titles and captions

std::string OrderJob::todayText() const {
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(context_.clock.now().time_since_epoch())
            .count();
    const CalendarTime t = LocalTime::toUtc(seconds);
    return fillDate("%d/%d/%d", t.month, t.day, t.year);
}

std::string OrderJob::titleFromString(uint32_t stringId) const {
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(context_.clock.now().time_since_epoch())
            .count();
    const CalendarTime t = LocalTime::toUtc(seconds);
    return fillDate(context_.resources.string(stringId), t.month, t.day, t.year);
}

std::string OrderJob::printsAlbumTitle() const {
    if (collectionTitle.empty()) return titleFromString(kPrintsTitle);
    const std::string date = todayText();
    const int64_t limit = int64_t(date.size()) + context_.config.albumTitleMaxLength();
    if (int64_t(collectionTitle.size()) < limit) return collectionTitle + " " + date;
    return collectionTitle;
}

std::string OrderJob::emailTitle() const {
    if (collectionTitle.empty()) return titleFromString(kEmailTitle);
    const std::string date = todayText();
    const int64_t limit = int64_t(date.size()) + context_.config.albumTitleMaxLength();
    if (int64_t(collectionTitle.size()) < limit) return collectionTitle + " " + date;
    return collectionTitle;
}

std::string OrderJob::webAlbumTitle() {
    if (collectionTitle.empty()) return titleFromString(kAlbumTitle);
    const int32_t limit = context_.config.albumTitleMaxLength();
    // The cut changes the member itself, which is why this method is not const. buildAssets calls
    // it for each photo of an album, and after the first call there is nothing left to cut.
    if (limit > 0) collectionTitle = cutToBytes(collectionTitle, size_t(limit));
    return collectionTitle;
}

std::string OrderJob::caption(PhotoItem& photo, OrderAsset& asset) const {
    const PropertyValue& stored = photo.properties()->get("albumCaption");
    // A stored caption is used as it is, even when empty or longer than the limit; only the file
    // name used in its place is shortened.
    if (!stored.isNull()) return stored.toString();
    const std::string name = pathFileName(asset.imageFile());
    const int32_t limit = context_.config.albumCaptionMaxLength();
    if (limit <= 0 || name.size() <= size_t(limit)) return name;
    const std::string extension = name.substr(pathTitle(name).size());  // with its dot
    // An extension that fills the limit by itself leaves no room for a title, and the subtraction
    // below would then give zero or wrap around, being unsigned.
    if (extension.size() >= size_t(limit)) return cutToBytes(name, size_t(limit));
    // The extension survives the cut: with a limit of 12, "holiday-beach.jpg" keeps 8 bytes of its
    // title and becomes "holiday-.jpg".
    return cutToBytes(pathTitle(name), size_t(limit) - extension.size()) + extension;
}

// ---- Building

void OrderJob::fillDocument() {
    // The tray decides the order type and which other fields are filled. save calls this before
    // buildAssets, which adds the photos to the same document.
    OrderDefinition& doc = *document_;
    doc.setStatus(OrderDefinition::kStatusNew);
    OrderHeader& header = doc.header();
    if (trayId_ == kPrintsTray) {
        header.setOrderType(cdBurn ? "CDBURN" : "UPLOAD");
        header.pod().setValue(pod);
    } else if (trayId_ == kAlbumTray) {
        header.setOrderType("ALBUM");
        header.setCollectionTitle(collectionTitle);
    } else if (trayId_ == kEmailTray) {
        header.setOrderType("EMAIL");
        CustomerInfo customer;
        // The sender's name and address come from the billing address in the settings, read anew
        // for each e-mail order.
        customer.loadBilling(context_.settings, context_.credentialStorePath, context_.cipher);
        doc.email().subject().setValue(emailSubject);
        doc.email().message().setValue(emailMessage);
        doc.email().addresses().setValue(emailAddresses);
        doc.email().senderName().setValue(customerFullName(customer));
        doc.email().senderEmail().setValue(customer.email());
    }
}

int32_t OrderJob::addSkuLine(OrderAsset& asset, const std::string& productId,
                             const std::string& quantity, const MetaList& meta) {
    SkuItem* line = asset.skuArray().add();
    line->setSku(productId);
    // std::stoi throws on text that is not a number; the callers here pass "1" or a positive count
    // they have just converted to text. The value is returned so that prints can be totalled.
    const int32_t value = std::stoi(quantity);
    line->setQuantity(value);
    line->setOverride(false);
    for (const auto& [name, text] : meta) line->metaData().add(name, text);
    return value;
}

void OrderJob::downsizeForProduct(OrderAsset& asset, int32_t target) {
    // Every print size of an order shares one size limit: the copy made for
    // the first line serves the others. Another copy would be made from the
    // first one, and the first would be left behind in the copy folder.
    if (asset.downsized().value()) return;
    std::string path;
    int32_t width = 0;
    int32_t height = 0;
    // When no copy can be made, the asset keeps the original photo and its dimensions, and the
    // caller still adds the line.
    if (!context_.copies.makeCopy(asset.imageFile(), target, path, width, height)) return;
    asset.setImageFile(path);
    // The asset was given the original's dimensions in buildAssets; they have to follow the file
    // they describe.
    asset.setAttribute("imageDimensionLong", std::to_string(width), false);
    asset.setAttribute("imageDimensionShort", std::to_string(height), false);
    // Set only once the copy is in place: buildAssets, save and applyCompletion take this flag as
    // leave to delete the image file, which would otherwise be the user's own photo.
    asset.downsized().setValue(true);
    context_.ui.pump();
}

bool OrderJob::buildPrintsLines(OrderAsset& asset, PhotoItem& photo, int32_t width, int32_t height,
                                bool& hasLine) {
    const std::string orderType = cdBurn ? "CDBURN" : "UPLOAD";
    int32_t ordered = 0;
    bool refused = false;
    // Each size is checked against the original's width and height, even after a copy was made for
    // an earlier size. A later size may therefore answer Downsize again, and downsizeForProduct
    // then returns at once.
    for (const char* name : {"4x6Quantity", "5x7Quantity", "8x10Quantity"}) {
        const PropertyValue& quantity = photo.properties()->get(name);
        if (!quantity.isInt() || quantity.toInt() <= 0) continue;
        int32_t target = 0;
        switch (checkProductLine(width, height, name, orderType, target)) {
            case Downsize:
                downsizeForProduct(asset, target);
                [[fallthrough]];
            case BelowRecommended:
            case Fine:
                ordered +=
                    addSkuLine(asset, productIdFor(name), std::to_string(quantity.toInt()), {});
                break;
            case Refused:
                // The remaining sizes are still checked and added, but the false returned at the
                // end makes buildAssets refuse the whole order.
                refused = true;
                break;
            // A size the configuration does not offer is left out without refusing the order,
            // unlike in buildSingleLine.
            default:
                break;
        }
    }
    if (pod) ordered += addSkuLine(asset, "7", "1", {});
    const OrderConfig& config = context_.config;
    // This line is not added to `ordered`. Two 4x6 prints and one 8x10 count as 3, or 4 with
    // `pod`, while a photo with this line alone counts as 0 and is dropped by buildAssets.
    addSkuLine(asset, "9", "1",
               {{config.albumTitlePropertyName(), printsAlbumTitle()},
                {config.albumCaptionPropertyName(), caption(photo, asset)}});
    asset.metaData().add(config.printEffectPropertyName(), "COLOR");
    if (ordered > 0) hasLine = true;
    return !refused;
}

bool OrderJob::buildSingleLine(OrderAsset& asset, PhotoItem&, int32_t width, int32_t height,
                               const std::string& productName, const std::string& productId,
                               const MetaList& meta) {
    int32_t target = 0;
    switch (checkProductLine(width, height, productName, "UPLOAD", target)) {
        case Downsize:
            downsizeForProduct(asset, target);
            [[fallthrough]];
        case BelowRecommended:
        case Fine:
            addSkuLine(asset, productId, "1", meta);
            return true;
        // A product missing from the configuration is refused here just like a photo that is too
        // small, since the order has no other line to fall back on.
        default:
            return false;
    }
}

DibSize OrderJob::pixelSize(ImageSource* source) {
    // The image file reads its header once and keeps the size for the run.
    auto* file = dynamic_cast<ImageFile*>(source);
    // The cast also gives null for a null source, so a photo without a source is checked as one of
    // no size.
    if (!file) return {};
    try {
        return file->pixelSize();
    } catch (const Exception&) {
        return {};  // unreadable: checked as a photo of no size
    }
}

uint32_t OrderJob::buildAssets() {
    uint32_t refusal = 0;
    bool hasLine = false;
    // The loop header advances this for skipped photos too: if the second of three has no
    // properties, the others get 1 and 3.
    int32_t counter = 1;
    if (tray_) {
        RefPtr<CollectionEnumerator> photos = tray_->enumerate();
        for (bool more = photos && photos->moveFirst(); more;
             more = photos->moveNext(), ++counter) {
            PhotoItem* photo = photos->current();
            if (!photo || !photo->properties()) continue;
            const PropertyRecord& props = *photo->properties();
            auto asset = std::make_unique<OrderAsset>();
            const std::string path = photo->source() ? photo->source()->path() : std::string();
            const DibSize size = pixelSize(photo->source());
            asset->setImageFile(path);
            // applyCompletion parses this id back to find the photo in the tray, so it must be the
            // text form of the photo's id.
            asset->setTdwId(photo->id().toString());
            asset->displayIndex().setValue(counter);
            asset->clientId().setValue(counter);
            asset->globalAssetId().setValue(props.get("GlobalID").toString());
            const std::string timestamp = props.get("timestamp").toString();
            asset->addAttribute("createDate", timestamp);
            asset->addAttribute("modifiedDate", timestamp);
            const PropertyValue& fixed = props.get("instantFixed");
            asset->hasInstantFix().setValue(fixed.isInt() && fixed.toInt() != 0);
            // Width and height as they stand: readers take them that way.
            asset->setAttribute("imageDimensionLong", std::to_string(size.width), false);
            asset->setAttribute("imageDimensionShort", std::to_string(size.height), false);
            const PropertyValue& rotation = props.get("rotationAngle");
            const std::string rotationText = rotation.isNull() ? "0" : rotation.toString();
            asset->setAttribute("Rotation", rotationText, false);
            asset->assetStatus().setValue(OrderAsset::kQueued);

            const OrderConfig& config = context_.config;
            bool keep = false;
            if (trayId_ == kPrintsTray) {
                bool photoHasLine = false;
                if (!buildPrintsLines(*asset, *photo, size.width, size.height, photoHasLine))
                    refusal = kRefusedPrint;
                // A photo with at least one ordered print is kept even if another size was
                // refused; save then has to remove its copy.
                keep = photoHasLine;
                hasLine = hasLine || photoHasLine;
            } else if (trayId_ == kAlbumTray) {
                const MetaList meta = {{config.albumTitlePropertyName(), webAlbumTitle()},
                                       {config.albumDescriptionPropertyName(), ""},
                                       {config.albumCaptionPropertyName(), caption(*photo, *asset)},
                                       {config.albumRotationPropertyName(), rotation.toString()}};
                if (!buildSingleLine(*asset, *photo, size.width, size.height, "WebAlbum", "9",
                                     meta))
                    refusal = kRefusedLine;
                // After one refusal no further photo is kept, as the order will not be published.
                // The loop still runs to the end, and any copy made for a dropped photo is deleted
                // below.
                keep = refusal == 0;
            } else if (trayId_ == kEmailTray) {
                const MetaList meta = {
                    {config.emailAlbumTitlePropertyName(), emailTitle()},
                    {config.emailCaptionPropertyName(), caption(*photo, *asset)}};
                if (!buildSingleLine(*asset, *photo, size.width, size.height, "Email", "10", meta))
                    refusal = kRefusedLine;
                keep = refusal == 0;
            }
            if (keep) {
                // The document takes over the asset here, and with it the duty to account for its
                // copy: save cleans up kept assets, the branch below the others.
                document_->addAsset(std::move(asset));
            } else if (asset->downsized().value()) {
                // Nobody else would ever remove it.
                FileSystem::standard().removeFile(asset->imageFile());
            }
            context_.ui.pump();
        }
    }
    // An earlier refusal is not overwritten, so the user is told the more specific reason.
    if (refusal == 0 && !hasLine && !pod && trayId_ != kAlbumTray && trayId_ != kEmailTray)
        refusal = kNothingToOrder;
    return refusal;
}

// ---- Saving and launching

OrderJob::Saved OrderJob::save() {
    // Cleared first, so that a refused or failed save does not leave the number of an earlier
    // order behind.
    fileNumber_ = 0;
    context_.ui.beginWait(kSavingText);
    fillDocument();
    Saved saved{buildAssets()};
    if (saved) {
        document_->header().expressBuy().setValue(expressBuy);
        fileNumber_ = context_.folder.publish(*document_);
        // Zero from publish means that no file was written; it becomes a refusal so that the
        // cleanup below runs for it as well.
        if (fileNumber_ == 0) saved.refusal = kCannotSave;
    }
    if (!saved) {
        // The copies of an order that is not placed belong to nobody.
        for (size_t i = 0; i < document_->assetCount(); ++i) {
            // Only kept assets are found here; buildAssets has already removed the copies of those
            // it dropped.
            OrderAsset* asset = document_->assetAt(i);
            if (asset->downsized().value()) FileSystem::standard().removeFile(asset->imageFile());
        }
        // The wait ends before the message is shown, and both ways out of this method end it
        // exactly once.
        context_.ui.endWait();
        context_.ui.showMessage(saved.refusal);
        return saved;
    }
    context_.ui.endWait();
    return saved;
}

bool OrderJob::launchWizard() {
    const std::string path =
        joinPath(context_.programFolder, context_.resources.string(kWizardFileString));
    // The launcher answers 0 on success. A missing file and a failed start lead to the same
    // message, and the published order file is left in place either way.
    if (!path.empty() && fileExists(path) &&
        context_.launcher.start(path, {}, context_.programFolder) == 0)
        return true;
    context_.ui.showMessage(kWizardMissing);
    return false;
}

// ---- Completion

bool OrderJob::deleteOrderFile(int32_t fileNumber) {
    // Numbers below 1 stand for no order file, and the folder is not asked about them.
    return fileNumber >= 1 && context_.folder.remove(fileNumber);
}

bool OrderJob::reloadOrderFile(int32_t fileNumber) {
    if (fileNumber < 1) return false;
    // Reading into a fresh definition keeps the current document whole when the read fails;
    // applyCompletion then works on the one it already has.
    auto read = std::make_unique<OrderDefinition>();
    if (!context_.folder.read(fileNumber, *read)) return false;
    document_ = std::move(read);
    return true;
}

int32_t OrderJob::kindOfOrderType(const std::string& orderType) {
    static const char* const kTypes[] = {"CDBURN", "UPLOAD", "ALBUM", "EMAIL"};
    // The kind is the position in the table counted from 1, so "ALBUM" gives 3; reordering the
    // table would change the numbers.
    for (int32_t kind = 1; kind <= 4; ++kind)
        if (orderType == kTypes[kind - 1]) return kind;
    return 0;
}

int32_t OrderJob::finishedResult(const std::string& status) {
    if (status == "COMPLETE") return 1;
    if (status == "ERROR" || status == "UNKNOWN") return 0;
    // Any other status counts as not finished, which keeps it apart from the 0 of a failed order.
    return -1;
}

bool OrderJob::applyCompletion(int32_t result, int32_t fileNumber, int32_t orderType) {
    if (fileNumber < 1) return true;
    // This must come before the file is deleted below, because the assets' sent status and global
    // ids are read from it.
    reloadOrderFile(fileNumber);
    const bool scheduled = result == 3;
    // A disc written for the order holds every photo of it, as an upload
    // holds the photos it sent: all of them leave the tray.
    const bool discWritten = orderType == kPhotoCdReport && result == 1;
    // A scheduled order still has to be uploaded later, so its file and its copies stay, although
    // its photos leave the tray now.
    if (!scheduled) deleteOrderFile(fileNumber);
    const std::string copiesFolder = context_.copies.folder();
    for (size_t i = 0; i < document_->assetCount(); ++i) {
        OrderAsset& asset = *document_->assetAt(i);
        const std::string globalId = asset.globalAssetId().value();
        // For an ordinary upload each asset is judged by itself: with two photos of which one was
        // sent, the other stays in the tray.
        if (asset.assetStatus().equals(OrderAsset::kSent) || cdBurn || discWritten || scheduled) {
            try {
                const Uuid id = Uuid::parse(asset.tdwId());
                RefPtr<PhotoItem> photo = tray_ ? tray_->get(id) : RefPtr<PhotoItem>();
                if (photo) {
                    context_.library.removeFromTray(trayId_, photo.get());
                    // An empty id is not passed on, so it cannot replace one the library already
                    // holds.
                    if (!globalId.empty()) context_.library.setGlobalId(asset.tdwId(), globalId);
                }
            } catch (const Exception&) {
                // Not one of our photos: nothing to take out of the tray.
            }
        }
        // The order file comes back from another program: only our own copies
        // are deleted, never a file elsewhere that it might name.
        if (!scheduled && asset.downsized().value()) {
            const std::string path = asset.imageFile();
            // The folder must match exactly, so a file in a subfolder of the copy folder is left
            // alone too.
            if (!copiesFolder.empty() && pathFolder(path) == copiesFolder)
                FileSystem::standard().removeFile(path);
        }
    }
    // The tray is fetched and counted after the removals; its active task is discarded only when
    // no photo is left, and a partly sent order keeps it.
    RefPtr<ItemCollection> tray = context_.library.tray(trayId_);
    if (tray && tray->count() == 0) context_.library.discardActiveTask(trayId_);
    return true;
}

}  // namespace lh
