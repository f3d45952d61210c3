#pragma once

#include <cstdint>
#include <string>

#include "imaging/Picture.h"

namespace lh {

class FileSystem;
class JpegCodec;
class JpegWorkMemory;

// What a photo file's pictures are made from, all of it safe to hand to
// another thread: the file, the quarter turns it is shown with, and the file
// system a codec reads it through.
struct PhotoRecipe {
    std::string path;
    int32_t rotation = 0;
    FileSystem* fileSystem = nullptr;

    bool operator==(const PhotoRecipe& other) const = default;
};

// The thumbnail fitting width x height: the file decoded at the codec's
// reduction for the box, turned by the recipe's rotation, then resized the
// rest of the way. `fileSize` gets the file's own size. Null when the file
// gives no picture (any Exception of the codec or the resize); an Error
// passes. Runs on any thread, with a codec and memory no other thread uses.
RefPtr<Picture> makeThumbnail(const PhotoRecipe& recipe, JpegCodec& codec, int32_t width,
                              int32_t height, JpegWorkMemory* memory, DibSize* fileSize = nullptr);

}  // namespace lh
