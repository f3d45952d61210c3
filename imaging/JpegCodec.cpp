/*
 * Decodes JPEG bytes into images, encodes images back, and turns a JPEG file without re-encoding
 * it through an image. The decoding calls read the header first, settle on a reduction of 1, 2, 4
 * or 8 from the full size, and meet in decodeRead, which allocates, decodes and wraps the pixels.
 * They clear fullSize on entry and fill it last, so a failed decode leaves it zero. The encoding
 * calls pass through prepare, which picks the pixel layout, and setUp, which hands the codec's
 * quality and chroma settings to a fresh compressor.
 */
#include "imaging/JpegCodec.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/Exception.h"
#include "imaging/BufferDib.h"
#include "imaging/EditingOp.h"
#include "imaging/FitFactor.h"
#include "imaging/JpegCompressor.h"
#include "imaging/JpegDecompressor.h"
#include "imaging/JpegTransformer.h"
#include "imaging/JpegWorkMemory.h"
#include "imaging/RotateOp.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"

namespace lh {
namespace {

// Needed because the colour formulas overshoot a byte: Y 255 with Cr 255 gives red 255 + 1.402 *
// 127, about 433, which must become 255 and not wrap.
uint8_t clampByte(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// JFIF's full-range YCbCr, in 16.16 fixed point.
constexpr int kHalf = 1 << 15;
// Adding 0.5 rounds correctly for positive values only, so the formulas below subtract fix(c) and
// never call fix(-c). For example fix(1.402) is 91881.
constexpr int fix(double v) {
    return static_cast<int>(v * 65536 + 0.5);
}

// Four stored components Y, Cb, Cr, a become blue, green, red multiplied by
// a, and a, in place.
void yccAlphaToPremultipliedBgra(uint8_t* rows, ptrdiff_t stride, int width, int height) {
    for (int y = 0; y < height; ++y) {
        uint8_t* p = rows + y * stride;
        for (int x = 0; x < width; ++x, p += 4) {
            // Luma is scaled to 16.16 so that it adds directly to the chroma products; with Cb and
            // Cr at 128 both chroma terms vanish and all three colours equal Y.
            const int lum = p[0] << 16;
            const int cb = p[1] - 128;
            const int cr = p[2] - 128;
            const int a = p[3];
            const int r = clampByte((lum + fix(1.402) * cr + kHalf) >> 16);
            const int g = clampByte((lum - fix(0.34414) * cb - fix(0.71414) * cr + kHalf) >> 16);
            const int b = clampByte((lum + fix(1.772) * cb + kHalf) >> 16);
            // Multiplies and divides by 256 with a shift: 200 at a 128 gives 25601 >> 8 = 100. The
            // result never exceeds a, as premultiplied pixels require. All four stored bytes were
            // read into locals above, so overwriting them here is fine.
            p[0] = static_cast<uint8_t>((b * a + 1) >> 8);
            p[1] = static_cast<uint8_t>((g * a + 1) >> 8);
            p[2] = static_cast<uint8_t>((r * a + 1) >> 8);
            p[3] = static_cast<uint8_t>(a);
        }
    }
}

// Blue, green, red, a become Y, Cb, Cr, a, into a packed copy.
std::vector<uint8_t> bgraToYccAlpha(const uint8_t* rows, ptrdiff_t stride, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * 4 * static_cast<size_t>(height));
    uint8_t* q = out.data();
    for (int y = 0; y < height; ++y) {
        const uint8_t* p = rows + y * stride;
        for (int x = 0; x < width; ++x, p += 4, q += 4) {
            const int b = p[0], g = p[1], r = p[2];
            // The three rounded weights, 19595, 38470 and 7471, add up to exactly 65536, so white
            // gives Y 255 and any grey keeps its value. Changing one weight alone would break
            // that.
            q[0] = clampByte((fix(0.299) * r + fix(0.587) * g + fix(0.114) * b + kHalf) >> 16);
            // The weights cancel for greys, giving exactly 128. The clamp matters at the top end:
            // pure blue 255 gives 128 + 128 = 256, which is stored as 255.
            q[1] = clampByte(((-fix(0.16874) * r - fix(0.33126) * g + fix(0.5) * b + kHalf) >> 16) +
                             128);
            q[2] = clampByte(((fix(0.5) * r - fix(0.41869) * g - fix(0.08131) * b + kHalf) >> 16) +
                             128);
            q[3] = p[3];
        }
    }
    return out;
}

// The kind follows from the component count alone; nothing else in the file is consulted.
uint8_t colorKindFor(int channels) {
    switch (channels) {
        case 1:
            return JpegInfo::kGrey;
        case 3:
            return JpegInfo::kYCbCr;
        case 4:
            return JpegInfo::kYCbCrA;
        default:
            return JpegInfo::kOther;
    }
}

void readHeaderOrThrow(JpegDecompressor& reader, const uint8_t* bytes, size_t length) {
    if (!reader.readHeader(bytes, length)) throw Exception(kJpegCannotReadHeader);
}

std::vector<uint8_t> readFileOrThrow(const FileSystem& fileSystem, const std::string& path,
                                     const char* message) {
    std::vector<uint8_t> bytes;
    if (fileSystem.readFile(path, &bytes, JpegCodec::kMaxFileBytes) != 0) throw Exception(message);
    return bytes;
}

// What the compressor is fed. For 24-bit images rows points into the image, which must therefore
// outlive this struct; for 32-bit images it points into converted. Moving the struct keeps that
// pointer good because the vector's storage moves along, but a copy would still point into the
// first one's storage.
struct Encoded {
    JpegCompressor::Input input;
    const uint8_t* rows;
    ptrdiff_t stride;
    int width;
    int height;
    std::vector<uint8_t> converted;  // four-channel images only
};

// The encoder's view of an image; throws kJpegUnsupportedBitcount before
// anything is written.
Encoded prepare(Dib& image) {
    const BitmapInfoHeader* h = image.header();
    const DibSize size = image.size();
    if (h->biBitCount == 24) {
        return {JpegCompressor::Input::kBgr,
                image.bits(),
                static_cast<ptrdiff_t>(Dib::rowStride(size.width, 3)),
                size.width,
                size.height,
                {}};
    }
    if (h->biBitCount == 32) {
        // The converted copy has no row padding, so its stride is exactly width * 4, whatever the
        // stride of the image it came from.
        Encoded e{JpegCompressor::Input::kYccAlpha,
                  nullptr,
                  size.width * ptrdiff_t{4},
                  size.width,
                  size.height,
                  {}};
        e.converted =
            bgraToYccAlpha(image.bits(), Dib::rowStride(size.width, 4), size.width, size.height);
        // Set only after converted is filled, since the assignment replaces the vector's storage.
        e.rows = e.converted.data();
        return e;
    }
    throw Exception(kJpegUnsupportedBitcount);
}

}  // namespace

int32_t JpegCodec::reductionFor(int32_t width, int32_t height, int32_t heightLimit,
                                int32_t widthLimit) {
    if (heightLimit <= 0 && widthLimit <= 0) return 1;
    // The limits arrive height first, but fitFactor takes width first, hence the swapped order
    // here.
    const double f = fitFactor(width, height, widthLimit, heightLimit, false);
    // Picks the strongest reduction that does not go below the fitted size, leaving the remaining
    // scaling to the caller. For 4000 x 3000 within 800 x 800 the factor is 0.2001, so the
    // reduction is 4 and the decoded image is 1000 x 750.
    if (f <= 0.125) return 8;
    if (f <= 0.25) return 4;
    if (f <= 0.5) return 2;
    return 1;
}

RefPtr<Dib> JpegCodec::decodeFile(const std::string& path, DibSize* fullSize, int32_t heightLimit,
                                  int32_t widthLimit) {
    *fullSize = {};
    const std::vector<uint8_t> bytes = readFileOrThrow(*fileSystem_, path, kJpegCannotReadHeader);
    return decodeMemory(bytes.data(), bytes.size(), fullSize, heightLimit, widthLimit);
}

RefPtr<Dib> JpegCodec::decodeFile(const std::string& path, DibSize* fullSize, int32_t heightLimit,
                                  int32_t widthLimit, JpegWorkMemory& memory) {
    *fullSize = {};
    // The file is read into the caller's work memory, and the reader works from the same object,
    // so one JpegWorkMemory serves one decode at a time. The previous contents of fileBytes are
    // given up here.
    std::vector<uint8_t>& bytes = memory.fileBytes();
    if (fileSystem_->readFile(path, &bytes, kMaxFileBytes) != 0)
        throw Exception(kJpegCannotReadHeader);
    JpegDecompressor reader(&memory);
    readHeaderOrThrow(reader, bytes.data(), bytes.size());
    return decodeRead(
        reader, reductionFor(reader.width(), reader.height(), heightLimit, widthLimit), fullSize);
}

RefPtr<Dib> JpegCodec::decodeFileReaching(const std::string& path, DibSize* fullSize,
                                          const std::function<DibSize(DibSize)>& wanted) {
    *fullSize = {};
    const std::vector<uint8_t> bytes = readFileOrThrow(*fileSystem_, path, kJpegCannotReadHeader);
    JpegDecompressor reader;
    readHeaderOrThrow(reader, bytes.data(), bytes.size());
    // The caller's function sees the full size from the header and answers with the size it needs,
    // so the file is read only once.
    const DibSize want = wanted(DibSize{reader.width(), reader.height()});
    return decodeRead(reader,
                      reductionReaching(reader.width(), reader.height(), want.width, want.height),
                      fullSize);
}

int32_t JpegCodec::reductionReaching(int32_t width, int32_t height, int32_t wantedWidth,
                                     int32_t wantedHeight) {
    // Strongest first, so the first that still covers both wanted sides wins. For 4000 x 3000 and
    // a wanted 900 x 600, reduction 8 gives a width of 500 and fails, while 4 gives 1000 x 750 and
    // is taken. A wanted size larger than the image falls through to 1.
    for (int32_t reduction : {8, 4, 2})
        if (JpegDecompressor::scaledSide(width, reduction) >= wantedWidth &&
            JpegDecompressor::scaledSide(height, reduction) >= wantedHeight)
            return reduction;
    return 1;
}

RefPtr<Dib> JpegCodec::decodeMemory(const uint8_t* bytes, size_t length, DibSize* fullSize,
                                    int32_t heightLimit, int32_t widthLimit) {
    *fullSize = {};
    JpegDecompressor reader;
    readHeaderOrThrow(reader, bytes, length);
    return decodeRead(
        reader, reductionFor(reader.width(), reader.height(), heightLimit, widthLimit), fullSize);
}

RefPtr<Dib> JpegCodec::decodeMemoryReduced(const uint8_t* bytes, size_t length, int32_t reduction,
                                           DibSize* fullSize) {
    *fullSize = {};
    JpegDecompressor reader;
    readHeaderOrThrow(reader, bytes, length);
    return decodeRead(reader, reduction, fullSize);
}

RefPtr<Dib> JpegCodec::decodeRead(JpegDecompressor& reader, int32_t reduction, DibSize* fullSize) {
    const int width = reader.width();
    const int height = reader.height();
    const int components = reader.components();
    if (components != 1 && components != 3 && components != 4)
        throw Exception(kJpegUnsupportedChannels);
    // Grey files are widened to 24 bits, so the image that comes out has either 3 or 4 bytes per
    // pixel.
    const int channels = components == 4 ? 4 : 3;

    // Multiplied in 64 bits because 50000 x 50000 already overflows 32. The limit applies to the
    // full size, so a strong reduction does not let a larger photo through.
    if (int64_t{width} * height > kMaxPixels) throw Exception(kJpegCannotAllocate);
    const int w = JpegDecompressor::scaledSide(width, reduction);
    const int h = JpegDecompressor::scaledSide(height, reduction);
    const int64_t stride = Dib::rowStride(w, channels);
    BufferDib::PixelMemory pixels;
    try {
        // The failure is rethrown with the codec's own message. From here on pixels owns the
        // memory, so the throws below release it.
        pixels = BufferDib::allocatePixels(stride * h);
    } catch (const Exception&) {
        throw Exception(kJpegCannotAllocate);
    }

    // Four-component data is fetched unconverted, because the colour conversion and the
    // multiplication by a are done afterwards, in place, on the reduced w x h area.
    const JpegDecompressor::Output output =
        channels == 4 ? JpegDecompressor::Output::kComponents : JpegDecompressor::Output::kBgr;
    if (!reader.decode(reduction, output, pixels.get(), static_cast<ptrdiff_t>(stride)))
        throw Exception(kJpegCannotReadData);
    if (channels == 4) yccAlphaToPremultipliedBgra(pixels.get(), stride, w, h);

    BitmapInfo format{};
    format.bmiHeader.biSize = sizeof(BitmapInfoHeader);
    format.bmiHeader.biWidth = w;
    // A negative height marks the rows as top-down, the order in which they are decoded.
    format.bmiHeader.biHeight = -h;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = static_cast<uint16_t>(channels * 8);
    format.bmiHeader.biCompression = kBiRgb;
    RefPtr<Dib> image(new BufferDib(&format, std::move(pixels)));
    *fullSize = {width, height};
    return image;
}

void JpegCodec::readSizeFile(const std::string& path, DibSize* size) {
    const std::vector<uint8_t> bytes = readFileOrThrow(*fileSystem_, path, kJpegCannotReadHeader);
    readSizeMemory(bytes.data(), bytes.size(), size);
}

// Unlike the decoding calls, this leaves size untouched when the header cannot be read.
void JpegCodec::readSizeMemory(const uint8_t* bytes, size_t length, DibSize* size) {
    JpegDecompressor reader;
    readHeaderOrThrow(reader, bytes, length);
    *size = {reader.width(), reader.height()};
}

JpegInfo JpegCodec::readInfo(const std::string& path) {
    const std::vector<uint8_t> bytes = readFileOrThrow(*fileSystem_, path, kJpegCannotReadHeader);
    JpegDecompressor reader;
    readHeaderOrThrow(reader, bytes.data(), bytes.size());
    JpegInfo info;
    info.width = reader.width();
    info.height = reader.height();
    info.channels = reader.components();
    info.colorKind = colorKindFor(info.channels);
    // This is the codec's current encoding setting, not something measured from the file.
    info.quality = quality_;
    return info;
}

void JpegCodec::setUp(JpegCompressor& writer) const {
    writer.setQuality(quality_);
    writer.setChromaSampling(chromaH_, chromaV_);
}

int32_t JpegCodec::encodeFile(Dib& image, const std::string& path) {
    Encoded e = prepare(image);
    JpegCompressor writer;
    setUp(writer);
    // The whole JPEG is built in memory before the file is touched, so a failed compression leaves
    // an existing file alone. The size check keeps the returned byte count within int32_t.
    if (!writer.compress(e.rows, e.stride, e.width, e.height, e.input) || writer.size() > INT32_MAX)
        throw Exception(kJpegCannotWrite);
    FileSystem::ReplaceOptions options;
    options.mode = 0666;
    const std::vector<uint8_t>& bytes = writer.bytes();
    if (fileSystem_->replaceFile(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            options) != 0)
        throw Exception(kJpegCannotWrite);
    return static_cast<int32_t>(writer.size());
}

std::vector<uint8_t> JpegCodec::encodeBytes(Dib& image) {
    Encoded e = prepare(image);
    JpegCompressor writer;
    setUp(writer);
    if (!writer.compress(e.rows, e.stride, e.width, e.height, e.input))
        throw Exception(kJpegCannotWrite);
    return writer.takeBytes();
}

int32_t JpegCodec::encodeMemory(Dib& image, uint8_t* buffer, int32_t length) {
    Encoded e = prepare(image);
    // Comes after prepare, so an unsupported bit depth throws even when there is no room to write
    // to.
    if (length <= 0) return 0;
    JpegCompressor writer;
    setUp(writer);
    if (writer.compressInto(e.rows, e.stride, e.width, e.height, e.input, buffer,
                            static_cast<size_t>(length)))
        return static_cast<int32_t>(writer.size());
    // A buffer that is too small is an ordinary answer, 0, which the caller can tell from a real
    // failure, since that throws.
    if (writer.tooSmall()) return 0;
    throw Exception(kJpegCannotWrite);
}

bool JpegCodec::canTransformLosslessly(const EditingOp* op) const {
    return op && op->kind() == EditingOp::kRotate;
}

bool JpegCodec::transformLossless(const std::string& path, const EditingOp* op) {
    // The times are taken before the read, which may move the access time.
    std::vector<uint8_t> bytes;
    FileInfo original;
    if (fileSystem_->stat(path, &original) != 0 || !original.isFile() ||
        fileSystem_->readFile(path, &bytes, kMaxFileBytes) != 0)
        throw Exception(kJpegCannotReadSource);

    const auto* rotate = dynamic_cast<const RotateOp*>(op);
    // An operation that is null or not a rotation becomes angle 0, and the transformer's result
    // decides what happens.
    const int angle = rotate && rotate->kind() == EditingOp::kRotate ? rotate->angle() : 0;
    std::vector<uint8_t> turned;
    JpegTransformer transformer;
    const JpegTransformer::Result result =
        transformer.rotate(bytes.data(), bytes.size(), angle, &turned);
    // An unsupported angle throws, while the other unsuccessful results return false with the file
    // unchanged.
    if (result == JpegTransformer::Result::kBadAngle) throw Error(kJpegAngleNotSupported);
    // The transformer has decoded the turned bytes as a check: a result that
    // would not show whole never replaces the photo.
    if (result != JpegTransformer::Result::kDone) return false;

    // The turned photo keeps the original's permissions and times.
    FileSystem::ReplaceOptions options;
    options.times = &original;
    bool opened = false;
    const int error = fileSystem_->replaceFile(
        path,
        [&](int fd) {
            // Records that the writer was reached. An error without it means the destination could
            // not be opened, which throws; an error after it returns false.
            opened = true;
            return FileSystem::writeAll(fd, turned.data(), turned.size());
        },
        options);
    if (error != 0 && !opened) throw Exception(kJpegCannotOpenDestination);
    return error == 0;
}

}  // namespace lh
