#include "imaging/JpegTransformer.h"

#include <cstdint>
#include <new>

#include <turbojpeg.h>

#include "imaging/JpegDecompressor.h"

namespace lh {

JpegTransformer::JpegTransformer() : handle_(tjInitTransform()) {
    if (!handle_) throw std::bad_alloc();
}

JpegTransformer::~JpegTransformer() {
    tjDestroy(static_cast<tjhandle>(handle_));
}

JpegTransformer::Result JpegTransformer::rotate(const uint8_t* data, size_t length, int angle,
                                                std::vector<uint8_t>* out) {
    out->clear();
    message_.clear();
    tjtransform transform{};
    switch (angle) {
        case 90:
            transform.op = TJXOP_ROT90;
            break;
        case 180:
            transform.op = TJXOP_ROT180;
            break;
        case 270:
            transform.op = TJXOP_ROT270;
            break;
        default:
            message_ = "Angle not supported";
            return Result::kBadAngle;
    }
    // TurboJPEG reads every coefficient of the picture with no limit of its
    // own: a file a decode would refuse as too costly is refused here too.
    JpegDecompressor header;
    if (!header.readHeader(data, length) || !header.withinLimits(data, length)) {
        message_ = header.message();
        return Result::kFailed;
    }
    // Markers are copied unless TJXOPT_COPYNONE is given.
    transform.options = TJXOPT_TRIM;
    unsigned char* result = nullptr;
    unsigned long resultSize = 0;
    const int rc =
        tjTransform(static_cast<tjhandle>(handle_), data, static_cast<unsigned long>(length), 1,
                    &result, &resultSize, &transform, TJFLAG_STOPONWARNING);
    if (rc != 0) {
        message_ = tjGetErrorStr2(static_cast<tjhandle>(handle_));
        tjFree(result);
        return Result::kFailed;
    }
    try {
        out->assign(result, result + resultSize);
    } catch (const std::bad_alloc&) {
        tjFree(result);
        throw;
    }
    tjFree(result);

    const bool across = angle != 180;
    if (!isWholeTurn(out->data(), out->size(), across ? header.height() : header.width(),
                     across ? header.width() : header.height())) {
        out->clear();
        message_ = "The turned picture does not decode";
        return Result::kFailed;
    }
    return Result::kDone;
}

bool JpegTransformer::isWholeTurn(const uint8_t* turned, size_t length, int width, int height) {
    JpegDecompressor reader;
    if (!reader.readHeader(turned, length)) return false;
    // Trimming drops at most one partial block row or column.
    constexpr int kLargestBlock = 16;
    if (reader.width() <= 0 || reader.height() <= 0 || reader.width() > width ||
        reader.height() > height || width - reader.width() >= kLargestBlock ||
        height - reader.height() >= kLargestBlock)
        return false;
    // The source decoded within this bound; the turn holds as many pixels.
    return JpegDecompressor::decodesWhole(turned, length, int64_t{width} * height);
}

}  // namespace lh
