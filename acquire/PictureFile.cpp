/*
 * Holds the operations that picture types share, and the functions that choose a type from a path.
 * The shared operations reach the pixels only through the virtual dibInfo and loadedSize, so they
 * work on whatever the last load left and do nothing useful before one. The path functions all go
 * through pictureTypeOfPath, which makes the extension, not the file's content, decide which class
 * handles it. Load errors are turned into null or empty results here.
 */
#include "acquire/PictureFile.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "acquire/AutoLevels.h"
#include "acquire/JpegPictureFile.h"
#include "acquire/PixelDib.h"
#include "acquire/TiffPictureFile.h"
#include "core/Exception.h"
#include "imaging/AreaAverage.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/ImageCanvas.h"
#include "imaging/JpegCodec.h"

namespace lh {

// pictureTypeOfPath reads this on each call, so a change affects later lookups but not pictures
// that already exist.
bool tiffEnabled = false;

// The default for types without metadata; the outputs are not written, so callers must not read
// them after false.
bool PictureFile::readPictureMetadata(int64_t*, std::string*) {
    return false;
}

bool PictureFile::setXmpPacket(const char*, int64_t) {
    return false;
}

PixelView PictureFile::pixelView() const {
    PictureDibInfo d = dibInfo();
    if (!d.pixels) return {};
    ptrdiff_t step = d.hasAlpha ? 4 : 3;
    // The row step is rebuilt from pixels plus padding: 5 pixels of 3 bytes and 1 byte of padding
    // give 16.
    return {d.pixels, d.rowPadding + step * d.width, step, d.width, d.height, d.hasAlpha};
}

double PictureFile::fitRatioOf(int32_t width, int32_t height, int32_t targetWidth,
                               int32_t targetHeight, bool allowEnlargement) {
    // Guards the divisions below; 0 also tells callers that there is nothing to scale.
    if (width <= 0 || height <= 0) return 0;
    double rw = static_cast<double>(targetWidth) / width;
    double rh = static_cast<double>(targetHeight) / height;
    // Only when both sides fit is the answer 1: 400 x 300 into 800 x 600. With 400 x 300 into 800
    // x 150 the smaller ratio, 0.5, applies.
    if (!allowEnlargement && rw >= 1 && rh >= 1) return 1;
    return std::min(rw, rh);
}

double PictureFile::fitRatio(int32_t targetWidth, int32_t targetHeight,
                             bool allowEnlargement) const {
    int32_t width, height;
    loadedSize(&width, &height);
    return fitRatioOf(width, height, targetWidth, targetHeight, allowEnlargement);
}

DibSize PictureFile::scaledSize(double scale) const {
    int32_t width, height;
    loadedSize(&width, &height);
    if (width <= 0 || height <= 0) return {};
    auto side = [scale](int32_t length) {
        double scaled = length * scale;
        // Written as a negation so that a NaN product also ends up as 1, as does 100 * 0.001. The
        // next line caps large values, because converting a double beyond the int32_t range is
        // undefined.
        if (!(scaled >= 1)) return 1;
        return scaled >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(scaled);
    };
    return {side(width), side(height)};
}

DibSize PictureFile::drawScaled(ImageCanvas& canvas, int32_t x, int32_t y, double scale) const {
    PictureDibInfo d = dibInfo();
    if (!d.pixels) return {};
    DibSize size = scaledSize(scale);
    // Wraps the loaded pixels for the duration of the drawing; the picture keeps owning them.
    RefPtr<Dib> image(new PixelDib(*d.info, d.pixels));
    canvas.drawStretched(*image, {x, y, x + size.width, y + size.height});
    return size;
}

std::unique_ptr<JpegPictureFile> PictureFile::scaledCopy(int32_t targetWidth,
                                                         int32_t targetHeight) const {
    PixelView source = pixelView();
    if (!source.pixels) return nullptr;
    double ratio = fitRatio(targetWidth, targetHeight, false);
    double width = std::trunc(source.width * ratio);
    double height = std::trunc(source.height * ratio);
    // Unlike scaledSize, a side that truncates to 0 is refused, not raised to 1: 4000 x 30 into
    // 100 x 100 has ratio 0.025 and height 0.75, so the result is null.
    if (!(width >= 1) || !(height >= 1)) return nullptr;
    RefPtr<Dib> copy(new DibSection(static_cast<int32_t>(width), static_cast<int32_t>(height), 3));
    areaAverageStretch(DibWalker(source.pixels, source.width, source.height, source.pixelStep,
                                 source.rowStep, static_cast<int32_t>(source.pixelStep)),
                       DibWalker(*copy));
    return std::make_unique<JpegPictureFile>(copy);
}

void PictureFile::autoLevels() {
    // Without loaded pixels the view is empty and autoLevelsView returns at once.
    autoLevelsView(pixelView());
}

int32_t pictureTypeOfPath(const std::string& path) {
    size_t dot = path.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory, as in "a.jpg/b", so
    // the name has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return kPictureUnknown;
    const char* ext = path.c_str() + dot;
    if (strcasecmp(ext, ".jpg") == 0 || strcasecmp(ext, ".jpeg") == 0) return kPictureJpeg;
    if (tiffEnabled && (strcasecmp(ext, ".tif") == 0 || strcasecmp(ext, ".tiff") == 0))
        return kPictureTiff;
    return kPictureUnknown;
}

const char* pictureTypeName(const PictureFile* picture) {
    // A null picture is treated as unknown, so callers need not test for it.
    switch (picture ? picture->type() : kPictureUnknown) {
        case kPictureJpeg:
            return "JPEG";
        case kPictureTiff:
            return tiffEnabled ? "TIFF" : "Unknown";
        case kPictureBmp:
            return "BMP";
        default:
            return "Unknown";
    }
}

std::unique_ptr<PictureFile> openPictureFile(const std::string& path) {
    switch (pictureTypeOfPath(path)) {
        case kPictureJpeg:
            return std::make_unique<JpegPictureFile>(path);
        // Needs no test of tiffEnabled, because pictureTypeOfPath yields this type only while it
        // is set.
        case kPictureTiff:
            return std::make_unique<TiffPictureFile>(path);
        default:
            return nullptr;
    }
}

std::unique_ptr<PictureFile> openAndLoadPicture(const std::string& path, int32_t targetWidth,
                                                int32_t targetHeight) {
    std::unique_ptr<PictureFile> picture = openPictureFile(path);
    if (!picture) return nullptr;
    try {
        picture->load(path, targetWidth, targetHeight);
    } catch (const Throwable&) {
        return nullptr;
    }
    // A TIFF that cannot be read loads nothing without throwing.
    int32_t width, height;
    // Checked for each type, so a returned picture has pixels on both sides.
    picture->loadedSize(&width, &height);
    if (width <= 0 || height <= 0) return nullptr;
    return picture;
}

DibSize pictureFileSize(const std::string& path) {
    switch (pictureTypeOfPath(path)) {
        case kPictureJpeg: {
            DibSize size;
            // Reads the size without decoding pixels; an error gives the same empty size as an
            // unknown type.
            try {
                JpegCodec().readSizeFile(path, &size);
            } catch (const Throwable&) {
                return {};
            }
            return size;
        }
        case kPictureTiff:
            return TiffPictureFile::readFileSize(path);
        default:
            return {};
    }
}

std::unique_ptr<PictureFile> createPictureFromView(int32_t type, const PixelView& view) {
    // Rejected before a type is chosen, since the constructors below allocate and copy from the
    // view's dimensions.
    if (!view.pixels || view.width <= 0 || view.height <= 0) return nullptr;
    if (type == kPictureJpeg) return std::make_unique<JpegPictureFile>(view);
    if (type == kPictureTiff && tiffEnabled) return std::make_unique<TiffPictureFile>(view);
    return nullptr;
}

}  // namespace lh
