/*
 * Keeps the order quantities in the photos' property records and decides whether a tray may be
 * ordered. The helpers copy a tray into a list of held references and read quantities from its
 * photos, and the public methods build on them. Of the two checks on a tray, checkOrderSize looks
 * at the number of photos alone, while checkPhotos reads the files and may take photos out, so a
 * count from before it can be out of date afterwards. Limits come from the configuration, and
 * messages go through the OrderUi.
 */
#include "ordering/OrderPrintsChecks.h"

#include "core/TextHelpers.h"
#include "imaging/JpegCodec.h"
#include "library/CollectionEnumerator.h"
#include "library/ImageSource.h"
#include "library/ItemCollection.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecord.h"
#include "ordering/CustomerInfo.h"
#include "ordering/OrderUi.h"
#include "ordering/PaymentCard.h"
#include "ordering/ProductResolution.h"
#include "platform/Logger.h"
#include "platform/PathHelpers.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"

namespace lh {

namespace {

// A photo without a property record, or with a value that is not an integer, counts as quantity 0,
// so callers need no test of their own. The cast lets a const photo be asked for its record, which
// is just read here.
int32_t quantityOf(const PhotoItem& photo, const std::string& name) {
    const PropertyRecord* props = const_cast<PhotoItem&>(photo).properties();
    if (!props) return 0;
    const PropertyValue& value = props->get(name);
    return value.isInt() ? value.toInt() : 0;
}

// Takes a snapshot that holds a reference to each photo. checkPhotos removes items from the tray
// while it loops; with the list, that loop does not depend on a live enumerator and a removed
// photo stays alive until the list goes.
std::vector<RefPtr<PhotoItem>> photosOf(ItemCollection& tray) {
    std::vector<RefPtr<PhotoItem>> photos;
    RefPtr<CollectionEnumerator> items = tray.enumerate();
    for (bool more = items && items->moveFirst(); more; more = items->moveNext())
        if (PhotoItem* photo = items->current()) photos.emplace_back(photo);
    return photos;
}

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

bool addressComplete(const CustomerInfo& info) {
    for (const std::string* field : {&info.firstName(), &info.lastName(), &info.address1(),
                                     &info.city(), &info.state(), &info.zip(), &info.country()})
        if (field->empty()) return false;
    return true;
}

}  // namespace

OrderPrintsChecks::OrderPrintsChecks(const ApplicationConfig& config, OrderUi& ui, JpegCodec* codec)
    : config_(config), ui_(ui), codec_(codec) {
    // ownCodec_ is set just when no codec was passed in, so the destructor deletes that one and
    // leaves a caller's codec alone.
    if (!codec_) codec_ = ownCodec_ = new JpegCodec();
}

OrderPrintsChecks::~OrderPrintsChecks() {
    delete ownCodec_;
}

int32_t OrderPrintsChecks::maximumQuantity(const std::string& name) const {
    if (name == kPhotoOnCD) return kPhotoOnCDMaximum;
    if (name == k4x6) return config_.maxQuantityAllowed(ApplicationConfig::kId4x6);
    if (name == k5x7) return config_.maxQuantityAllowed(ApplicationConfig::kId5x7);
    if (name == k8x10) return config_.maxQuantityAllowed(ApplicationConfig::kId8x10);
    // With 0 as the maximum, changeQuantity treats raising an unknown name from 0 to 1 as a limit
    // hit and stores nothing.
    return 0;
}

bool OrderPrintsChecks::changeQuantity(const std::vector<RefPtr<PhotoItem>>& photos, int32_t delta,
                                       const std::string& name, ItemStore* tray) const {
    const int32_t maximum = maximumQuantity(name);
    bool limitHit = false;
    {
        ItemStore::Batch batch(tray);
        for (const RefPtr<PhotoItem>& photo : photos) {
            if (!photo || !photo->properties()) continue;
            // Added in 64 bits, so that a large stored quantity cannot wrap around and slip under
            // the maximum. With a maximum of 10 and a delta of 3, a photo at 5 goes to 8, while
            // one at 9 would reach 12, so it stays at 9 and sets limitHit.
            const int64_t wanted = int64_t(quantityOf(*photo, name)) + delta;
            if (wanted > maximum) {
                limitHit = true;
                continue;
            }
            if (wanted < 0) continue;
            photo->properties()->set(name, PropertyValue::fromInt(int32_t(wanted)), true);
        }
    }
    if (limitHit) ui_.showMessage(kLimitReached);
    return limitHit;
}

// The number is stored as given, without a look at maximumQuantity, so the caller must keep it in
// range.
void OrderPrintsChecks::setQuantityForAll(ItemStore& tray, int32_t n) {
    const std::vector<RefPtr<PhotoItem>> photos = photosOf(tray);
    ItemStore::Batch batch(&tray);
    for (const RefPtr<PhotoItem>& photo : photos)
        if (photo->properties()) photo->properties()->set(k4x6, PropertyValue::fromInt(n), true);
}

OrderPrintsChecks::CheckStates OrderPrintsChecks::checkStates(ItemCollection* tray) {
    CheckStates states;
    if (!tray) return states;
    bool first = true;
    int32_t common = 0;
    bool same = true;
    for (const RefPtr<PhotoItem>& photo : photosOf(*tray)) {
        if (quantityOf(*photo, kPhotoOnCD) > 0) states.anyPhotoOnCD = true;
        const int32_t quantity = quantityOf(*photo, k4x6);
        // The first photo's quantity is the reference for the rest: 2, 2, 2 gives twoOfEach, 1, 1
        // gives oneOfEach, and 2, 1 gives neither.
        if (first) {
            common = quantity;
            first = false;
        } else if (quantity != common) {
            same = false;
        }
    }
    // Still true when the tray had no photos; the defaults of CheckStates then stand.
    if (!first) {
        states.twoOfEach = same && common == 2;
        states.oneOfEach = same && common == 1;
    }
    return states;
}

uint32_t OrderPrintsChecks::expressPrerequisites(const CustomerInfo& shipping,
                                                 const CustomerInfo& billing,
                                                 const PaymentCard& card) {
    // The order decides which message wins when several things are missing: shipping, then
    // billing, then the card.
    if (!addressComplete(shipping)) return kShippingIncomplete;
    if (!addressComplete(billing) || billing.email().empty()) return kBillingIncomplete;
    if (card.number().empty() || card.typeCode().empty() || card.expiryMonth().empty() ||
        card.expiryYear().empty())
        return kCardIncomplete;
    return 0;
}

bool OrderPrintsChecks::checkOrderSize(ItemCollection* tray, bool forCD) const {
    const int32_t count = tray ? tray->count() : 0;
    if (count == 0) {
        ui_.showMessage(kEmptyTray);
        return false;
    }
    int32_t maximum = 0;
    config_.maxImages(maximum, forCD ? ApplicationConfig::kCD : ApplicationConfig::kUpload);
    // A configuration without a maximum sets none.
    if (maximum > 0 && count > maximum) {
        ui_.showText(formatText(text(kTooManyPhotos), {std::to_string(maximum)}));
        return false;
    }
    return true;
}

bool OrderPrintsChecks::checkPhotos(ItemCollection& tray, bool forCD, bool autoDownsize) const {
    const int which = forCD ? ApplicationConfig::kCD : ApplicationConfig::kUpload;
    // Should the configuration leave these alone, -1 acts as no limit: no image side is below it,
    // and the upper test needs a value above 0.
    int32_t minShort = -1;
    int32_t maxLong = -1;
    config_.imageDimensionLimits(minShort, maxLong, which);
    const int32_t bits = forCD ? config_.cdBitsPerPixel() : config_.uploadBitsPerPixel();
    const std::string colorModes = forCD ? config_.cdColorMode() : config_.uploadColorMode();

    std::vector<std::string> missing;
    bool examined = false;
    bool stopped = false;
    for (const RefPtr<PhotoItem>& photo : photosOf(tray)) {
        if (quantityOf(*photo, k4x6) == 0 && quantityOf(*photo, k5x7) == 0 &&
            quantityOf(*photo, k8x10) == 0 && quantityOf(*photo, kPhotoOnCD) == 0) {
            // A photo without quantities is not opened, yet counts as examined, so it does not
            // fail the check.
            examined = true;
            continue;
        }
        const std::string path = photo->source() ? photo->source()->path() : std::string();
        if (path.empty() || !fileExists(path)) {
            // A missing photo does not count as examined, so a tray whose files are all gone
            // fails.
            missing.push_back(path);
            tray.removeItem(photo.get(), true);
            continue;
        }
        JpegInfo info;
        bool decodable = true;
        try {
            info = codec_->readInfo(path);
        } catch (...) {
            decodable = false;  // no decoder for it
            Logger::log("app", path + ": not read as a photo; its size is not checked");
        }
        if (decodable) {
            // A limit of 0 or less is no limit, as the order job reads it.
            if (maxLong > 0 && (info.width > maxLong || info.height > maxLong) && !autoDownsize) {
                // One side over the limit is enough: with maxLong 4000, a 3000 by 4500 photo
                // brings up the question. After a Yes the photo still goes through the checks
                // below.
                const std::string question =
                    formatText(text(kTooLarge), {pathFileName(path), std::to_string(maxLong)});
                if (!ui_.ask(question)) {
                    tray.removeItem(photo.get(), true);
                    if (tray.count() == 0) {
                        stopped = true;
                        break;
                    }
                    continue;
                }
            }
            if (info.width < minShort || info.height < minShort) {
                ui_.showText(formatText(text(kTooSmall), {std::to_string(minShort)}));
                stopped = true;
                break;
            }
        }
        // An undecodable photo is refused here before info is used. Depth is counted as 8 bits a
        // channel, so three channels match a setting of 24.
        if (!decodable || info.channels * 8 != bits ||
            !isColorSpaceListed(info.colorKind, colorModes)) {
            ui_.showMessage(kUnsupportedImage);
            stopped = true;
            break;
        }
        examined = true;
    }
    // Photos taken out of the tray for a missing file are told about even
    // when a later photo stopped the check.
    ui_.showMissingFiles(missing);
    return !stopped && examined;
}

}  // namespace lh
