/*
 * Serves a photo whose pixels on disk stay unturned while its angle sits in the owning item's
 * property record. Reads (size, picture, thumbnail turn, print list) fetch that angle and apply it
 * to what the file or the codec gives. Saving starts when the kept picture commits:
 * keptPictureEvent either stores a new angle alone or hands the image to saveEdits, which turns
 * the pixels back, encodes them, asks about the overwrite, stores the angle, replaces the file and
 * refreshes. Attributes are read straight from the owner's record but written through the library
 * by the owner's id.
 */
#include "library/PhotoFile.h"

#include <exception>

#include "core/Exception.h"
#include "imaging/DibSection.h"
#include "imaging/MarkerSplice.h"
#include "imaging/OpenPhotoPicture.h"
#include "imaging/RotateOp.h"
#include "library/ItemCollection.h"
#include "library/ItemKindQuery.h"
#include "library/LibraryUi.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/ThumbnailCache.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "shared/config/ApplicationConfig.h"

namespace lh {
namespace {

constexpr const char* kRotationAngle = "rotationAngle";
constexpr const char* kInstantFixed = "instantFixed";

// Brings an angle into 0..359. In C++ the first remainder can be negative, so 360 is added and the
// remainder taken again: -90 becomes 270, and 450 becomes 90. Nothing is rounded to a multiple of
// 90.
int32_t quarterTurn(int32_t angle) {
    return ((angle % 360) + 360) % 360;
}

// The colours a four-channel image shows, without the fourth channel, which
// the encoder would otherwise store again and the next decode multiply in a
// second time.
RefPtr<Dib> withoutFourthChannel(Dib& image) {
    const DibSize size = image.size();
    RefPtr<Dib> copy(new DibSection(size.width, size.height, 3));
    // Each image steps by the stride of its own channel count, so padding at the end of a row is
    // never taken for pixels.
    const int64_t fromStride = Dib::rowStride(size.width, 4);
    const int64_t toStride = Dib::rowStride(size.width, 3);
    for (int32_t y = 0; y < size.height; ++y) {
        const uint8_t* from = image.bits() + y * fromStride;
        uint8_t* to = copy->bits() + y * toStride;
        for (int32_t x = 0; x < size.width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return copy;
}

}  // namespace

PhotoFile::PhotoFile(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
                     const FileTime* creationTime, const PhotoFileContext& context)
    : ImageFile(path, provider, writeTime, creationTime, context.fileSystem), context_(context) {}

int32_t PhotoFile::rotationAngle() const {
    PhotoItem* item = owner();
    if (!item || !item->properties()) return 0;
    return item->properties()->get(kRotationAngle).toInt();
}

// The angle is passed on as given; the callers in this class reduce it modulo 360 first.
void PhotoFile::setRotationAngle(int32_t angle) {
    if (owner() && context_.library) context_.library->setRotationAngle(owner()->id(), angle);
}

bool PhotoFile::instantFixed() const {
    PhotoItem* item = owner();
    if (!item || !item->properties()) return false;
    return item->properties()->get(kInstantFixed).toInt() != 0;
}

void PhotoFile::setInstantFixed(bool fixed) {
    if (owner() && context_.library) context_.library->setInstantFixed(owner()->id(), fixed);
}

DibSize PhotoFile::pixelSize() {
    DibSize size;
    try {
        size = ImageFile::pixelSize();
    } catch (const Exception&) {
        return {};
    }
    // Angles of 90 and 270 leave 90 here and exchange the sides: a 4000 x 3000 file stored at 270
    // is reported as 3000 x 4000. Angles of 0 and 180 keep them.
    if (quarterTurn(rotationAngle()) % 180 != 0) std::swap(size.width, size.height);
    return size;
}

RefPtr<Picture> PhotoFile::picture(int32_t heightLimit, int32_t widthLimit, bool keep) {
    // Dropped before anything can fail, so a missing codec or a failed open leaves no kept picture
    // instead of an outdated one.
    if (keep) keepPicture(nullptr);
    JpegCodec* codec = provider();
    if (!codec) return nullptr;
    // With both limits the photo's size is not needed beforehand: the decode
    // learns it, and the file is read once.
    RefPtr<Picture> result =
        heightLimit > 0 && widthLimit > 0
            ? openPhotoPictureWithin(*codec, path(), rotationAngle(), heightLimit, widthLimit,
                                     keep, &cachedPixelSize(), nullptr)
            : openPhotoPicture(*codec, path(), pixelSize(), rotationAngle(), heightLimit,
                               widthLimit, keep, &cachedPixelSize());
    if (result && keep) keepPicture(result.get());
    return result;
}

int32_t PhotoFile::thumbnailRotation() const {
    return quarterTurn(rotationAngle());
}

std::vector<PrintPhoto> PhotoFile::printList(ItemCollection& collection) {
    std::vector<PrintPhoto> photos;
    collection.ensureOrder();
    const int32_t count = collection.count();
    for (int32_t i = 0; i < count; ++i) {
        RefPtr<PhotoItem> item = collection.getAt(i);
        // Items without a source are left out, so the list can be shorter than the collection and
        // its indexes need not match.
        if (!item || !item->source()) continue;
        PrintPhoto photo;
        photo.path = item->source()->path();
        // PhotoFile derives from ImageFile, so it has to be tested first; otherwise it would match
        // as a plain image and lose its rotation. Its pixelSize() already turns a read failure
        // into (0, 0), which is why just the plain branch has a try.
        if (auto* file = dynamic_cast<PhotoFile*>(item->source())) {
            photo.rotation = quarterTurn(file->rotationAngle());
            photo.displayed = file->pixelSize();
        } else if (auto* plain = dynamic_cast<ImageFile*>(item->source())) {
            try {
                photo.displayed = plain->pixelSize();
            } catch (const Exception&) {
                photo.displayed = {};
            }
        }
        photos.push_back(std::move(photo));
    }
    return photos;
}

void PhotoFile::keptPictureEvent(int32_t code) {
    if (code != Picture::kCommitting) return;
    Picture* kept = keptPicture();
    if (!kept || !kept->getDib()) return;
    // Keep ourselves alive: a listener told of the refresh may let go of us.
    RefPtr<PhotoFile> self(refCount() > 0 ? this : nullptr);
    Dib& image = *kept->getDib();
    const int32_t rotation = image.totalRotation();
    if (!image.hasNonRotationEdit()) {
        // A turn only changes the stored angle: the file is not touched.
        if (rotation != 0 && owner()) {
            // The old thumbnail goes before the angle is stored, because storing it notifies the
            // views, and they must not find the thumbnail of the former angle.
            if (context_.library && context_.library->thumbnailCache())
                context_.library->thumbnailCache()->invalidate(owner());
            // A photo stored at 270 and turned by 180 more gives 450, stored as 90.
            setRotationAngle((quarterTurn(rotationAngle()) + rotation) % 360);
        }
        return;
    }
    const SaveResult result = saveEdits(image, rotation, image.hasInstantFix());
    if (result == SaveResult::kSaved || !context_.ui) return;
    context_.ui->messageText(result == SaveResult::kDiskFull ? kDiskFullText : kSaveFailedText);
}

// Starts from the default, so a configuration that leaves the number alone gives 90; a value
// outside 1..100, such as 0 or 101, falls back to 90 as well.
int32_t PhotoFile::saveQuality() const {
    int32_t quality = kDefaultQuality;
    if (context_.config) context_.config->uploadJpegQuality(quality);
    return quality >= 1 && quality <= 100 ? quality : kDefaultQuality;
}

PhotoFile::SaveResult PhotoFile::saveEdits(Dib& image, int32_t rotation, bool instantFix) {
    FileSystem& files = fileSystem();
    const std::string photoPath = path();
    FileInfo info;
    if (files.stat(photoPath, &info) != 0) return SaveResult::kFailed;
    // The new file is not encoded yet, so the size of the present one serves as the estimate of
    // the space needed.
    int64_t available = 0;
    // A free-space query that fails lets the save go ahead.
    if (files.freeSpace(folder(), &available) == 0 && available < info.size)
        return SaveResult::kDiskFull;

    const int32_t oldAngle = quarterTurn(rotationAngle());
    // The image carries both the stored angle it was opened with and the turns made since. With 90
    // stored and 180 added the angle is 270, and turning by a further 360 - 270 = 90 brings the
    // pixels back to the file's own position.
    const int32_t angle = (oldAngle + rotation) % 360;
    std::vector<uint8_t> bytes;
    try {
        // The file keeps its unturned pixels; the library keeps the angle.
        RefPtr<Dib> unturned(&image);
        if (angle != 0) {
            RefPtr<RotateOp> back(new RotateOp(360 - angle));
            unturned = back->apply(&image, nullptr);
            if (!unturned) return SaveResult::kFailed;
        }
        if (unturned->header()->biBitCount == 32) unturned = withoutFourthChannel(*unturned);
        // Made before the overwrite question, so a failed encode leaves no
        // numbered copy behind.
        bytes = encodeKeepingMarkers(*unturned, saveQuality(), photoPath, files);
    } catch (const Throwable&) {
        // A failure up to here leaves both the file and the stored angle untouched.
        return SaveResult::kFailed;
    } catch (const std::exception&) {
        return SaveResult::kFailed;
    }
    if (!askPrepareOverwrite(this)) return SaveResult::kFailed;
    // Stored before the replacement, so that refresh() below finds the new pixels and the new
    // angle together; a failed replacement puts the old angle back.
    setRotationAngle(angle);
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (files.replaceFile(photoPath, content) != 0) {
        // The photo keeps its old pixels, so it keeps its old angle too.
        if (angle != oldAngle) setRotationAngle(oldAngle);
        return SaveResult::kFailed;
    }
    refresh();
    // The mark is set but never cleared here: a later edit without Instant Fix leaves it standing,
    // and a photo already marked causes no second write.
    if (instantFix && !instantFixed()) setInstantFixed(true);
    return SaveResult::kSaved;
}

}  // namespace lh
