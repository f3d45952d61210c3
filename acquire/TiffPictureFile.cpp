#include "acquire/TiffPictureFile.h"

#include <cstring>
#include <mutex>

#include <tiffio.h>

#include "acquire/ReplacementFile.h"
#include "core/Exception.h"

namespace lh {
namespace {

constexpr const char* kWriteError = "Cannot write TIFF data to file\n";
// Refuses pictures whose pixels alone would exceed this many bytes.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 31;

void dropWarning(const char*, const char* format, va_list args) {
    char text[512];
    vsnprintf(text, sizeof text, format, args);
}

void ignoreError(const char*, const char*, va_list) {}

void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetWarningHandler(dropWarning);
        TIFFSetErrorHandler(ignoreError);
    });
}

}  // namespace

TiffPictureFile::TiffPictureFile(std::string path) : PictureFile(kPictureTiff, std::move(path)) {
    installHandlers();
}

TiffPictureFile::TiffPictureFile(const PixelView& view) : PictureFile(kPictureTiff, std::string()) {
    installHandlers();
    width_ = view.width;
    height_ = view.height;
    pixels_.assign(size_t(width_) * height_ * 4, 255);
    copyPixelView(view, PixelView{pixels_.data(), ptrdiff_t{width_} * 4, 4, width_, height_, true});
    setFormat();
}

void TiffPictureFile::setFormat() {
    info_ = BitmapInfo{};
    info_.bmiHeader.biSize = 40;
    info_.bmiHeader.biWidth = width_;
    info_.bmiHeader.biHeight = -height_;
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = 32;
    info_.bmiHeader.biCompression = kBiRgb;
}

PictureDibInfo TiffPictureFile::dibInfo() const {
    if (!loaded()) return {};
    return {pixels_.data(), &info_, width_, height_, true, 0};
}

DibSize TiffPictureFile::readFileSize(const std::string& path) {
    installHandlers();
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return {};
    uint32_t width = 0, height = 0;
    bool ok = TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) &&
              TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) && width <= INT32_MAX &&
              height <= INT32_MAX;
    TIFFClose(tif);
    if (!ok) return {};
    return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

void TiffPictureFile::save(const std::string& path, const std::string&, int) {
    saveTiff(path, 0);
}

bool TiffPictureFile::readPictureMetadata(int64_t*, std::string* xmp) {
    if (xmp) *xmp = xmp_;
    return true;
}

bool TiffPictureFile::setXmpPacket(const char* text, int64_t length) {
    if (!text) {
        xmp_.clear();
    } else {
        xmp_.assign(text, length < 0 ? std::strlen(text) : static_cast<size_t>(length));
    }
    return true;
}

void TiffPictureFile::imageSize(int32_t* width, int32_t* height) const {
    *width = width_;
    *height = height_;
}

void TiffPictureFile::requestedSize(int32_t* width, int32_t* height) const {
    *width = requestedWidth_;
    *height = requestedHeight_;
}

void TiffPictureFile::load(const std::string& path, int32_t targetWidth, int32_t targetHeight) {
    setPath(path);
    requestedWidth_ = targetWidth;
    requestedHeight_ = targetHeight;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return;
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
        width > INT32_MAX || height > INT32_MAX || uint64_t(width) * height * 4 > kMaxPixelBytes) {
        TIFFClose(tif);
        return;
    }
    std::vector<uint32_t> raster(size_t(width) * height);
    // Read on past errors, as a damaged picture is better shown in part.
    if (!TIFFReadRGBAImage(tif, width, height, raster.data(), 0)) {
        TIFFClose(tif);
        return;
    }
    std::string xmp;
    uint32_t xmpSize = 0;
    void* xmpData = nullptr;
    if (TIFFGetField(tif, TIFFTAG_XMLPACKET, &xmpSize, &xmpData) && xmpData)
        xmp.assign(static_cast<const char*>(xmpData), xmpSize);
    TIFFClose(tif);

    // The raster comes bottom-up with red in the lowest byte.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* src = raster.data() + size_t(height - 1 - y) * width;
        uint8_t* dst = pixels.data() + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, dst += 4) {
            uint32_t p = src[x];
            dst[0] = static_cast<uint8_t>(TIFFGetB(p));
            dst[1] = static_cast<uint8_t>(TIFFGetG(p));
            dst[2] = static_cast<uint8_t>(TIFFGetR(p));
            dst[3] = static_cast<uint8_t>(TIFFGetA(p));
        }
    }
    pixels_ = std::move(pixels);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    xmp_ = std::move(xmp);
    setFormat();
}

void TiffPictureFile::saveTiff(const std::string& path, int angle) const {
    if (angle != 0 && angle != 90 && angle != 270) throw Exception(kWriteError);
    bool turned = angle != 0;
    uint32_t outWidth = turned ? height_ : width_;
    uint32_t outHeight = turned ? width_ : height_;
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif) throw Exception(kWriteError);
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, outWidth) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, outHeight) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    // libtiff refuses a tag without values, so an empty packet is left out.
    if (ok && !xmp_.empty())
        ok = TIFFSetField(tif, TIFFTAG_XMLPACKET, static_cast<uint32_t>(xmp_.size()), xmp_.data());
    std::vector<uint8_t> row(size_t(outWidth) * 3);
    for (uint32_t y = 0; ok && y < outHeight; ++y) {
        for (uint32_t x = 0; x < outWidth; ++x) {
            size_t sx, sy;
            if (angle == 90) {  // clockwise: source columns, bottom row first
                sx = y;
                sy = height_ - 1 - x;
            } else if (angle == 270) {  // last column first, read downward
                sx = width_ - 1 - y;
                sy = x;
            } else {
                sx = x;
                sy = y;
            }
            const uint8_t* p = pixels_.data() + (sy * width_ + sx) * 4;
            row[x * 3] = p[2];
            row[x * 3 + 1] = p[1];
            row[x * 3 + 2] = p[0];
        }
        ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
    }
    if (ok) ok = TIFFFlush(tif) == 1;
    TIFFClose(tif);
    if (!ok) throw Exception(kWriteError);
}

bool TiffPictureFile::rotatePictureFile(int angle) {
    if (!loaded() || path().empty()) return false;
    if (angle != 0 && angle != 90 && angle != 270) throw Exception(kWriteError);
    ReplacementFile out(path());
    if (!out.create() || !out.closeFile()) throw Exception(kWriteError);
    saveTiff(out.path(), angle);
    if (!out.commit(false)) throw Exception(kWriteError);
    load(path(), requestedWidth_, requestedHeight_);
    return true;
}

}  // namespace lh
