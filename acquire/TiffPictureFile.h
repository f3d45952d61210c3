#pragma once

#include <cstdint>
#include <vector>

#include "acquire/PictureFile.h"
#include "imaging/BitmapInfo.h"

namespace lh {

// A TIFF picture file, read and written through libtiff. Pixels are 32-bit
// BGRA, top-down, rows unpadded. TIFF pictures are never scaled. The XMP
// text is read with the pixels and written by the next save.
class TiffPictureFile : public PictureFile {
public:
    explicit TiffPictureFile(std::string path = std::string());
    // A picture without a file holding a copy of the view's pixels (alpha 255).
    explicit TiffPictureFile(const PixelView& view);

    bool rotatesLosslessly() const override { return false; }
    const char* mimeType() const override { return "image/tiff"; }

    // No date (the date output is left as it is); the XMP text of the last load.
    bool readPictureMetadata(int64_t* date, std::string* xmp) override;
    // Keeps the text for the next save.
    bool setXmpPacket(const char* text, int64_t length) override;
    bool xmpNeedsSave() const override { return true; }

    // Reads the whole picture from `path`. A file that cannot be opened or
    // read leaves the picture as it was; so does one whose pixels would take
    // more than 2 GiB, or more than 64 MiB and 4,096 bytes per byte of the
    // file. The target size is only remembered.
    void load(const std::string& path, int32_t targetWidth, int32_t targetHeight) override;
    // saveTiff without turning; the other arguments are not used.
    void save(const std::string& path, const std::string& metadataSource, int quality) override;
    // Writes the pixels as PackBits-compressed RGB with the XMP text, turned
    // clockwise by `angle` (0, 90 or 270), through FileSystem::replaceFile:
    // a file already at `path` stays whole until the new one is complete.
    // Throws Exception("Cannot write TIFF data to file\n") for any other
    // angle, or when the file cannot be created or written.
    void saveTiff(const std::string& path, int angle = 0) const;
    // Rewrites the picture's file turned clockwise by `angle` (saveTiff) and
    // loads it again. Nothing when no pixels are loaded.
    // Throws Exception("Cannot write TIFF data to file\n") as saveTiff does.
    bool rotatePictureFile(int angle) override;

    // Tags 256 and 257 of a file; 0 by 0 when it cannot be read.
    static DibSize readFileSize(const std::string& path,
                                const FileSystem& fileSystem = FileSystem::standard());

    bool loaded() const { return !pixels_.empty(); }
    void imageSize(int32_t* width, int32_t* height) const override;
    void loadedSize(int32_t* width, int32_t* height) const override { imageSize(width, height); }
    void requestedSize(int32_t* width, int32_t* height) const override;
    // Rows unpadded, alpha always.
    PictureDibInfo dibInfo() const override;
    const uint8_t* pixels() const { return pixels_.data(); }
    const BitmapInfo& bitmapInfo() const { return info_; }

private:
    void setFormat();
    // Writes the TIFF into `fd` under `name`; false when libtiff fails.
    bool writeTiff(int fd, const std::string& name, int angle) const;

    int width_ = 0;
    int height_ = 0;
    int requestedWidth_ = 0;
    int requestedHeight_ = 0;
    mutable std::vector<uint8_t> pixels_;  // written through dibInfo by pixel operations
    BitmapInfo info_{};
    std::string xmp_;
};

}  // namespace lh
