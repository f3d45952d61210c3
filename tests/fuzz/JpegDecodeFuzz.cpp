// JPEG bytes from cameras, cards and downloads: header reads, the reduced
// decode of thumbnails and the library's full decode. A picture that decodes
// has the size its header promised; everything else is a clear refusal.

#include <cstdint>
#include <vector>

#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/Dib.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegDecompressor.h"

using namespace lh;

namespace {

// Decodes are made only up to this many output pixels, which keeps the run
// fast: the cost of the huge pictures a header may declare is bounded by the
// decoder itself and tested apart (JpegDecompressorTest), and smaller ones go
// through the same reading of every scan.
constexpr int64_t kMaxOutputPixels = int64_t{1} << 20;

void decodeWith(JpegCodec& codec, const uint8_t* data, size_t size, DibSize header, int32_t limit) {
    DibSize full;
    try {
        RefPtr<Dib> image = codec.decodeMemory(data, size, &full, limit, limit);
        fuzz::check(full.width == header.width && full.height == header.height,
                    "the full size is the header's");
        const int32_t reduction = JpegCodec::reductionFor(full.width, full.height, limit, limit);
        const DibSize got = image->size();
        fuzz::check(got.width == JpegDecompressor::scaledSide(full.width, reduction) &&
                        got.height == JpegDecompressor::scaledSide(full.height, reduction),
                    "the picture has the reduced size");
    } catch (const Throwable&) {
        fuzz::check(full.width == 0 && full.height == 0, "a failed decode reports no size");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JpegCodec codec;
    DibSize header;
    try {
        codec.readSizeMemory(data, size, &header);
    } catch (const Throwable&) {
        return 0;
    }
    const int32_t thumbnail = JpegCodec::reductionFor(header.width, header.height, 160, 160);
    if (int64_t{JpegDecompressor::scaledSide(header.width, thumbnail)} *
            JpegDecompressor::scaledSide(header.height, thumbnail) <=
        kMaxOutputPixels)
        decodeWith(codec, data, size, header, 160);
    if (int64_t{header.width} * header.height <= kMaxOutputPixels)
        decodeWith(codec, data, size, header, 0);

    // The stored markers, as the image file library reads them.
    JpegDecompressor reader;
    reader.keepMarkers(true);
    if (reader.readHeader(data, size)) {
        size_t bytes = 0;
        for (const JpegMarker& m : reader.markers()) bytes += m.data.size();
        fuzz::check(bytes <= size, "markers hold no more than the input");
        const int side = JpegDecompressor::scaledSide(reader.width(), 8);
        const int rows = JpegDecompressor::scaledSide(reader.height(), 8);
        if (int64_t{side} * rows <= kMaxOutputPixels) {
            const int channels = reader.components();
            std::vector<uint8_t> pixels(size_t(side) * size_t(rows) * size_t(channels));
            reader.decode(8, JpegDecompressor::Output::kComponents, pixels.data(),
                          ptrdiff_t(side) * channels);
        }
    }
    return 0;
}
