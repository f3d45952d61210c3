#pragma once

#include <string>

#include "core/FileTime.h"

namespace lh {

class ImageSource;
class JpegCodec;

// Makes the file object behind each photo item. One default factory lives for
// the whole run; a program installs its own to make richer sources, and
// destroying the installed factory brings the default back.
class ItemFactory {
public:
    ItemFactory() = default;
    ItemFactory(const ItemFactory&) = delete;
    ItemFactory& operator=(const ItemFactory&) = delete;
    virtual ~ItemFactory();

    // A new, unheld source; the default makes an ImageFile.
    virtual ImageSource* create(const std::string& path, JpegCodec* provider,
                                const FileTime* writeTime, const FileTime* creationTime);

    void install();
    static ItemFactory& installed();
};

// Asks the installed factory.
ImageSource* createImageSource(const std::string& path, JpegCodec* provider,
                               const FileTime* writeTime, const FileTime* creationTime);

}  // namespace lh
