#include "wizard/program/WizardArt.h"

#include <cstddef>
#include <cstdint>

#include "platform/Logger.h"
#include "resources/ResourceBitmap.h"

extern const unsigned char lhWizardTrayIcon[];
extern const std::size_t lhWizardTrayIcon_size;

namespace lh {
namespace {

PixelImage decode() {
    try {
        const ResourceBitmap bitmap =
            ResourceBitmap::fromPng(lhWizardTrayIcon, lhWizardTrayIcon_size);
        PixelImage image(bitmap.width(), bitmap.height());
        // PixelImage has no alpha: transparent corners take the window colour
        // of the notification area's light themes.
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const uint32_t c = bitmap.colour(x, y);
                const uint32_t a = bitmap.alpha(x, y);
                auto blend = [a](uint32_t channel) {
                    return static_cast<uint8_t>((channel * a + 255 * (255 - a)) / 255);
                };
                image.setPixel(x, y,
                               rgb(blend(c & 0xFF), blend(c >> 8 & 0xFF), blend(c >> 16 & 0xFF)));
            }
        return image;
    } catch (...) {  // a damaged picture: the program runs without its icon
        Logger::log("wizard", "the tray icon could not be read");
        return PixelImage();
    }
}

}  // namespace

const PixelImage& wizardIcon() {
    static const PixelImage icon = decode();
    return icon;
}

}  // namespace lh
