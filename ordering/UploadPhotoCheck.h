#pragma once

#include <cstdint>
#include <string>

#include "ordering/OrderUi.h"

namespace lh {

class ApplicationConfig;
class ItemCollection;
class SettingsAccess;

// The checks the e-mail and web-album panes make on their tray before the
// order wizard uploads it, against the upload limits of the application
// configuration. The user is told through the OrderUi's message boxes.
// User-interface thread only.
class UploadPhotoCheck {
public:
    // Resource strings.
    static constexpr uint32_t kTooManyPhotos = 754;
    static constexpr uint32_t kMissingFiles = OrderUi::kMissingFiles;
    static constexpr uint32_t kTooLarge = 756;
    static constexpr uint32_t kTooSmall = 6002;
    static constexpr uint32_t kWrongColour = 5997;

    // Everything must outlive the check.
    UploadPhotoCheck(const ApplicationConfig& config, SettingsAccess& settings, OrderUi& ui);

    // False, after telling the user the maximum, when `count` photos are more
    // than an upload may hold. A configuration without a maximum (0 or less)
    // allows any number.
    bool checkPhotoCount(int32_t count) const;

    // Walks the tray in its order. A photo whose file is gone is removed from
    // the tray (the user is told after the walk). A photo larger than the
    // maximum long side is shown to the user, who may take it out, unless the
    // setting "ImageAutoDownsize" is on (the order makes smaller copies); a
    // configuration without a maximum asks nothing. A photo below the
    // product's minimum size or whose pixels the upload does not take stops
    // the check. True when no photo stopped it and at least one JPEG photo
    // passed. `productKey` is the product whose minimum applies ("Email",
    // "WebAlbum").
    bool checkPhotos(ItemCollection& tray, const std::string& productKey);

private:
    const ApplicationConfig& config_;
    SettingsAccess& settings_;
    OrderUi& ui_;
};

}  // namespace lh
