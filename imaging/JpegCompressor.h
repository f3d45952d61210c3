#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "imaging/JpegDecompressor.h"

namespace lh {

// The libjpeg compressor of the whole system: whole images from caller-owned
// rows into JPEG bytes in memory, at a quality, with luminance sampled at
// full size and colour at half size both ways (2 x 2) unless told otherwise,
// plus any markers the caller adds. Like the decompressor it knows nothing of
// images or files.
//
// Failures are answers: compress returns false and message() says why.
// Not thread-safe: use one object per thread.
class JpegCompressor {
public:
    // What the rows hold and how it is stored.
    enum class Input {
        kBgr,       // 3 bytes blue, green, red; stored as YCbCr
        kRgb,       // 3 bytes red, green, blue; stored as YCbCr
        kGrey,      // 1 byte; stored as one grey component
        kYccAlpha,  // 4 bytes Y, Cb, Cr, a fourth channel, stored as they are:
                    // four components without colour markers
    };

    JpegCompressor();
    ~JpegCompressor();
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    // 1..100, 90 at first.
    void setQuality(int quality) { quality_ = quality; }
    int quality() const { return quality_; }

    // How many luminance samples one colour sample covers across and down,
    // each 1 or 2 (others are taken as 2): 2 x 2 at first, 1 x 1 keeps the
    // colour at full size.
    void setChromaSampling(int horizontal, int vertical);
    int chromaHorizontal() const { return chromaH_; }
    int chromaVertical() const { return chromaV_; }

    // Markers written after the start of the image, in this order.
    void setMarkers(std::vector<JpegMarker> markers) { markers_ = std::move(markers); }

    // Compresses width x height pixels, row r at rows + r * stride, into a
    // buffer of its own (bytes()). False when libjpeg fails.
    bool compress(const uint8_t* rows, ptrdiff_t stride, int width, int height, Input input);
    // The same into the caller's buffer of `capacity` bytes. False, with
    // tooSmall() set, when the result does not fit; nothing beyond
    // `capacity` is written.
    bool compressInto(const uint8_t* rows, ptrdiff_t stride, int width, int height, Input input,
                      uint8_t* buffer, size_t capacity);

    // The bytes of the last successful compress; size() counts them for both forms.
    const std::vector<uint8_t>& bytes() const { return output_; }
    std::vector<uint8_t> takeBytes() { return std::move(output_); }
    size_t size() const { return written_; }
    bool tooSmall() const { return tooSmall_; }
    const std::string& message() const { return message_; }

private:
    struct ErrorManager {
        jpeg_error_mgr base;
        jmp_buf jump;
        JpegCompressor* owner;
    };
    struct Destination {
        jpeg_destination_mgr base;
        JpegCompressor* owner;
    };
    static void onError(j_common_ptr info);
    static void onMessage(j_common_ptr info, int level);
    static void initDestination(j_compress_ptr info);
    static boolean emptyOutput(j_compress_ptr info);
    static void termDestination(j_compress_ptr info);
    bool run(const uint8_t* rows, ptrdiff_t stride, int width, int height, Input input);

    jpeg_compress_struct info_{};
    ErrorManager error_{};
    Destination destination_{};
    int quality_ = 90;
    int chromaH_ = 2;
    int chromaV_ = 2;
    std::vector<JpegMarker> markers_;
    std::vector<uint8_t> output_;
    uint8_t* fixed_ = nullptr;
    size_t capacity_ = 0;
    size_t written_ = 0;
    bool tooSmall_ = false;
    std::string message_;
    std::vector<JSAMPROW> rowPointers_;
};

}  // namespace lh
