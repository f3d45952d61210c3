#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "acquire/PictureFile.h"
#include "core/Counted.h"
#include "imaging/Dib.h"

namespace lh {

// A JPEG picture file. Pixels are 24-bit BGR (32-bit BGRA, colours
// multiplied by alpha, for four-component files), top-down, rows padded to 4
// bytes. Its metadata (EXIF date, XMP packet) is read and written straight
// from the marker segments, without decoding.
class JpegPictureFile : public PictureFile {
public:
    // Owns its pixels once loaded; nothing is read.
    explicit JpegPictureFile(std::string path = std::string());
    // Over a caller's pixel buffer in `format` (24 or 32 bits, top-down, rows
    // padded to 4 bytes). With `owns` the picture frees it with std::free, so
    // it must come from std::malloc or BufferDib::allocatePixels; otherwise it
    // must outlive the picture.
    JpegPictureFile(uint8_t* pixels, const BitmapInfo& format, bool owns);
    // Holding an image such as the DibSection of scaledCopy.
    explicit JpegPictureFile(RefPtr<Dib> image);
    // A new 24-bit padded copy of the view's pixels.
    explicit JpegPictureFile(const PixelView& view);

    void imageSize(int32_t* width, int32_t* height) const override;
    void loadedSize(int32_t* width, int32_t* height) const override;
    void requestedSize(int32_t* width, int32_t* height) const override;
    // Turns the file losslessly in place (see rotateJpegFile) and loads it again. False when no
    // pixels are loaded, the picture has no file, or the turn failed. Throws Error "Angle not
    // supported" for angles other than 90, 180 and 270, and Exception "Cannot open destination
    // file" when no file can be made beside the picture.
    bool rotatePictureFile(int angle) override;
    bool rotatesLosslessly() const override { return true; }
    // saveJpegKeepingMetadata.
    void save(const std::string& path, const std::string& metadataSource, int quality) override;
    // Decodes the file, at 1/2, 1/4 or 1/8 size inside the decoder when a
    // target (a side above 0) is that much smaller. Throws Exception "Cannot
    // read JPEG header", "Unsupported number of channels", "Cannot allocate
    // memory for JPEG\n" or "Cannot read JPEG data from file\n" (damaged or
    // truncated data); the earlier pixels stay then.
    void load(const std::string& path, int32_t targetWidth, int32_t targetHeight) override;
    // The same from memory; the picture's path becomes empty.
    void load(const uint8_t* data, size_t size, int32_t targetWidth, int32_t targetHeight);
    // Reads the header only: imageSize. Throws Exception "Cannot read JPEG header".
    void readHeader(const std::string& path);
    void readHeader(const uint8_t* data, size_t size);
    PictureDibInfo dibInfo() const override;
    const char* mimeType() const override { return "image/jpeg"; }

    // The decoder's reduction (1, 2, 4 or 8) for a fit ratio: the largest
    // whose result is still at least the target.
    static int32_t reductionForRatio(double ratio);

    // Encodes the pixels at `quality` (colour sampled 2 x 2) into a file,
    // replaced only once the whole image is encoded, or into memory. Throws
    // Exception "Unsupported bitcount" (no pixels, or not 24 or 32 bits;
    // nothing written) or "Cannot write JPEG data to file\n".
    void encodeJpeg(const std::string& path, int quality) const;
    std::vector<uint8_t> encodeJpeg(int quality) const;
    // Encodes into `path` keeping the metadata of `metadataSource` (empty:
    // none), as encodeKeepingMarkers splices it: its APP1 (EXIF, XMP), APP2
    // colour profile, APP13 and comment segments replace the encoder's own
    // application segments. Without such segments the pixels are encoded
    // plainly. The file is written only once everything is ready,
    // so `path` may be the source itself. Throws the errors of encodeJpeg, and
    // Exception "Cannot load JPEG file" for a damaged source.
    void saveJpegKeepingMetadata(const std::string& path, const std::string& metadataSource,
                                 int quality) const;

    // The EXIF DateTime as local time (0 without one) and the first XMP
    // packet (empty without one). Always true; throws
    // Exception("Cannot load JPEG file") for a file that has no scan.
    bool readPictureMetadata(int64_t* date, std::string* xmp) override;
    // Rewrites the file at once with `text` as its only XMP packet, directly
    // after its first segment; an empty text removes every XMP packet. The
    // file keeps its access and modification times. False, leaving the file
    // untouched, when it cannot be read or written, when it does not decode
    // whole as a JPEG, or when the packet does not fit one segment (over
    // 65,504 bytes).
    bool setXmpPacket(const char* text, int64_t length) override;

    // The XMP signature: the namespace URI and its zero byte.
    static constexpr size_t kXmpSignatureSize = 29;
    static const char kXmpSignature[kXmpSignatureSize + 1];
    static constexpr size_t kMaxXmpSize = 65535 - 2 - kXmpSignatureSize;

private:
    void decode(const uint8_t* data, size_t size, int32_t targetWidth, int32_t targetHeight);

    RefPtr<Dib> image_;  // the loaded pixels, however they are owned
    int32_t fullWidth_ = 0;
    int32_t fullHeight_ = 0;
    int32_t requestedWidth_ = 0;
    int32_t requestedHeight_ = 0;
};

// Turns the JPEG file `source` clockwise by `angle` degrees without decoding
// it and writes the result to `destination` (created, or replaced whole
// through FileSystem::replaceFile; it may be `source` itself). Every marker
// is kept; partial edge blocks are trimmed. False, with `destination` not
// touched, when the source is not a JPEG or is damaged, when the turned
// picture does not decode whole, or when writing fails. Throws Error "Angle
// not supported" for angles other than 90, 180 and 270, Exception "Cannot
// read src file" and "Cannot open destination file" (no file can be made
// beside the destination).
bool rotateJpegFile(const std::string& source, const std::string& destination, int angle,
                    FileSystem& fileSystem = FileSystem::standard());

}  // namespace lh
