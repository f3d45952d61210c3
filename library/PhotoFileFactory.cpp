/*
 * Makes a new PhotoFile on each call, passing every one the same stored context.
 */
#include "library/PhotoFileFactory.h"

namespace lh {

ImageSource* PhotoFileFactory::create(const std::string& path, JpegCodec* provider,
                                      const FileTime* writeTime, const FileTime* creationTime) {
    return new PhotoFile(path, provider, writeTime, creationTime, context_);
}

}  // namespace lh
