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

    bool rotatesLosslessly() const override { return false; }
    const char* mimeType() const override { return "image/tiff"; }

    // No date (the date output is left as it is); the XMP text of the last load.
    bool readPictureMetadata(int64_t* date, std::string* xmp) override;
    // Keeps the text for the next save.
    bool setXmpPacket(const char* text, int64_t length) override;
    bool xmpNeedsSave() const override { return true; }

    // Reads the whole picture from `path`. A file that cannot be opened or
    // read leaves the picture as it was. The target size is only remembered.
    void load(const std::string& path, int targetWidth, int targetHeight);
    // Writes the pixels as PackBits-compressed RGB with the XMP text, turned
    // clockwise by `angle` (0, 90 or 270). Throws
    // Exception("Cannot write TIFF data to file\n") for any other angle, or
    // when the file cannot be created or written.
    void save(const std::string& path, int angle = 0) const;
    // Rewrites the picture's file turned clockwise by `angle` and loads it
    // again. Nothing when no pixels are loaded. The old file is replaced only
    // once the new one is completely written.
    void rotatePictureFile(int angle);

    bool loaded() const { return !pixels_.empty(); }
    void imageSize(int* width, int* height) const;
    void loadedSize(int* width, int* height) const { imageSize(width, height); }
    void requestedSize(int* width, int* height) const;
    const uint8_t* pixels() const { return pixels_.data(); }
    const BitmapInfo& bitmapInfo() const { return info_; }

private:
    int width_ = 0;
    int height_ = 0;
    int requestedWidth_ = 0;
    int requestedHeight_ = 0;
    std::vector<uint8_t> pixels_;
    BitmapInfo info_{};
    std::string xmp_;
};

}  // namespace lh
