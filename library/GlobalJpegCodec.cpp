/*
 * Creates the codec on the first call and returns that same object afterwards.
 */
#include "library/GlobalJpegCodec.h"

#include "imaging/JpegCodec.h"

namespace lh {

JpegCodec& globalJpegCodec() {
    static JpegCodec codec;
    return codec;
}

}  // namespace lh
