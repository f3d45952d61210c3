#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace lh {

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

    virtual bool rotatesLosslessly() const = 0;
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

protected:
    void setPath(std::string path) { path_ = std::move(path); }

private:
    int32_t type_;
    std::string path_;
};

// The type of a path by its extension, compared without regard to case:
// ".jpg" and ".jpeg" JPEG; ".tif" and ".tiff" TIFF while `tiffEnabled`;
// everything else unknown.
int32_t pictureTypeOfPath(const std::string& path);
// "JPEG", "TIFF" (only while `tiffEnabled`, else "Unknown"), "BMP" or "Unknown".
const char* pictureTypeName(const PictureFile* picture);
// A picture object for the path by its type, or null; nothing is read.
std::unique_ptr<PictureFile> openPictureFile(const std::string& path);

}  // namespace lh
