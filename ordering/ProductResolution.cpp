/*
 * Judges a photo's pixel size and colour kind against what a product or an upload accepts.
 * checkProductResolution turns the order key into a product id, fetches that product's
 * requirements and grades both sides. isColorSpaceListed works apart from it, on a text list
 * alone.
 */
#include "ordering/ProductResolution.h"

#include "ordering/OrderConfig.h"

#include <iterator>

namespace lh {

namespace {

// The configuration's resource id of the product ordered under `key`.
const char* productIdOf(const std::string& key) {
    if (key == "4x6Quantity") return "2";
    if (key == "5x7Quantity") return "3";
    if (key == "8x10Quantity") return "5";
    if (key == "PhotoOnCD") return "7";
    if (key == "WebAlbum") return "9";
    if (key == "Email") return "10";
    return nullptr;
}

}  // namespace

bool isColorSpaceListed(int colorKind, const std::string& names) {
    static const char* const kNames[] = {"RGB", "BGR", "YCBCR", "G", "RGBA_FPX", "YCBCRA_FPX"};
    if (colorKind < 0 || colorKind >= int(std::size(kNames))) return false;
    const std::string wanted = kNames[colorKind];
    size_t start = 0;
    while (start <= names.size()) {
        // Entries are compared whole, so "G" is not found inside "RGB", and blanks are not
        // trimmed. In "RGB;G" the entries span 0 to 3 and 4 to 5; start then becomes 6, past the
        // size, and the loop ends.
        size_t end = names.find_first_of(";,", start);
        if (end == std::string::npos) end = names.size();
        if (names.compare(start, end - start, wanted) == 0) return true;
        start = end + 1;
    }
    return false;
}

int checkProductResolution(const OrderConfig& config, int32_t width, int32_t height,
                           const std::string& productKey, bool forCD) {
    const char* productId = productIdOf(productKey);
    if (!productId) return 0;
    ImageRequirements requirements;
    if (!config.imageRequirements(productId, requirements)) return 0;
    int32_t minimum = requirements.minimumDimension;
    if (requirements.minimumOverrideEnabled) {
        int32_t maxLong = -1;
        config.imageDimensionLimits(minimum, maxLong, forCD);
    }
    if (requirements.recommendedDimension == 0) return 0;
    // One short side is enough: with a minimum of 640 and a recommended 1024, 1200 x 600 gives 2
    // and 1200 x 800 gives 1.
    if (width < minimum || height < minimum) return 2;
    if (width < requirements.recommendedDimension || height < requirements.recommendedDimension)
        return 1;
    return 0;
}

}  // namespace lh
