#include "acquire/PictureFile.h"

#include <strings.h>

#include "acquire/JpegPictureFile.h"
#include "acquire/TiffPictureFile.h"

namespace lh {

bool tiffEnabled = false;

bool PictureFile::readPictureMetadata(int64_t*, std::string*) { return false; }

bool PictureFile::setXmpPacket(const char*, int64_t) { return false; }

int32_t pictureTypeOfPath(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return kPictureUnknown;
    const char* ext = path.c_str() + dot;
    if (strcasecmp(ext, ".jpg") == 0 || strcasecmp(ext, ".jpeg") == 0) return kPictureJpeg;
    if (tiffEnabled && (strcasecmp(ext, ".tif") == 0 || strcasecmp(ext, ".tiff") == 0))
        return kPictureTiff;
    return kPictureUnknown;
}

const char* pictureTypeName(const PictureFile* picture) {
    switch (picture ? picture->type() : kPictureUnknown) {
    case kPictureJpeg: return "JPEG";
    case kPictureTiff: return tiffEnabled ? "TIFF" : "Unknown";
    case kPictureBmp: return "BMP";
    default: return "Unknown";
    }
}

std::unique_ptr<PictureFile> openPictureFile(const std::string& path) {
    switch (pictureTypeOfPath(path)) {
    case kPictureJpeg: return std::make_unique<JpegPictureFile>(path);
    case kPictureTiff: return std::make_unique<TiffPictureFile>(path);
    default: return nullptr;
    }
}

}  // namespace lh
