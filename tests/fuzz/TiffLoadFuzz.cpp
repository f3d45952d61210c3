// TIFF files from cards and folders, read by the image file library: the size
// from the tags and the whole picture. A picture that loads has the size its
// tags give, and what the library then writes loads back unchanged.

#include <cstdint>
#include <string>

#include "acquire/TiffPictureFile.h"
#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"

using namespace lh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::write("picture.tif", data, size);
    const DibSize tags = TiffPictureFile::readFileSize(path);

    TiffPictureFile picture(path);
    picture.load(path, 0, 0);
    if (!picture.loaded()) return 0;
    int32_t width = 0, height = 0;
    picture.imageSize(&width, &height);
    fuzz::check(width == tags.width && height == tags.height, "the picture has its tags' size");
    std::string xmp;
    picture.readPictureMetadata(nullptr, &xmp);

    // Writing and reading back large pictures would slow the run to a crawl.
    if (int64_t{width} * height > (int64_t{1} << 20)) return 0;
    const std::string copy = fuzz::Scratch::file("copy.tif");
    try {
        picture.save(copy, std::string(), 0);
    } catch (const Throwable&) {
        fuzz::check(false, "a loaded picture can be written");
    }
    TiffPictureFile back(copy);
    back.load(copy, 0, 0);
    fuzz::check(back.loaded(), "a written picture loads");
    int32_t backWidth = 0, backHeight = 0;
    back.imageSize(&backWidth, &backHeight);
    fuzz::check(backWidth == width && backHeight == height, "a written picture keeps its size");
    std::string backXmp;
    back.readPictureMetadata(nullptr, &backXmp);
    fuzz::check(backXmp == xmp, "a written picture keeps its XMP packet");
    const uint8_t* a = picture.pixels();
    const uint8_t* b = back.pixels();
    // The file keeps no alpha, so only opaque pixels must come back the same.
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i, a += 4, b += 4)
        fuzz::check(a[3] != 255 || (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]),
                    "a written picture keeps its colours");
    return 0;
}
