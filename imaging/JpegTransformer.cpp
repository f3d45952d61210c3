#include "imaging/JpegTransformer.h"

#include <new>

#include <turbojpeg.h>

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
    return Result::kDone;
}

}  // namespace lh
