#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "acquire/PixelView.h"
#include "imaging/BitmapInfo.h"
#include "imaging/DibSize.h"
#include "platform/FileSystem.h"

namespace lh {

class ImageCanvas;
class JpegPictureFile;

// What a loaded picture's pixels look like (see PictureFile::dibInfo).
struct PictureDibInfo {
    uint8_t* pixels = nullptr;
    const BitmapInfo* info = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    int32_t rowPadding = 0;  // bytes after the last pixel of each row
};

// Picture types.
enum PictureType : int32_t {
    kPictureUnknown = -1,
    kPictureJpeg = 0,
    kPictureTiff = 1,
    kPictureBmp = 2,  // a name only: no picture object reads BMP files
};

// Whether TIFF files are opened at all. Starts false; the import launcher
// never sets it, so it opens JPEG files only.
extern bool tiffEnabled;

// A picture file of the import launcher's image file library. Made without
// reading anything; the operations below read or change the file.
class PictureFile {
public:
    PictureFile(int32_t type, std::string path) : type_(type), path_(std::move(path)) {}
    virtual ~PictureFile() = default;
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    int32_t type() const { return type_; }
    const std::string& path() const { return path_; }

    // Files are read and written through this file system (the standard one
    // unless set); it must outlive the picture. Every write that replaces a
    // file goes through FileSystem::replaceFile, so a failed write leaves the
    // old file whole.
    FileSystem& fileSystem() const { return *fileSystem_; }
    void setFileSystem(FileSystem& fileSystem) { fileSystem_ = &fileSystem; }

    // The size stored in the file (known after a load or a header read).
    virtual void imageSize(int32_t* width, int32_t* height) const = 0;
    // The size of the loaded pixels; 0 by 0 before a load.
    virtual void loadedSize(int32_t* width, int32_t* height) const = 0;
    // The target size of the last load.
    virtual void requestedSize(int32_t* width, int32_t* height) const = 0;
    // Turns the picture's file clockwise by `angle` degrees and loads it
    // again at its requested size. False, file untouched, when no pixels are
    // loaded or the turn failed; the old file is replaced only once the new
    // one is completely written. Types throw their own errors (see there).
    virtual bool rotatePictureFile(int angle) = 0;
    virtual bool rotatesLosslessly() const = 0;
    // Writes the loaded pixels to `path`. `metadataSource` (empty: none) is a
    // file whose metadata a JPEG keeps; `quality` 1..100 is for JPEG only.
    virtual void save(const std::string& path, const std::string& metadataSource, int quality) = 0;
    // Loads the pixels of `path`, scaled down towards the target size where
    // the type can (a target of 0 by 0: full size). Each load replaces the
    // pixels; the picture's path becomes `path`.
    virtual void load(const std::string& path, int32_t targetWidth, int32_t targetHeight) = 0;
    // The loaded pixels; all zero before a load.
    virtual PictureDibInfo dibInfo() const = 0;
    virtual const char* mimeType() const = 0;

    // The picture's date (seconds since 1970, 0 when it has none) and XMP
    // text; either output may be null. False when the type keeps no metadata.
    // Throws the file's load error when the file cannot be read.
    virtual bool readPictureMetadata(int64_t* date, std::string* xmp);
    // Sets the XMP text (`length` -1: up to the first zero byte). False when
    // the type keeps no metadata or the packet could not be stored.
    virtual bool setXmpPacket(const char* text, int64_t length);
    // Whether the XMP text is only stored by the next save.
    virtual bool xmpNeedsSave() const { return false; }

    // Operations on the loaded pixels.

    // The view of the loaded pixels: 3 bytes a pixel, or 4 with alpha.
    PixelView pixelView() const;
    // The factor that brings the loaded size to the target: the smaller of
    // target / loaded for the two sides, or 1 when enlargement is not
    // allowed and the picture already fits. 0 without pixels.
    double fitRatio(int32_t targetWidth, int32_t targetHeight, bool allowEnlargement) const;
    // The same rule for a width x height picture.
    static double fitRatioOf(int32_t width, int32_t height, int32_t targetWidth,
                             int32_t targetHeight, bool allowEnlargement);
    // The loaded size times `scale`, each side at least 1.
    DibSize scaledSize(double scale) const;
    // Draws the whole loaded picture at (x, y), stretched smoothly to
    // scaledSize(scale), and answers that size (0 by 0 without pixels).
    DibSize drawScaled(ImageCanvas& canvas, int32_t x, int32_t y, double scale) const;
    // A 24-bit copy fitted into the target (never enlarged), or null when a
    // side would come out 0 or nothing is loaded.
    std::unique_ptr<JpegPictureFile> scaledCopy(int32_t targetWidth, int32_t targetHeight) const;
    // Stretches brightness and contrast of the loaded pixels in place; a
    // fourth byte is left alone.
    void autoLevels();

protected:
    void setPath(std::string path) { path_ = std::move(path); }

private:
    int32_t type_;
    std::string path_;
    FileSystem* fileSystem_ = &FileSystem::standard();
};

// The type of a path by its extension, compared without regard to case:
// ".jpg" and ".jpeg" JPEG; ".tif" and ".tiff" TIFF while `tiffEnabled`;
// everything else unknown.
int32_t pictureTypeOfPath(const std::string& path);
// "JPEG", "TIFF" (only while `tiffEnabled`, else "Unknown"), "BMP" or "Unknown".
const char* pictureTypeName(const PictureFile* picture);
// A picture object for the path by its type, or null; nothing is read.
std::unique_ptr<PictureFile> openPictureFile(const std::string& path);
// openPictureFile and load; null when either fails (the error is dropped).
std::unique_ptr<PictureFile> openAndLoadPicture(const std::string& path, int32_t targetWidth,
                                                int32_t targetHeight);
// The width and height in the file's header (JPEG) or tags (TIFF); 0 by 0
// when the file cannot be read or is of no known type.
DibSize pictureFileSize(const std::string& path);
// A new picture of `type` holding a copy of the view's pixels: JPEG, or TIFF
// while `tiffEnabled`; null for every other type.
std::unique_ptr<PictureFile> createPictureFromView(int32_t type, const PixelView& view);

}  // namespace lh
