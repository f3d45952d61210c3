#pragma once

#include <cstdint>
#include <string>

#include "core/ObserverHolder.h"
#include "imaging/DibSize.h"
#include "imaging/Picture.h"
#include "library/ImageSource.h"

namespace lh {

// A photo file on disk whose pixels come from its provider, the JPEG codec.
// It may keep one full picture for editing: when that picture's edits are
// committed, the file is written over with it, but only after the installed
// ItemKindQuery agreed to prepare the file (the default query never does).
// User-interface thread only.
class ImageFile : public ImageSource {
public:
    ImageFile(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
              const FileTime* creationTime, FileSystem* fileSystem = nullptr);
    // Lets go of the kept picture first, so no write-back can start from it.
    ~ImageFile() override;

    // The picture decoded to fit the box (sides exactly as named), turned by
    // thumbnailRotation(), then resized the rest of the way (makeThumbnail).
    // Null on any failure.
    RefPtr<Picture> thumbnail(int32_t width, int32_t height) override;
    // The recipe of thumbnail(), unless the provider is of a kind derived from
    // JpegCodec (it may decode its own way) or missing.
    std::optional<PhotoRecipe> pictureRecipe() const override;
    // The file's own size, learnt by a decode of this file made elsewhere.
    void notePixelSize(DibSize size) { pixelSize_ = size; }
    void spareOperation(int32_t) override {}
    void* spareQuery() override { return nullptr; }
    // Also forgets the pixel size.
    void refresh() override;

    // Decodes the file at the codec's reduced sizes for the limits (0, 0 for
    // full size; the height limit comes first, as the codec takes it) and
    // learns the full pixel size on the way. `keep` makes the picture
    // editable and the kept one, in place of any earlier. Null when the codec
    // fails with an Exception or there is no provider; an Error passes.
    virtual RefPtr<Picture> picture(int32_t heightLimit, int32_t widthLimit, bool keep);
    // The full size, read from the file's header once; the codec's Exception
    // reaches the caller. (0, 0) without a provider.
    virtual DibSize pixelSize();

    Picture* keptPicture() const { return kept_.holder.get(); }

protected:
    // The quarter turns the photo is shown with: none for a plain file.
    virtual int32_t thumbnailRotation() const { return 0; }
    // Each code the kept picture sends. On Picture::kCommitting the file is
    // written over with the picture's current image when askPrepareOverwrite
    // agrees; the source is then refreshed, since the file has changed.
    // Encoding failures reach the code that committed.
    virtual void keptPictureEvent(int32_t code);
    void keepPicture(Picture* picture) { kept_.holder.attach(picture); }
    DibSize& cachedPixelSize() { return pixelSize_; }

private:
    struct PictureObserver : CodeListener {
        explicit PictureObserver(ImageFile* file) : owner(file), holder(this) {}
        void onEvent(Counted* source, const int32_t* code) override;

        ImageFile* owner;
        ObserverHolder<Picture, CodeListener> holder;
    };

    PictureObserver kept_{this};
    DibSize pixelSize_;
};

}  // namespace lh
