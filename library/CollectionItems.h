#pragma once

#include <cstdint>
#include <string>

namespace lh {

class Clock;
class CollectionTable;
class FileSystem;
struct FileInfo;
class FolderWatcher;
class LibraryUi;
class PhotoItem;
class SelectionModel;
class Trash;
class Uuid;

// What the collections of the photo library hold: photos are added as dated
// copies linked to the library's record, taken out again (from the library of
// all photos, and from a rating collection by removeItem, that means moving
// the file to the trash), renamed, rated, given the ordering service's id,
// dropped when their files are gone, and the rating collections are refilled
// from the ratings.
//
// Ownership: the stores belong to the table; an item passed in is held only
// for the call. Every object given to the constructor must outlive this one.
// Failures: a file that cannot go to the trash is told to the user once per
// command (string kTrashFailedString) and its photo stays; opening a store
// throws Exception("Cannot open database").
// Threads: user-interface thread only.
class CollectionItems {
public:
    // Told once when photos could not be moved to the trash.
    static constexpr uint32_t kTrashFailedString = 1301;

    CollectionItems(CollectionTable& table, LibraryUi& ui, FolderWatcher& watcher, Trash& trash,
                    Clock& clock, FileSystem& fileSystem);
    CollectionItems(const CollectionItems&) = delete;
    CollectionItems& operator=(const CollectionItems&) = delete;

    // A copy of `item` dated now, in the collection (a tray without a task
    // gets one); marks the tray's task changed. Nothing when it is there.
    void addToCollection(PhotoItem* item, int32_t collectionId);
    // From a tray or a user collection only the reference goes; from the
    // library or a rating collection the file goes to the trash first.
    void removeItem(int32_t collectionId, PhotoItem* item);
    // As removeItem, except that from a rating collection only the
    // references go; from the library only what went to the trash.
    void removeSelection(int32_t collectionId, SelectionModel& selection);
    bool removesReferenceOnly(int32_t collectionId) const;
    // False when the photo is unknown or its file could not be renamed.
    bool renameItemFile(const Uuid& key, const std::string& newName);
    void setRating(const Uuid& key, int32_t rating);
    // The photo's stored rotation (degrees clockwise) and whether Instant Fix
    // was saved into its file, written like the rating.
    void setRotationAngle(const Uuid& key, int32_t angle);
    void setInstantFixed(const Uuid& key, bool fixed);
    // Throws Exception("Invalid UUID string") for a bad key text.
    void setGlobalId(const std::string& keyText, const std::string& globalId);
    // Drops the collection's items whose file is not there while its folder is
    // (a photo on absent media, or one that cannot be read now, stays): the
    // photos isMissingPath calls missing, found by listing each folder once.
    void purgeMissingFiles(int32_t collectionId);
    // 1 to 3 for the single-rating collections, 4 for any rating, else 0.
    int32_t ratingLevel(int32_t id) const;
    // Makes a rating collection hold exactly the library's photos of its rating.
    void rebuildRatingCollection(int32_t id);

    // Whether the photo's file is gone: its name is not there while its
    // folder is. A file that cannot be read now, or one on absent media, is
    // not missing.
    bool isMissing(PhotoItem* item) const;
    // The same for the file at `path`.
    bool isMissingPath(const std::string& path) const;

private:
    // Moves the item's file to the trash; true when it went (or there was none).
    bool trashFile(PhotoItem* item);
    // The rule isMissingPath and purgeMissingFiles share: whether a photo
    // whose path's status read (links followed) answered `error` and `info`
    // is gone, once its folder is known to be there.
    static bool goneIfFolderIsThere(int error, const FileInfo& info);
    // Whether `folder` ("" is the current folder) is there as a folder.
    bool folderIsThere(const std::string& folder) const;

    CollectionTable& table_;
    LibraryUi& ui_;
    FolderWatcher& watcher_;
    Trash& trash_;
    Clock& clock_;
    FileSystem& fileSystem_;
};

}  // namespace lh
