#include "acquire/TiffPictureFile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <tiffio.h>

#include "core/Exception.h"

namespace lh {
namespace {

constexpr const char* kWriteError = "Cannot write TIFF data to file\n";
// Refuses pictures whose pixels alone would exceed this many bytes.
constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 31;
// Refuses files larger than this: compressed, they hold pictures past the pixel bound anyway.
constexpr size_t kMaxFileBytes = size_t(1) << 31;
// Pixels may take this much memory whatever the file's size, and beyond it
// no more than so many bytes per byte of file: more than any compression
// of a photo reaches, while a few hundred bytes declaring a huge picture are
// refused instead of read into a raster of nothing.
constexpr uint64_t kMinPixelBytes = uint64_t(64) << 20;
constexpr uint64_t kPixelBytesPerFileByte = 4096;

void dropWarning(const char*, const char* format, va_list args) {
    char text[512];
    vsnprintf(text, sizeof text, format, args);
}

void ignoreError(const char*, const char*, va_list) {}

// A TIFF read from bytes in memory, so files are read through the file
// system seam and libtiff never opens a path itself.
struct MemoryTiff {
    const std::vector<uint8_t>* bytes;
    uint64_t position = 0;
};

tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size) {
    auto* in = static_cast<MemoryTiff*>(handle);
    const uint64_t total = in->bytes->size();
    if (size <= 0 || in->position >= total) return 0;
    const uint64_t count = std::min<uint64_t>(static_cast<uint64_t>(size), total - in->position);
    std::memcpy(buffer, in->bytes->data() + in->position, count);
    in->position += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* in = static_cast<MemoryTiff*>(handle);
    uint64_t base = whence == SEEK_CUR ? in->position : whence == SEEK_END ? in->bytes->size() : 0;
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    in->position = base + offset;
    return in->position;
}

int closeMemory(thandle_t) {
    return 0;
}

toff_t sizeOfMemory(thandle_t handle) {
    return static_cast<MemoryTiff*>(handle)->bytes->size();
}

int mapMemory(thandle_t handle, void** base, toff_t* size) {
    auto* in = static_cast<MemoryTiff*>(handle);
    *base = const_cast<uint8_t*>(in->bytes->data());
    *size = in->bytes->size();
    return 1;
}

void unmapMemory(thandle_t, void*, toff_t) {}

// Opens the TIFF at `path` for reading; null when it cannot be read. `bytes`
// and `memory` must outlive the handle.
TIFF* openForReading(const FileSystem& fileSystem, const std::string& path,
                     std::vector<uint8_t>& bytes, MemoryTiff& memory) {
    if (fileSystem.readFile(path, &bytes, kMaxFileBytes) != 0) return nullptr;
    memory.bytes = &bytes;
    memory.position = 0;
    return TIFFClientOpen(path.c_str(), "r", &memory, readMemory, refuseWrite, seekMemory,
                          closeMemory, sizeOfMemory, mapMemory, unmapMemory);
}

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

DibSize TiffPictureFile::readFileSize(const std::string& path, const FileSystem& fileSystem) {
    installHandlers();
    std::vector<uint8_t> bytes;
    MemoryTiff memory{};
    TIFF* tif = openForReading(fileSystem, path, bytes, memory);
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
    std::vector<uint8_t> bytes;
    MemoryTiff memory{};
    TIFF* tif = openForReading(fileSystem(), path, bytes, memory);
    if (!tif) return;
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
        width > INT32_MAX || height > INT32_MAX || uint64_t(width) * height * 4 > kMaxPixelBytes ||
        uint64_t(width) * height * 4 >
            std::max(kMinPixelBytes, bytes.size() * kPixelBytesPerFileByte)) {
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
    FileSystem::ReplaceOptions options;
    options.mode = 0666;
    const int error = fileSystem().replaceFile(
        path, [&](int fd) { return writeTiff(fd, path, angle) ? 0 : EIO; }, options);
    if (error != 0) throw Exception(kWriteError);
}

bool TiffPictureFile::writeTiff(int fd, const std::string& name, int angle) const {
    // libtiff closes the descriptor it is given; the caller's stays open.
    const int own = ::dup(fd);
    if (own < 0) return false;
    TIFF* tif = TIFFFdOpen(own, name.c_str(), "w");
    if (!tif) {
        ::close(own);
        return false;
    }
    bool turned = angle != 0;
    uint32_t outWidth = turned ? height_ : width_;
    uint32_t outHeight = turned ? width_ : height_;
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
    return ok;
}

bool TiffPictureFile::rotatePictureFile(int angle) {
    if (!loaded() || path().empty()) return false;
    saveTiff(path(), angle);
    load(path(), requestedWidth_, requestedHeight_);
    return true;
}

}  // namespace lh
