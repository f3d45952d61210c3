/*
 * Loads, turns, encodes and re-tags JPEG pictures. Loading reads the whole file into memory, picks
 * a decoder reduction from the target size, and keeps the decoded image next to the full size, so
 * the loaded and stored sizes can differ. Saving and encoding start from the loaded pixels.
 * Turning and the metadata calls work on the file behind path() instead, and only a turn loads the
 * pixels again afterwards. Each write builds its complete bytes in memory before
 * FileSystem::replaceFile is called.
 */
#include "acquire/JpegPictureFile.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "acquire/PixelDib.h"
#include "core/Exception.h"
#include "imaging/BufferDib.h"
#include "imaging/DibSection.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegDecompressor.h"
#include "imaging/JpegSegmentIndex.h"
#include "imaging/JpegTransformer.h"
#include "imaging/MarkerSplice.h"

namespace lh {
namespace {

constexpr int kApp1 = 0xE1;
// The namespace URI is compared without its zero byte.
constexpr size_t kXmpUriSize = 28;

// APP1 also carries EXIF, so the marker alone does not decide; the payload must begin with the
// namespace URI. The size test comes first to keep memcmp inside the segment. A payload of exactly
// 28 bytes passes although it has no room for a packet, so callers that read the text must check
// the size again.
bool isXmpSegment(const JpegSegmentIndex& index, int position) {
    const JpegSegment& s = index.segmentAt(position);
    return s.marker == kApp1 && s.size >= kXmpUriSize &&
           std::memcmp(index.data() + s.offset, JpegPictureFile::kXmpSignature, kXmpUriSize) == 0;
}

// The view borrows the vector's storage, so the vector must stay alive and unchanged while the
// view is in use.
std::string_view asText(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Replaces `path` by `bytes` (a new file 0666 less the umask). Throws
// Exception `openError` when no file can be made beside it; false when
// writing fails, the old file then untouched.
bool replaceWith(FileSystem& fileSystem, const std::string& path, const std::vector<uint8_t>& bytes,
                 const char* openError) {
    FileSystem::ReplaceOptions options;
    options.mode = 0666;
    // Set once the callback runs, which tells the two failures apart: an error with `opened` still
    // false means there was never a file to write to, and that one throws; a later error only
    // returns false.
    bool opened = false;
    const int error = fileSystem.replaceFile(
        path,
        [&](int fd) {
            opened = true;
            return FileSystem::writeAll(fd, bytes.data(), bytes.size());
        },
        options);
    if (error != 0 && !opened) throw Exception(openError);
    return error == 0;
}

}  // namespace

bool rotateJpegFile(const std::string& source, const std::string& destination, int angle,
                    FileSystem& fileSystem) {
    // Checked before any file access, so a wrong angle is reported even when the source cannot be
    // read.
    if (angle != 90 && angle != 180 && angle != 270) throw Error(kJpegAngleNotSupported);
    std::vector<uint8_t> bytes;
    if (fileSystem.readFile(source, &bytes, JpegCodec::kMaxFileBytes) != 0)
        throw Exception(kJpegCannotReadSource);
    std::vector<uint8_t> turned;
    JpegTransformer transformer;
    // Turned (and checked) in memory first, so a damaged source never
    // touches the destination.
    if (transformer.rotate(bytes.data(), bytes.size(), angle, &turned) !=
        JpegTransformer::Result::kDone)
        return false;
    return replaceWith(fileSystem, destination, turned, kJpegCannotOpenDestination);
}

// The literal has 28 characters, so the first 29 bytes of the array include its zero byte. Copying
// kXmpSignatureSize bytes therefore writes the complete signature, terminator included.
const char JpegPictureFile::kXmpSignature[kXmpSignatureSize + 1] = "http://ns.adobe.com/xap/1.0/";

JpegPictureFile::JpegPictureFile(std::string path) : PictureFile(kPictureJpeg, std::move(path)) {}

JpegPictureFile::JpegPictureFile(uint8_t* pixels, const BitmapInfo& format, bool owns)
    : PictureFile(kPictureJpeg, std::string()) {
    // Both branches use the caller's buffer without copying the pixels; they differ in whether the
    // Dib frees it at the end.
    if (owns)
        image_ = new BufferDib(&format, BufferDib::PixelMemory(pixels));
    else
        image_ = new PixelDib(format, pixels);
    // There is no file to take a stored size from, so the full size is that of the pixels. Inside
    // a constructor this virtual call resolves to this class's own version.
    loadedSize(&fullWidth_, &fullHeight_);
}

JpegPictureFile::JpegPictureFile(RefPtr<Dib> image)
    : PictureFile(kPictureJpeg, std::string()), image_(std::move(image)) {
    loadedSize(&fullWidth_, &fullHeight_);
}

JpegPictureFile::JpegPictureFile(const PixelView& view) : PictureFile(kPictureJpeg, std::string()) {
    RefPtr<Dib> copy(new DibSection(view.width, view.height, 3));
    copyPixelView(view, PixelView{copy->bits(), Dib::rowStride(view.width, 3), 3, view.width,
                                  view.height, false});
    image_ = copy;
    fullWidth_ = view.width;
    fullHeight_ = view.height;
}

void JpegPictureFile::imageSize(int32_t* width, int32_t* height) const {
    *width = fullWidth_;
    *height = fullHeight_;
}

void JpegPictureFile::loadedSize(int32_t* width, int32_t* height) const {
    DibSize size = image_ ? image_->size() : DibSize{};
    *width = size.width;
    *height = size.height;
}

void JpegPictureFile::requestedSize(int32_t* width, int32_t* height) const {
    *width = requestedWidth_;
    *height = requestedHeight_;
}

PictureDibInfo JpegPictureFile::dibInfo() const {
    if (!image_) return {};
    DibSize size = image_->size();
    int32_t bytesPerPixel = image_->header()->biBitCount / 8;
    // Bytes by which the padded stride exceeds the pixels: a 24-bit row 5 pixels wide holds 15
    // bytes in a stride of 16, so the padding is 1. The subtraction is done in 64 bits.
    int32_t padding = static_cast<int32_t>(Dib::rowStride(size.width, bytesPerPixel) -
                                           int64_t{size.width} * bytesPerPixel);
    return {image_->bits(), image_->bitmapInfo(), size.width,
            size.height,    bytesPerPixel == 4,   padding};
}

// The comparisons are strict because an exact fraction can be met exactly: 4000 pixels wanted at
// 1000 give 0.25, which falls through to 4, and 4000 / 4 is 1000. A ratio of 0.3 stops at 2, since
// 4 would land below the target.
int32_t JpegPictureFile::reductionForRatio(double ratio) {
    if (ratio > 0.5) return 1;
    if (ratio > 0.25) return 2;
    if (ratio > 0.125) return 4;
    return 8;
}

void JpegPictureFile::load(const std::string& path, int32_t targetWidth, int32_t targetHeight) {
    // Remembered before anything can fail, so after a throw requestedSize already reports the new
    // target while the pixels and the path are still the earlier ones.
    requestedWidth_ = targetWidth;
    requestedHeight_ = targetHeight;
    std::vector<uint8_t> bytes;
    if (fileSystem().readFile(path, &bytes, JpegCodec::kMaxFileBytes) != 0)
        throw Exception(kJpegCannotReadHeader);
    decode(bytes.data(), bytes.size(), targetWidth, targetHeight);
    setPath(path);
}

void JpegPictureFile::load(const uint8_t* data, size_t size, int32_t targetWidth,
                           int32_t targetHeight) {
    requestedWidth_ = targetWidth;
    requestedHeight_ = targetHeight;
    decode(data, size, targetWidth, targetHeight);
    setPath(std::string());
}

void JpegPictureFile::decode(const uint8_t* data, size_t size, int32_t targetWidth,
                             int32_t targetHeight) {
    JpegDecompressor reader;
    if (!reader.readHeader(data, size)) throw Exception(kJpegCannotReadHeader);
    // Stays 1 for a 0 by 0 target. Otherwise the smaller side ratio decides: 4000 x 3000 into 1000
    // x 1000 gives 0.25 and 0.33, hence a reduction of 4 and about 1000 x 750 loaded pixels.
    int32_t reduction = 1;
    if (targetWidth > 0 || targetHeight > 0)
        reduction = reductionForRatio(
            fitRatioOf(reader.width(), reader.height(), targetWidth, targetHeight, false));
    DibSize full;
    RefPtr<Dib> image = JpegCodec::decodeMemoryReduced(data, size, reduction, &full);
    // Members change only after the decoder has returned, so a throw above keeps the old image and
    // its sizes together. `full` is the unreduced size, not that of `image`.
    image_ = image;
    fullWidth_ = full.width;
    fullHeight_ = full.height;
}

void JpegPictureFile::readHeader(const std::string& path) {
    DibSize size;
    JpegCodec(fileSystem()).readSizeFile(path, &size);
    fullWidth_ = size.width;
    fullHeight_ = size.height;
}

void JpegPictureFile::readHeader(const uint8_t* data, size_t size) {
    DibSize full;
    JpegCodec().readSizeMemory(data, size, &full);
    fullWidth_ = full.width;
    fullHeight_ = full.height;
}

bool JpegPictureFile::rotatePictureFile(int angle) {
    if (!image_ || path().empty()) return false;
    if (!rotateJpegFile(path(), path(), angle, fileSystem())) return false;
    // The file is already turned here. If this load throws, the exception reaches the caller with
    // the new file in place and the old, unturned pixels still held.
    load(path(), requestedWidth_, requestedHeight_);
    return true;
}

void JpegPictureFile::encodeJpeg(const std::string& path, int quality) const {
    // Encoding comes first, so an encoder error leaves the file at `path` as it was.
    std::vector<uint8_t> bytes = encodeJpeg(quality);
    if (!replaceWith(fileSystem(), path, bytes, kJpegCannotWrite))
        throw Exception(kJpegCannotWrite);
}

std::vector<uint8_t> JpegPictureFile::encodeJpeg(int quality) const {
    if (!image_) throw Exception(kJpegUnsupportedBitcount);
    JpegCodec codec;
    codec.setQuality(quality);
    return codec.encodeBytes(*image_);
}

void JpegPictureFile::save(const std::string& path, const std::string& metadataSource,
                           int quality) {
    saveJpegKeepingMetadata(path, metadataSource, quality);
}

void JpegPictureFile::saveJpegKeepingMetadata(const std::string& path,
                                              const std::string& metadataSource,
                                              int quality) const {
    if (!image_) throw Exception(kJpegUnsupportedBitcount);
    // The bytes are whole before the file is touched, so `path` may be the
    // source itself.
    const std::vector<uint8_t> out =
        encodeKeepingMarkers(*image_, quality, metadataSource, fileSystem());
    if (!replaceWith(fileSystem(), path, out, kJpegCannotWrite)) throw Exception(kJpegCannotWrite);
}

bool JpegPictureFile::readPictureMetadata(int64_t* date, std::string* xmp) {
    JpegSegmentIndex index;
    index.build(path(), fileSystem());
    if (date) *date = index.hasExif() ? index.exifDateTime() : 0;
    if (xmp) {
        xmp->clear();
        for (int i = 0; i < index.segmentCount(); ++i) {
            if (!isXmpSegment(index, i)) continue;
            const JpegSegment& s = index.segmentAt(i);
            // A segment that matched the URI but ends at or before the zero byte has no text;
            // `xmp` then stays empty, and the search still ends at this first match.
            if (s.size > kXmpSignatureSize) {
                const char* text = reinterpret_cast<const char*>(index.data() + s.offset);
                xmp->assign(text + kXmpSignatureSize, s.size - kXmpSignatureSize);
            }
            break;
        }
    }
    return true;
}

bool JpegPictureFile::setXmpPacket(const char* text, int64_t length) {
    // A negative length means zero-terminated text, with null counting as empty. An explicit
    // length is taken as given, zero bytes included.
    size_t size = length < 0 ? (text ? std::strlen(text) : 0) : static_cast<size_t>(length);
    if (size > kMaxXmpSize) return false;  // the segment length is a 16-bit field
    // The times are taken before the read, which may move the access time.
    FileInfo before;
    std::vector<uint8_t> bytes;
    if (path().empty() || fileSystem().stat(path(), &before) != 0 ||
        fileSystem().readFile(path(), &bytes, JpegCodec::kMaxFileBytes) != 0)
        return false;
    // A file that does not decode now is left as it is: rewritten, it would
    // only look mended, and its bytes may still be recovered by other means.
    if (!JpegDecompressor::decodesWhole(bytes.data(), bytes.size(), JpegCodec::kMaxPixels))
        return false;
    JpegSegmentIndex index;
    // An indexing error becomes a false return, like the other failures here, and nothing has been
    // written yet.
    try {
        index.build(bytes.data(), bytes.size());
    } catch (const Exception&) {
        return false;
    }
    // A file that could not be indexed would be replaced by a stub: keep it.
    if (index.empty()) return false;

    // The start-of-image marker is written by hand, because the loop below copies only the indexed
    // segments.
    std::vector<uint8_t> out = {0xFF, 0xD8};
    out.reserve(bytes.size() + size + 4 + kXmpSignatureSize);
    auto append = [&out](const void* from, size_t n) {
        const auto* p = static_cast<const uint8_t*>(from);
        out.insert(out.end(), p, p + n);
    };
    // For an empty text the packet counts as written already, so the loop just drops the old ones.
    bool xmpWritten = size == 0;
    for (int i = 0; i < index.segmentCount(); ++i) {
        // Skipped before the insertion test, so an old packet in first place does not count as the
        // first segment; the new one follows the first segment that is kept.
        if (isXmpSegment(index, i)) continue;
        const uint8_t* segment;
        size_t n;
        index.segment(i, &segment, &n, true);
        append(segment, n);
        if (!xmpWritten) {
            // The length field counts its own two bytes but not the marker, high byte first. A
            // 1000-byte text gives 2 + 29 + 1000 = 1031, stored as 04 07; the largest allowed
            // text, 65504, gives exactly 65535.
            size_t segmentLength = 2 + kXmpSignatureSize + size;
            uint8_t header[4] = {0xFF, kApp1, uint8_t(segmentLength >> 8), uint8_t(segmentLength)};
            append(header, sizeof header);
            append(kXmpSignature, kXmpSignatureSize);
            append(text, size);
            xmpWritten = true;
        }
    }
    index.close();
    FileSystem::ReplaceOptions options;
    // Puts the times taken at the start on the new file, so a metadata change does not make the
    // picture look modified.
    options.times = &before;
    return fileSystem().replaceFile(path(), asText(out), options) == 0;
}

}  // namespace lh
