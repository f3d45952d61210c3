#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/Dib.h"
#include "imaging/DibSize.h"
#include "imaging/ImageCodec.h"
#include "imaging/JpegInfo.h"
#include "platform/FileSystem.h"

namespace lh {

class JpegCompressor;

class EditingOp;
class JpegDecompressor;
class JpegWorkMemory;

// Texts of the codec's failures, byte for byte.
inline constexpr const char* kJpegCannotReadHeader = "Cannot read JPEG header";
inline constexpr const char* kJpegCannotAllocate = "Cannot allocate memory for JPEG\n";
inline constexpr const char* kJpegCannotReadData = "Cannot read JPEG data from file\n";
inline constexpr const char* kJpegUnsupportedChannels = "Unsupported number of channels";
inline constexpr const char* kJpegUnsupportedBitcount = "Unsupported bitcount";
inline constexpr const char* kJpegCannotWrite = "Cannot write JPEG data to file\n";
inline constexpr const char* kJpegCannotReadSource = "Cannot read src file";
inline constexpr const char* kJpegCannotOpenDestination = "Cannot open destination file";
inline constexpr const char* kJpegAngleNotSupported = "Angle not supported";

// JPEG files and bytes to images and back, header reads, and lossless turns
// of JPEG files. The image provider of every image file; it keeps no state
// but the encode quality, so one instance may serve the whole program, and
// calls on separate instances may run on separate threads.
//
// Decoded images are top-down BufferDibs: 24 bits blue-green-red for grey
// and three-component files, 32 bits for four-component files, whose
// components are taken as Y, Cb, Cr and a fourth channel by which the
// colours come out multiplied.
class JpegCodec : public ImageCodec {
public:
    // A JPEG of more pixels than this is never decoded (65500 x 65500 would
    // need 16 GB): "Cannot allocate memory for JPEG\n".
    static constexpr int64_t kMaxPixels = int64_t{1} << 28;
    // A file larger than this is not read as a JPEG (no camera writes one).
    static constexpr size_t kMaxFileBytes = size_t{1} << 30;

    // Files are read and written through `fileSystem`, which must outlive the codec.
    explicit JpegCodec(FileSystem& fileSystem = FileSystem::standard())
        : fileSystem_(&fileSystem) {}
    ~JpegCodec() override = default;

    // Decodes a whole file or buffer. With a limit above 0 the image is
    // decoded at the largest of 1/8, 1/4, 1/2 or full size that still covers
    // the fit of the picture into (width limit, height limit); the caller
    // resizes the rest of the way. Note the order: height limit first.
    // `fullSize` gets the JPEG's own width and height, or (0, 0) after a
    // failure. Throws Exception: kJpegCannotReadHeader (not a JPEG, or the
    // file cannot be read), kJpegUnsupportedChannels, kJpegCannotAllocate
    // (beyond kMaxPixels, or no memory), kJpegCannotReadData (damaged or
    // truncated picture data; no partial picture is returned).
    virtual RefPtr<Dib> decodeFile(const std::string& path, DibSize* fullSize, int32_t heightLimit,
                                   int32_t widthLimit);
    virtual RefPtr<Dib> decodeMemory(const uint8_t* bytes, size_t length, DibSize* fullSize,
                                     int32_t heightLimit, int32_t widthLimit);
    // decodeFile for a thread that decodes photo after photo: the file's
    // bytes and the decoder's large blocks are kept in `memory` for the next.
    RefPtr<Dib> decodeFile(const std::string& path, DibSize* fullSize, int32_t heightLimit,
                           int32_t widthLimit, JpegWorkMemory& memory);
    // The same at a reduction (1, 2, 4 or 8) the caller chose from the
    // header; each side comes out as ceil(side / reduction).
    static RefPtr<Dib> decodeMemoryReduced(const uint8_t* bytes, size_t length, int32_t reduction,
                                           DibSize* fullSize);

    // Decodes a file at the largest reduction (1, 2, 4 or 8) whose sides,
    // ceil(side / reduction), still reach at least what `wanted` answers for
    // the JPEG's own size: a caller that resizes to that size anyway gets the
    // least to decode and resize, often nothing left to resize. Throws as
    // decodeFile.
    virtual RefPtr<Dib> decodeFileReaching(const std::string& path, DibSize* fullSize,
                                           const std::function<DibSize(DibSize)>& wanted);
    // The largest reduction whose sides still reach wantedWidth x wantedHeight.
    static int32_t reductionReaching(int32_t width, int32_t height, int32_t wantedWidth,
                                     int32_t wantedHeight);

    // Header only. Throws Exception kJpegCannotReadHeader.
    virtual void readSizeFile(const std::string& path, DibSize* size);
    virtual void readSizeMemory(const uint8_t* bytes, size_t length, DibSize* size);

    // Encodes a 24- or 32-bit image at quality() with colour at the chosen
    // sampling (half width and height unless set). A 32-bit image's blue, green and red become Y, Cb, Cr and
    // its fourth byte is stored as it is. encodeFile replaces the file and
    // answers its byte count; nothing is written unless the whole image was
    // encoded, and then through FileSystem::replaceFile: a failed write
    // leaves the old file as it was. A new file gets mode 0666 less the
    // umask, a replaced one keeps its mode. Throws Exception
    // kJpegUnsupportedBitcount (nothing written), kJpegCannotWrite.
    virtual int32_t encodeFile(Dib& image, const std::string& path);
    // Answers the encoded bytes themselves. The same failures as encodeFile.
    std::vector<uint8_t> encodeBytes(Dib& image);
    // Answers the bytes written, or 0 when `length` is too small for them.
    virtual int32_t encodeMemory(Dib& image, uint8_t* buffer, int32_t length);
    // Whether encoding keeps metadata of the source photo: it does not.
    virtual bool canEncodeMetadata() const { return false; }

    // True for rotate operations.
    virtual bool canTransformLosslessly(const EditingOp* op) const;
    // Turns the JPEG file at `path` clockwise by the rotate operation's angle
    // without decoding it (see JpegTransformer for markers and trimming). The
    // turned bytes are checked by a decode at 1/8 size before they replace
    // the photo through FileSystem::replaceFile, keeping its permissions and
    // times. False when the data is not a JPEG or damaged, when the turned
    // picture does not decode whole, or when writing fails: the photo is then
    // untouched and no temporary file is left. Throws Exception
    // kJpegCannotReadSource, kJpegCannotOpenDestination (no file can be made
    // beside the photo), and Error kJpegAngleNotSupported for other operations
    // and angles.
    virtual bool transformLossless(const std::string& path, const EditingOp* op);

    // Header only. Throws Exception kJpegCannotReadHeader.
    virtual JpegInfo readInfo(const std::string& path);

    // The file system the codec reads and writes through.
    FileSystem& fileSystem() const { return *fileSystem_; }

    void setQuality(int32_t quality) { quality_ = quality; }
    int32_t quality() const { return quality_; }
    // Luminance samples per colour sample across and down, 1 or 2 each
    // (JpegCompressor::setChromaSampling); 2 x 2 at first.
    void setChromaSampling(int32_t horizontal, int32_t vertical) {
        chromaH_ = horizontal;
        chromaV_ = vertical;
    }

    // The reduction (1, 2, 4 or 8) a decode uses for a width x height JPEG.
    static int32_t reductionFor(int32_t width, int32_t height, int32_t heightLimit,
                                int32_t widthLimit);

private:
    static RefPtr<Dib> decodeRead(JpegDecompressor& reader, int32_t reduction, DibSize* fullSize);

    // A compressor at the codec's quality and sampling.
    void setUp(JpegCompressor& writer) const;

    FileSystem* fileSystem_;
    int32_t quality_ = 90;
    int32_t chromaH_ = 2;
    int32_t chromaV_ = 2;
};

}  // namespace lh
