/*
 * Compares images byte for byte and does the size arithmetic that allocation and walking share, in
 * 64 bits so that an oversized image is caught before its size is narrowed.
 */
#include "imaging/Dib.h"

#include <climits>
#include <cstring>

#include "core/Exception.h"

namespace lh {

bool Dib::equals(const Dib& other) const {
    if (!(size() == other.size())) return false;
    int32_t bytes = byteSize();
    if (bytes != other.byteSize()) return false;
    return bytes == 0 || std::memcmp(bits(), other.bits(), static_cast<size_t>(bytes)) == 0;
}

bool Dib::apply(EditingOp*) {
    return false;
}

int64_t Dib::rowStride(int64_t width, int32_t bytesPerPixel) {
    // Adding 3 and clearing the low two bits rounds up: 5 pixels of 3 bytes give 15, then 18, then
    // 16.
    return (width * bytesPerPixel + 3) & ~int64_t{3};
}

int32_t Dib::checkedByteSize(int64_t width, int64_t height, int32_t bytesPerPixel) {
    if (width <= 0 || height <= 0) throw Exception(kDibBadSize);
    // Both factors fit 32 bits here, so the product cannot overflow 64.
    if (width > INT32_MAX || height > INT32_MAX) throw Exception(kDibTooLarge);
    int64_t bytes = rowStride(width, bytesPerPixel) * height;
    if (bytes > INT32_MAX) throw Exception(kDibTooLarge);
    return static_cast<int32_t>(bytes);
}

}  // namespace lh
