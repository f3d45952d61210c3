/*
 * Routes the making of image sources through one process-wide pointer, falling back to a built-in
 * factory while that pointer is null.
 */
#include "library/ItemFactory.h"

#include "library/ImageFile.h"

namespace lh {
namespace {

ItemFactory*& current() {
    static ItemFactory* factory = nullptr;
    return factory;
}

ItemFactory& standard() {
    static ItemFactory factory;
    return factory;
}

}  // namespace

ItemFactory::~ItemFactory() {
    // Only the factory in use clears the pointer. After A and then B are installed, destroying A
    // changes nothing, and destroying B brings back the default, not A.
    if (current() == this) current() = nullptr;
}

ImageSource* ItemFactory::create(const std::string& path, JpegCodec* provider,
                                 const FileTime* writeTime, const FileTime* creationTime) {
    return new ImageFile(path, provider, writeTime, creationTime);
}

void ItemFactory::install() {
    current() = this;
}

ItemFactory& ItemFactory::installed() {
    ItemFactory* factory = current();
    return factory ? *factory : standard();
}

ImageSource* createImageSource(const std::string& path, JpegCodec* provider,
                               const FileTime* writeTime, const FileTime* creationTime) {
    return ItemFactory::installed().create(path, provider, writeTime, creationTime);
}

}  // namespace lh
