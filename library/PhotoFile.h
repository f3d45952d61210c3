#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/PrintJob.h"
#include "library/ImageFile.h"

namespace lh {

class ApplicationConfig;
class ItemCollection;
class LibraryUi;
class PhotoLibrary;

// What every photo file of a run works with. The application object owns all
// of it and outlives every photo file; tests give their own.
struct PhotoFileContext {
    // Attribute writes and the thumbnail cache; without it attributes are
    // only read.
    PhotoLibrary* library = nullptr;
    // Where save failures are told; without it they are not told.
    LibraryUi* ui = nullptr;
    // The ordering configuration, whose JPEG quality edited photos are saved at.
    const ApplicationConfig* config = nullptr;
    // The standard file system when null.
    FileSystem* fileSystem = nullptr;
};

// The program's own photo file. The library stores how each photo is turned
// ("rotationAngle") and whether Instant Fix was saved into it
// ("instantFixed"); the file keeps its pixels unturned. A photo opens turned
// by its stored rotation and reports its size as shown.
//
// Committing the kept picture saves it: a rotation alone only changes the
// stored angle; any other edit re-encodes the photo at the configured JPEG
// quality, keeping its camera metadata and colour profile, and swaps the new
// file in whole once the overwrite query agreed, so a failed save leaves the
// photo as it was. User-interface thread only.
class PhotoFile : public ImageFile {
public:
    static constexpr const char* kDiskFullText =
        "This disk is nearly full.  These edits cannot be saved.";
    static constexpr const char* kSaveFailedText = "Photo could not be saved to disk.";
    static constexpr int32_t kDefaultQuality = 90;

    PhotoFile(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
              const FileTime* creationTime, const PhotoFileContext& context);

    // The stored attributes of the photo's library record; 0 and false for a
    // file without an owning item. The writers notify every view of the
    // library and do nothing without an owner or a library.
    int32_t rotationAngle() const;
    void setRotationAngle(int32_t angle);
    bool instantFixed() const;
    void setInstantFixed(bool fixed);

    // The size as shown: the file's, its sides exchanged for a quarter turn;
    // (0, 0) when the file's size cannot be read.
    DibSize pixelSize() override;
    // The photo turned by its stored rotation (see openPhotoPicture); the
    // height limit comes first. With `keep` the kept picture is dropped
    // first and the new one kept. Null when the photo cannot be opened.
    RefPtr<Picture> picture(int32_t heightLimit, int32_t widthLimit, bool keep) override;
    // Keeps `picture` in place of the kept one; null drops it.
    void setPicture(Picture* picture) { keepPicture(picture); }
    // pictureRecipe() also says how picture(heightLimit, widthLimit, false)
    // decodes with both limits above 0: openPhotoPictureWithin of the recipe.

    // The photos of `collection` in its order, as the print worker needs
    // them: a source that is no photo file counts as unturned.
    static std::vector<PrintPhoto> printList(ItemCollection& collection);

protected:
    // The stored rotation.
    int32_t thumbnailRotation() const override;
    void keptPictureEvent(int32_t code) override;

private:
    enum class SaveResult { kSaved, kDiskFull, kFailed };

    SaveResult saveEdits(Dib& image, int32_t rotation, bool instantFix);
    // The encode quality: the configuration's when it names one in 1..100.
    int32_t saveQuality() const;

    PhotoFileContext context_;
};

}  // namespace lh
