#pragma once

#include "acquire/PictureFile.h"

namespace lh {

// A JPEG picture file. Its metadata (EXIF date, XMP packet) is read and
// written straight from the marker segments, without decoding.
class JpegPictureFile : public PictureFile {
public:
    explicit JpegPictureFile(std::string path = std::string());

    bool rotatesLosslessly() const override { return true; }
    const char* mimeType() const override { return "image/jpeg"; }

    // The EXIF DateTime as local time (0 without one) and the first XMP
    // packet (empty without one). Always true; throws
    // Exception("Cannot load JPEG file") for a file that has no scan.
    bool readPictureMetadata(int64_t* date, std::string* xmp) override;
    // Rewrites the file at once with `text` as its only XMP packet, directly
    // after its first segment; an empty text removes every XMP packet. The
    // file keeps its access and modification times. False, leaving the file
    // untouched, when it cannot be read or written, or when the packet does
    // not fit one segment (over 65,504 bytes).
    bool setXmpPacket(const char* text, int64_t length) override;

    // The XMP signature: the namespace URI and its zero byte.
    static constexpr size_t kXmpSignatureSize = 29;
    static const char kXmpSignature[kXmpSignatureSize + 1];
    static constexpr size_t kMaxXmpSize = 65535 - 2 - kXmpSignatureSize;
};

}  // namespace lh
