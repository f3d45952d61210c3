/*
 * Gets a photo's pixels and size through the provider codec and remembers the full size in
 * pixelSize_, which decoding fills on the way. A picture asked for with `keep` is attached to the
 * observer kept_, whose onEvent brings its codes back to keptPictureEvent. A commit there encodes
 * the picture over the file and then refreshes the source, so that nothing remembered from the old
 * file is used.
 */
#include "library/ImageFile.h"

#include <typeinfo>

#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "library/ItemKindQuery.h"
#include "platform/Logger.h"

namespace lh {

ImageFile::ImageFile(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
                     const FileTime* creationTime, FileSystem* fileSystem)
    : ImageSource(path, provider, writeTime, creationTime, fileSystem) {}

ImageFile::~ImageFile() {
    kept_.holder.detach();
}

RefPtr<Picture> ImageFile::picture(int32_t heightLimit, int32_t widthLimit, bool keep) {
    JpegCodec* codec = provider();
    if (!codec) return nullptr;
    RefPtr<Dib> image;
    try {
        image = codec->decodeFile(path(), &pixelSize_, heightLimit, widthLimit);
    } catch (const Exception& e) {
        Logger::log("library", path() + ": not decoded: " + e.message());
        return nullptr;
    }
    if (!image) return nullptr;
    RefPtr<Picture> result(new Picture(image.get(), keep));
    if (keep) keepPicture(result.get());
    return result;
}

RefPtr<Picture> ImageFile::thumbnail(int32_t width, int32_t height) {
    JpegCodec* codec = provider();
    if (!codec) return nullptr;
    const PhotoRecipe recipe{path(), thumbnailRotation(), &codec->fileSystem()};
    return makeThumbnail(recipe, *codec, width, height, nullptr, &pixelSize_);
}

std::optional<PhotoRecipe> ImageFile::pictureRecipe() const {
    const JpegCodec* codec = provider();
    // The exact type is compared, since a dynamic_cast would let derived codecs through as well.
    if (!codec || typeid(*codec) != typeid(JpegCodec)) return std::nullopt;
    return PhotoRecipe{path(), thumbnailRotation(), &codec->fileSystem()};
}

DibSize ImageFile::pixelSize() {
    // (0, 0) stands for a size not known yet, so the header is read again at each call until a
    // size is found.
    if (pixelSize_.width == 0 && pixelSize_.height == 0) {
        if (JpegCodec* codec = provider()) codec->readSizeFile(path(), &pixelSize_);
    }
    return pixelSize_;
}

void ImageFile::refresh() {
    // Cleared before the base call, which tells the listeners: one that asks for the size at once
    // must not get the old one.
    pixelSize_ = {};
    ImageSource::refresh();
}

void ImageFile::keptPictureEvent(int32_t code) {
    if (code != Picture::kCommitting) return;
    Picture* kept = keptPicture();
    JpegCodec* codec = provider();
    if (!kept || !kept->getDib() || !codec) return;
    // Keep ourselves alive: a listener told of the refresh may let go of us.
    RefPtr<ImageFile> self(refCount() > 0 ? this : nullptr);
    if (!askPrepareOverwrite(this)) return;
    codec->encodeFile(*kept->getDib(), path());
    refresh();
}

void ImageFile::PictureObserver::onEvent(Counted*, const int32_t* code) {
    if (code) owner->keptPictureEvent(*code);
}

}  // namespace lh
