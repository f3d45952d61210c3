#pragma once

#include "library/ItemFactory.h"
#include "library/PhotoFile.h"

namespace lh {

// Makes a PhotoFile for every photo item, each with the same context.
// Installed by the program at start (ItemFactory::install).
class PhotoFileFactory : public ItemFactory {
public:
    explicit PhotoFileFactory(const PhotoFileContext& context) : context_(context) {}

    ImageSource* create(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
                        const FileTime* creationTime) override;

private:
    PhotoFileContext context_;
};

}  // namespace lh
