#pragma once

#include <cstdint>
#include <string>

namespace lh {

class OrderConfig;

// How a photo of width x height pixels meets the image requirements of the
// product ordered under `productKey` ("4x6Quantity", "5x7Quantity",
// "8x10Quantity", "PhotoOnCD", "Email", "WebAlbum"): 2 when a side is below
// the product's minimum size, 1 when below its recommended size, else 0 (also
// for an unknown key, a product the configuration lacks and a product without
// a recommended size). A product whose minimum may be overridden takes the
// minimum short side of the CD limits (`forCD`) or of the upload limits
// instead. Reads the configuration only.
int checkProductResolution(const OrderConfig& config, int32_t width, int32_t height,
                           const std::string& productKey, bool forCD);

// Whether the name of colour kind `colorKind` (a `JpegInfo` colour kind: "RGB",
// "BGR", "YCBCR", "G", "RGBA_FPX", "YCBCRA_FPX") is one of `names`, a list
// separated by ";" or ",". A kind without a name is never listed.
bool isColorSpaceListed(int colorKind, const std::string& names);

}  // namespace lh
