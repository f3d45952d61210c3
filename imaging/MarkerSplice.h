#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace lh {

class Dib;

// Encodes `image` at `quality` with a codec of its own (so no shared codec's
// quality changes) and answers JPEG bytes that carry the metadata of the JPEG
// file `markerSource`: its EXIF segment in place of the encoder's JFIF
// segment, then its other APP1 segments (XMP), its APP2 "ICC_PROFILE"
// segments, its APP13 segments and its comments, each kind in file order.
// The EXIF block goes across as it is (orientation, sizes and thumbnail
// included). The colour keeps the source's sampling (a photo stored with
// colour at full size is not halved), 2 x 2 when the source shows none. An
// empty `markerSource` gives the plain encode. The source is read through
// `fileSystem`; nothing is written.
//
// Throws the codec's Exception kJpegUnsupportedBitcount or kJpegCannotWrite,
// and Exception "Cannot load JPEG file" when the source cannot be read or is
// damaged. Safe on any thread; the source file is only read.
std::vector<uint8_t> encodeKeepingMarkers(Dib& image, int32_t quality,
                                          const std::string& markerSource,
                                          FileSystem& fileSystem = FileSystem::standard());

}  // namespace lh
