#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lh {

// Lossless turns of JPEG bytes in memory through the TurboJPEG transform
// interface: the DCT coefficients are rearranged, never decoded to pixels.
// Every marker of the source (comments, application markers, Exif included)
// is copied. Partial edge blocks that cannot be turned losslessly are
// trimmed, so a turned image may lose up to one block row or column (at most
// 15 pixels). When the Exif block is the first marker, libjpeg also writes the
// turned width and height into its pixel-dimension tags.
//
// Not thread-safe: use one object per thread.
class JpegTransformer {
public:
    enum class Result {
        kDone,
        kBadAngle,  // not 90, 180 or 270
        kFailed,    // not a JPEG, damaged, or the library failed: see message()
    };

    JpegTransformer();
    ~JpegTransformer();
    JpegTransformer(const JpegTransformer&) = delete;
    JpegTransformer& operator=(const JpegTransformer&) = delete;

    // Turns `data` clockwise by `angle` degrees into `out`. Any warning of the
    // library (a truncated file, a broken scan) counts as a failure: a turned
    // copy of a damaged picture must not pass for a good one. So does a file
    // whose decode would be refused as too costly (JpegDecompressor::withinLimits).
    // The turned bytes are decoded at 1/8 size before they are answered: a
    // result that does not decode whole at the turned size is a failure too.
    Result rotate(const uint8_t* data, size_t length, int angle, std::vector<uint8_t>* out);

    // Whether `turned` decodes whole as the turn of a picture that comes out
    // `width` x `height` when turned: the same size, or up to one partial
    // block row and column less.
    static bool isWholeTurn(const uint8_t* turned, size_t length, int width, int height);

    const std::string& message() const { return message_; }

private:
    void* handle_ = nullptr;
    std::string message_;
};

}  // namespace lh
