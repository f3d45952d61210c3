#include "library/PhotoRecipe.h"

#include "core/Exception.h"
#include "imaging/OpenPhotoPicture.h"

namespace lh {

RefPtr<Picture> makeThumbnail(const PhotoRecipe& recipe, JpegCodec& codec, int32_t width,
                              int32_t height, JpegWorkMemory* memory, DibSize* fileSize) {
    // The height bounds the height: a box that is not square still gets a
    // decode large enough to fill it.
    RefPtr<Picture> full = openPhotoPictureWithin(codec, recipe.path, recipe.rotation, height,
                                                  width, false, fileSize, memory);
    if (!full) return nullptr;
    try {
        return full->createScaled(width, height, false);
    } catch (const Exception&) {
        return nullptr;
    }
}

}  // namespace lh
