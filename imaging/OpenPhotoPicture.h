#pragma once

#include <cstdint>
#include <string>

#include "imaging/DibSize.h"
#include "imaging/Picture.h"

namespace lh {

class JpegCodec;
class JpegWorkMemory;

// Photos above this many pixels open at no more than kLargePhotoShare of
// each side: editing and printing a photo of that size at full size would
// take more memory than the program can count on.
inline constexpr int64_t kLargePhotoPixels = 10485760;
inline constexpr double kLargePhotoShare = 0.49;

// Opens the photo file at `path` as it is shown: `displayed` is the file's
// size turned by the stored `rotation` (0, 90, 180 or 270 degrees clockwise),
// the height limit bounds the displayed height and the width limit the
// displayed width (0 takes the displayed side). Limits whose product exceeds
// kLargePhotoPixels are both scaled by the smaller of kLargePhotoShare and
// what brings the product down to it. The codec decodes at the largest
// reduction that still covers the limits, measured in the file's own
// orientation, and the image is then turned by `rotation`.
//
// Without a rotation the picture is editable exactly when `editable` is set;
// a turned picture is always editable, and its edit history starts after the
// turn. `fileSize` gets the file's own size from the decoder. Null when
// `displayed` is empty or the codec or the turn fails with an Exception; an
// Error passes. Runs on any thread with a codec no other thread is using.
RefPtr<Picture> openPhotoPicture(JpegCodec& codec, const std::string& path, DibSize displayed,
                                 int32_t rotation, int32_t heightLimit, int32_t widthLimit,
                                 bool editable, DibSize* fileSize);

// openPhotoPicture with both limits above 0 (the displayed size is then not
// needed). `memory`, when given, keeps the decoder's memory for the thread's
// next decode.
RefPtr<Picture> openPhotoPictureWithin(JpegCodec& codec, const std::string& path, int32_t rotation,
                                       int32_t heightLimit, int32_t widthLimit, bool editable,
                                       DibSize* fileSize, JpegWorkMemory* memory);

}  // namespace lh
