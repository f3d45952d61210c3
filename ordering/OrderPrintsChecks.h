#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "ordering/OrderUi.h"

namespace lh {

class ApplicationConfig;
class CustomerInfo;
class ItemCollection;
class ItemStore;
class JpegCodec;
class PaymentCard;
class PhotoItem;

// What the order-prints pane does to the photos of its tray, apart from the
// pane's widgets: per-photo quantities, the states of its check buttons, the
// express-buy prerequisites, and the checks before an order is placed. Every
// refusal is a message box of the OrderUi. User-interface thread only.
class OrderPrintsChecks {
public:
    // The per-photo quantity properties.
    static constexpr const char* k4x6 = "4x6Quantity";
    static constexpr const char* k5x7 = "5x7Quantity";
    static constexpr const char* k8x10 = "8x10Quantity";
    static constexpr const char* kPhotoOnCD = "PhotoOnCD";
    static constexpr int32_t kPhotoOnCDMaximum = 9999;

    // Resource strings.
    static constexpr uint32_t kEmptyTray = 196;
    static constexpr uint32_t kTooManyPhotos = 754;
    static constexpr uint32_t kTooSmall = 755;
    static constexpr uint32_t kTooLarge = 756;
    static constexpr uint32_t kMissingFiles = OrderUi::kMissingFiles;
    static constexpr uint32_t kUnsupportedImage = 5997;
    static constexpr uint32_t kLimitReached = 766;
    static constexpr uint32_t kShippingIncomplete = 361;
    static constexpr uint32_t kBillingIncomplete = 362;
    static constexpr uint32_t kCardIncomplete = 363;

    // `codec` null: a codec of its own reads the photos' headers. All must
    // outlive the object.
    OrderPrintsChecks(const ApplicationConfig& config, OrderUi& ui, JpegCodec* codec = nullptr);
    ~OrderPrintsChecks();

    // The most of `name` one photo may have: kPhotoOnCDMaximum for photo on
    // disc, else the product's MaximumQuantityAllowed; 0 for other names.
    int32_t maximumQuantity(const std::string& name) const;
    // Adds `delta` to `name` of every photo. A photo that would go above the
    // maximum or below 0 is left; when some went above, message kLimitReached once,
    // after the changes are stored. Answers whether a limit was hit. With
    // `tray`, the store holding the photos, their records are written in one
    // batch.
    bool changeQuantity(const std::vector<RefPtr<PhotoItem>>& photos, int32_t delta,
                        const std::string& name, ItemStore* tray = nullptr) const;
    // Stores `n` as the 4x6 quantity of every photo of the tray, in one batch.
    static void setQuantityForAll(ItemStore& tray, int32_t n);

    struct CheckStates {
        bool twoOfEach = true;   // every photo has 4x6 quantity 2 (so with none)
        bool oneOfEach = false;  // every photo has 4x6 quantity 1 (never with none)
        bool anyPhotoOnCD = false;
    };
    static CheckStates checkStates(ItemCollection* tray);

    // 0 when express buy may be turned on, else the message telling what is
    // missing: the shipping address (kShippingIncomplete), the billing
    // address or e-mail (kBillingIncomplete), the payment card
    // (kCardIncomplete). Shows nothing.
    static uint32_t expressPrerequisites(const CustomerInfo& shipping, const CustomerInfo& billing,
                                         const PaymentCard& card);

    // The tray holds at least one photo and no more than the configuration's
    // maximum for CD (`forCD`) or upload orders (none when it has no maximum).
    bool checkOrderSize(ItemCollection* tray, bool forCD) const;
    // Every photo with a quantity is a file the ordering service accepts for
    // CD or upload orders. Missing files are taken out of the tray and
    // listed; a photo above the size limit is taken out unless the user
    // accepts it (or `autoDownsize`). False when a photo was refused, the
    // tray ran empty or no photo was looked at.
    bool checkPhotos(ItemCollection& tray, bool forCD, bool autoDownsize) const;

private:
    const ApplicationConfig& config_;
    OrderUi& ui_;
    JpegCodec* codec_;
    JpegCodec* ownCodec_ = nullptr;
};

}  // namespace lh
