/*
 * Turns a photo file into a picture ready to show. Zero limits are first replaced by the displayed
 * sides; the limits are then scaled down for very large photos and swapped into the file's
 * orientation before the codec decodes, and the rotation is applied last, to the already reduced
 * image.
 */
#include "imaging/OpenPhotoPicture.h"

#include <algorithm>

#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "imaging/RotateOp.h"

namespace lh {

RefPtr<Picture> openPhotoPicture(JpegCodec& codec, const std::string& path, DibSize displayed,
                                 int32_t rotation, int32_t heightLimit, int32_t widthLimit,
                                 bool editable, DibSize* fileSize) {
    if (displayed.width == 0 && displayed.height == 0) return nullptr;
    if (widthLimit == 0) widthLimit = displayed.width;
    if (heightLimit == 0) heightLimit = displayed.height;
    return openPhotoPictureWithin(codec, path, rotation, heightLimit, widthLimit, editable,
                                  fileSize, nullptr);
}

RefPtr<Picture> openPhotoPictureWithin(JpegCodec& codec, const std::string& path, int32_t rotation,
                                       int32_t heightLimit, int32_t widthLimit, bool editable,
                                       DibSize* fileSize, JpegWorkMemory* memory) {
    // The product is formed in 64 bits because two large limits can overflow 32.
    const int64_t pixels = int64_t{heightLimit} * widthLimit;
    if (pixels > kLargePhotoPixels) {
        // Limits of 4000 x 3000 give 12,000,000 pixels and a ratio of about 0.87, so 0.49 wins and
        // they become 1960 x 1470.
        const double share = std::min(
            static_cast<double>(kLargePhotoPixels) / static_cast<double>(pixels), kLargePhotoShare);
        heightLimit = static_cast<int32_t>(heightLimit * share);
        widthLimit = static_cast<int32_t>(widthLimit * share);
    }
    // Brings any multiple into 0 to 359: -90 becomes 270, and the 360 that a print job reaches by
    // adding a quarter to 270 becomes 0.
    const int32_t turn = ((rotation % 360) + 360) % 360;
    // The decoder measures the limits against the file's own sides: for a
    // quarter turn the displayed height is the file's width.
    if (turn == 90 || turn == 270) std::swap(heightLimit, widthLimit);

    DibSize ignored;
    try {
        // The decoder gets a place for the size even when the caller wants none.
        DibSize* size = fileSize ? fileSize : &ignored;
        RefPtr<Dib> image = memory ? codec.decodeFile(path, size, heightLimit, widthLimit, *memory)
                                   : codec.decodeFile(path, size, heightLimit, widthLimit);
        if (!image) return nullptr;
        if (turn == 0) return RefPtr<Picture>(new Picture(image.get(), editable));
        // The turned image is the base of a fresh session: undoing can never
        // take the photo back past its stored rotation.
        RefPtr<RotateOp> rotate(new RotateOp(turn));
        RefPtr<Dib> turned = rotate->apply(image.get(), nullptr);
        if (!turned) return nullptr;
        return RefPtr<Picture>(new Picture(turned.get(), true));
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace lh
