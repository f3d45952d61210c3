#pragma once

namespace lh {

class JpegCodec;

// The one codec handed to every image source of the run as its provider.
// It keeps no state but the encode quality; user-interface thread only.
JpegCodec& globalJpegCodec();

}  // namespace lh
