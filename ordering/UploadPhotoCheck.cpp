/*
 * Decides whether the photos in a tray may be uploaded, and removes missing or declined ones on
 * the way. checkPhotoCount needs only a number and can run first; checkPhotos then tests each
 * photo for existence, long side, product minimum and colour format, in that order. Limits come
 * from the application configuration, the downsizing choice from the settings, and messages go out
 * through the OrderUi. The product minimum and the colour list are judged by the functions of
 * ProductResolution.
 */
#include "ordering/UploadPhotoCheck.h"

#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/TextHelpers.h"
#include "imaging/JpegCodec.h"
#include "library/CollectionEnumerator.h"
#include "library/ImageFile.h"
#include "library/ItemCollection.h"
#include "library/PhotoItem.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/OrderUi.h"
#include "ordering/ProductResolution.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {
namespace {

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

}  // namespace

UploadPhotoCheck::UploadPhotoCheck(const ApplicationConfig& config, SettingsAccess& settings,
                                   OrderUi& ui)
    : config_(config), settings_(settings), ui_(ui) {}

bool UploadPhotoCheck::checkPhotoCount(int32_t count) const {
    const int32_t most = config_.uploadMaxImages();
    // The maximum itself is still allowed: with 50, a count of 50 passes and 51 is refused.
    if (most <= 0 || count <= most) return true;
    ui_.showText(formatText(text(kTooManyPhotos), {std::to_string(most)}));
    return false;
}

bool UploadPhotoCheck::checkPhotos(ItemCollection& tray, const std::string& productKey) {
    int32_t minShortSide = 0, maxLongSide = 0;
    config_.uploadDimensionLimits(minShortSide, maxLongSide);
    const int32_t bitsPerPixel = config_.uploadBitsPerPixel();
    const std::string colourModes = config_.uploadColorMode();
    // Presents the application configuration as the OrderConfig that checkProductResolution
    // expects.
    const AppOrderConfig orderConfig(config_);
    const bool autoDownsize = settings_.readBool("ImageAutoDownsize");

    // The tray changes while it is walked, so the walk goes over a copy.
    std::vector<RefPtr<PhotoItem>> photos;
    for (int32_t i = 0; i < tray.count(); ++i)
        if (RefPtr<PhotoItem> photo = tray.getAt(i)) photos.push_back(photo);

    std::vector<std::string> missing;
    int32_t checked = 0;
    bool failed = false;
    for (const RefPtr<PhotoItem>& photo : photos) {
        ImageSource* source = photo->source();
        if (!source || !source->exists()) {
            // A photo without a source has no path to show, so it enters the list as an empty
            // string.
            missing.push_back(source ? source->path() : std::string());
            tray.removeItem(photo.get(), true);
            continue;
        }
        DibSize size;
        if (auto* file = dynamic_cast<ImageFile*>(source)) {
            try {
                size = file->pixelSize();
            } catch (const std::exception&) {
                size = {};  // unreadable: too small below
            }
        }
        // No maximum in the configuration means no maximum, as the order job
        // reads it, not a question about every photo.
        if (maxLongSide > 0 && (size.width > maxLongSide || size.height > maxLongSide) &&
            !autoDownsize) {
            // Reached when either side is over the limit: with a maximum of 2048, a 3000 x 2000
            // photo is asked about and a 2048 x 1536 one is not.
            const bool keep = ui_.ask(
                formatText(text(kTooLarge), {source->fileName(), std::to_string(maxLongSide)}));
            if (!keep) {
                tray.removeItem(photo.get(), true);
                if (tray.count() == 0) return false;
            }
        }
        // Only grade 2 stops the walk; a photo merely below the recommended size (grade 1) goes on
        // without a message. The false selects the upload limits rather than the CD limits.
        if (checkProductResolution(orderConfig, size.width, size.height, productKey, false) == 2) {
            ui_.showMessage(kTooSmall);
            failed = true;
            break;
        }
        if (JpegCodec* codec = source->provider()) {
            JpegInfo info;
            try {
                info = codec->readInfo(source->path());
            } catch (const std::exception&) {
                continue;  // no header to check: not counted
            }
            // Counts 8 bits for each channel: 3 channels make 24 and 1 channel makes 8, so a
            // configured 24 refuses a one-channel photo. The depth must match exactly and the
            // colour kind must be listed.
            if (info.channels * 8 != bitsPerPixel ||
                !isColorSpaceListed(info.colorKind, colourModes)) {
                ui_.showMessage(kWrongColour);
                failed = true;
                break;
            }
            ++checked;
        }
    }
    // Also runs after a photo stopped the walk, and then lists the files found missing up to that
    // point.
    ui_.showMissingFiles(missing);
    // Photos without a codec or a readable header are not counted, so a tray holding only such
    // photos does not pass.
    return !failed && checked > 0;
}

}  // namespace lh
