#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/StringList.h"
#include "library/CollectionItems.h"
#include "library/CollectionTable.h"
#include "library/FolderReports.h"
#include "library/FolderWatcher.h"
#include "library/LibraryEvent.h"
#include "library/LibraryScanner.h"
#include "library/LibraryServices.h"
#include "library/PhotoImport.h"
#include "library/Task.h"
#include "library/TrayTasks.h"
#include "library/UnreadablePhotos.h"

namespace lh {

class ApplicationConfig;
class Clock;
class FileSystem;
class ItemCollection;
class LibraryUi;
class PhotoItem;
class SelectionModel;
class SettingsAccess;
class TaskList;
class ThumbnailCache;
class Trash;

// The one object that knows every collection of photos: the library of all
// photos (kLibraryId), the trays (kPrintsTray to kLastImportTray) whose photos
// belong to the task bound to each, and the user's own collections
// (kFirstUserCollectionId + index). It is a facade over the parts that do the work, each with its
// own contract: the collection table and its stores (CollectionTable), what the collections hold
// (CollectionItems), the tasks behind the trays (TrayTasks), scanning folders for photos
// (LibraryScanner), the watcher's reports (FolderReports) and import into dated folders
// (PhotoImport). Whatever reaches the user goes through `ui`. Pointers it answers are owned by
// those parts; see theirs for how long each stays valid (a store from collection() lives until the
// tray's task changes: hold a RefPtr to keep it). User-interface thread only.
class PhotoLibrary : public Counted {
public:
    static constexpr int32_t kLibraryId = CollectionTable::kLibraryId;
    static constexpr int32_t kPrintsTray = CollectionTable::kPrintsTray;
    static constexpr int32_t kEmailTray = CollectionTable::kEmailTray;
    static constexpr int32_t kWebAlbumTray = CollectionTable::kWebAlbumTray;
    static constexpr int32_t kProjectsTray = CollectionTable::kProjectsTray;
    static constexpr int32_t kPrintAtHomeTray = CollectionTable::kPrintAtHomeTray;
    static constexpr int32_t kLastImportTray = CollectionTable::kLastImportTray;
    static constexpr int32_t kFirstUserCollectionId = CollectionTable::kFirstUserCollectionId;
    static constexpr int32_t kThumbnailSide = LibraryScanner::kThumbnailSide;
    static constexpr int32_t kSmallThumbnailSide = 80;
    static constexpr int32_t kThumbnailBlockSize = LibraryScanner::kThumbnailBlockSize;
    static constexpr int32_t kTaskNameLimit = TrayTasks::kTaskNameLimit;

    struct Size {
        int32_t width;
        int32_t height;
    };

    // The name of the data folder.
    static constexpr uint32_t kDataFolderString = 154;

    // The data folder of the running user: $XDG_DATA_HOME/<kDataFolderString>.
    static std::string defaultDataFolder();

    // Makes the data folder when missing and opens the user collections.
    // `tasks`, `ui` and `watcher` must outlive the library.
    PhotoLibrary(const std::string& dataFolder, TaskList& tasks, LibraryUi& ui,
                 FolderWatcher& watcher, const LibraryServices& services = LibraryServices());
    // Stops the watcher; the user collections write the default collection.
    ~PhotoLibrary() override;

    // Start-up: thumbnail cache file, collection table, watcher.
    void open();
    // The table afresh, its trays' active tasks bound and the tasks checked.
    void buildCollectionTable();
    void validateTasks() { trays_.validateTasks(); }

    // The collection's store, opened on first use; null for an unknown id
    // and for a tray without a task (unless `create`, which gives the tray a
    // new task). Throws Exception("Cannot open database").
    ItemStore* collection(int32_t id, bool create = false) { return table_.collection(id, create); }
    // The collection's order file, opened (first created) on request; null
    // for an unknown id and for a tray without a task.
    OrderIndex* orderIndex(int32_t id) { return table_.orderIndex(id); }

    int32_t collectionCount() const { return table_.count(); }
    int32_t collectionIdAt(int32_t index) const { return table_.idAt(index); }
    std::string collectionName(int32_t id) const { return table_.name(id); }
    int32_t collectionPane(int32_t id) const { return table_.pane(id); }
    int32_t collectionBadgeImage(int32_t id) const { return table_.badgeImage(id); }
    int32_t collectionSortOrder(int32_t id) const { return table_.sortOrder(id); }
    void setCollectionSortOrder(int32_t id, int32_t mode) { table_.setSortOrder(id, mode); }

    static bool isUserCollectionId(int32_t id) { return CollectionTable::isUserCollectionId(id); }
    static int32_t userCollectionId(int32_t index) {
        return CollectionTable::userCollectionId(index);
    }
    UserCollection* userCollection(int32_t id) const { return table_.userCollection(id); }
    bool isRatingCollection(int32_t id) const { return table_.isRatingCollection(id); }
    int32_t defaultCollectionId() const { return table_.defaultCollectionId(); }
    int32_t findUserCollectionEntry(const Uuid& key) const {
        return table_.findUserCollectionEntry(key);
    }
    UserCollectionList& userCollections() { return table_.userCollections(); }

    const std::string& dataFolder() const { return dataFolder_; }
    // The library's cache of 100 by 100 thumbnails; null before open.
    ThumbnailCache* thumbnailCache() const { return scanner_.thumbnailCache(); }
    static Size thumbnailSize() { return {kThumbnailSide, kThumbnailSide}; }
    static Size smallThumbnailSize() { return {kSmallThumbnailSide, kSmallThumbnailSide}; }

    // Tasks and trays.
    Task* activeTask(int32_t trayId) const { return table_.activeTask(trayId); }
    bool isActiveTask(const Task* task) const { return table_.isActiveTask(task); }
    void bindTask(Task* task, bool dropStore) { table_.bindTask(task, dropStore); }
    void discardTask(Task* task) { trays_.discardTask(task); }
    // Shut-down: deletes the item-store files of the discarded tasks.
    void deleteDiscardedTaskFiles() { trays_.deleteDiscardedTaskFiles(); }
    TaskList& tasks() { return tasks_; }
    // The program's user interface the library was made with.
    LibraryUi& ui() { return ui_; }

    // Item operations.
    void addToCollection(PhotoItem* item, int32_t collectionId) {
        items_.addToCollection(item, collectionId);
    }
    void removeItem(int32_t collectionId, PhotoItem* item) {
        items_.removeItem(collectionId, item);
    }
    void removeSelection(int32_t collectionId, SelectionModel& selection) {
        items_.removeSelection(collectionId, selection);
    }
    bool removesReferenceOnly(int32_t collectionId) const {
        return items_.removesReferenceOnly(collectionId);
    }
    bool renameItemFile(const Uuid& key, const std::string& newName) {
        return items_.renameItemFile(key, newName);
    }
    void setRating(const Uuid& key, int32_t rating) { items_.setRating(key, rating); }
    // The photo's stored rotation and Instant Fix mark, written to the
    // library's record like the rating, so that every view hears of it.
    void setRotationAngle(const Uuid& key, int32_t angle) { items_.setRotationAngle(key, angle); }
    void setInstantFixed(const Uuid& key, bool fixed) { items_.setInstantFixed(key, fixed); }
    // Turns the photo's stored rotation by `angle` degrees (kept within 0 to 359) and drops its
    // cached thumbnail. The turn starts from the library record's angle, or from `photo`'s own
    // when the library holds no record of it (which then stays unwritten). A whole turn does
    // nothing and answers false.
    bool rotateBy(PhotoItem& photo, int32_t angle);
    // Moves the photos `keys` together, in the order given, to `insertion`, an index of `shown`
    // (negative or past its end: the end), in the order file of collection `orderId`. Unless
    // `inHandOrder`, the order file first takes `shown`'s order, so that the move starts from what
    // the user sees; otherwise the order file's listeners hear of the move at the end, also when it
    // failed. False when the collection has no order file. Throws Exception when the file cannot be
    // written.
    bool moveToHandOrder(int32_t orderId, ItemCollection& shown, const std::vector<Uuid>& keys,
                         int32_t insertion, bool inHandOrder);
    // Which trays and plain user collections hold the photo `key` (the collections whose badge
    // it carries), the last in the table first; a collection that cannot be opened is left out.
    std::vector<int32_t> collectionsHolding(const Uuid& key);
    // Throws Exception("Invalid UUID string") for a bad key text.
    void setGlobalId(const std::string& keyText, const std::string& globalId) {
        items_.setGlobalId(keyText, globalId);
    }
    // Drops the collection's items whose file is not there while its folder is
    // (a photo on absent media, or one that cannot be read now, stays).
    void purgeMissingFiles(int32_t collectionId);
    // While held, a purge of the library itself is only noted, to be run by
    // runHeldLibraryPurge: it reads every record of the library, which the
    // first screen of a start does not need. A purge asked for after the hold
    // ends runs at once and takes the noted one's place.
    void holdLibraryPurge(bool hold) { libraryPurgeHeld_ = hold; }
    bool hasHeldLibraryPurge() const { return libraryPurgePending_; }
    // Runs the noted purge; false when none was noted.
    bool runHeldLibraryPurge();
    // The rule purgeMissingFiles drops a photo by.
    bool isMissing(PhotoItem* item) const { return items_.isMissing(item); }
    // 1 to 3 for the single-rating collections, 4 for any rating, else 0.
    int32_t ratingLevel(int32_t id) const { return items_.ratingLevel(id); }
    void rebuildRatingCollection(int32_t id) { items_.rebuildRatingCollection(id); }
    // Asks about the first tray that holds photos; true when the user chose
    // to go to it.
    bool queryPendingTasks(bool onlyChanged) { return trays_.queryPendingTasks(onlyChanged); }

    // Scanning. `folder` null scans the watch list (at most once per run);
    // `targetId` kLibraryId adds to the library only, any other id also to
    // that collection; `title` null means LibraryScanner::kScanTitleString.
    // True when at least one new photo came into the library. Refused (false)
    // while another scan or import of this library runs.
    bool scanFolders(const std::string* folder, bool includeSubfolders, int32_t targetId,
                     const std::string* title, bool withPictures) {
        return scanner_.scanFolders(folder, includeSubfolders, targetId, title, withPictures);
    }
    void fillFromFolder(int32_t targetId, const std::string& folder, bool includeSubfolders,
                        bool withTitle, bool withPictures) {
        scanner_.fillFromFolder(targetId, folder, includeSubfolders, withTitle, withPictures);
    }
    // The user collection of a disk folder ("#" appended to its name with
    // subfolders), made and filled on first use.
    ItemStore* findOrCreateFolderCollection(const std::string& folder, bool includeSubfolders,
                                            bool rescan) {
        return scanner_.findOrCreateFolderCollection(folder, includeSubfolders, rescan);
    }
    // A folder's photos as a view shows them: its collection (findOrCreateFolderCollection) and
    // the id of the user collection that holds it, whose sort mode and order file the folder
    // keeps apart from the library's (-1 when none does).
    struct FolderView {
        ItemStore* store = nullptr;
        int32_t id = -1;
    };
    FolderView folderViewCollection(const std::string& folder, bool includeSubfolders, bool rescan);
    void setIgnoreFolders(const StringList& list) { scanner_.setIgnoreFolders(list); }
    const StringList& ignoreFolders() const { return scanner_.ignoreFolders(); }
    static std::string myPicturesFolder() { return LibraryScanner::myPicturesFolder(); }
    // The newest photo the latest scan added; null when it added none.
    PhotoItem* lastFoundPhoto() const { return scanner_.lastFoundPhoto(); }
    // Every photo the latest scan added.
    const std::vector<RefPtr<PhotoItem>>& foundPhotos() const { return scanner_.foundPhotos(); }
    // Holds the message about unreadable files back until released.
    void holdScanReports(bool hold) { scanner_.holdReports(hold); }
    // The extensions scans accept: the configuration's upload extensions,
    // or jpg and jpeg without a configuration.
    std::set<std::string> supportedExtensions() const { return scanner_.supportedExtensions(); }
    bool scanned() const { return scanner_.scanned(); }
    const StringList& watchList() const { return scanner_.watchList(); }

    // Watching. Reports reach onFolderChanged on the user-interface thread.
    void setWatching(bool on) { reports_.setWatching(on); }
    void onFolderChanged(const std::string& path) { reports_.onFolderChanged(path); }
    bool hasShrunkFolders() const { return reports_.hasShrunkFolders(); }
    const std::vector<FolderWatcher::Folder>& shrunkFolders() const {
        return reports_.shrunkFolders();
    }
    const std::vector<FolderWatcher::Folder>& grownFolders() const {
        return reports_.grownFolders();
    }
    void clearFolderReports() { reports_.clear(); }
    // The main frame's check when it gets the focus: the message
    // FolderReports::kShrunkFoldersString and a purge of the library when watched folders lost
    // files; then the reports are cleared. A check that starts while one runs does nothing.
    void checkFolderReports() { reports_.check(); }

    // Import and trays.
    // A new dated folder for an import on `today` under "DefaultImportFolder"
    // (My Pictures when empty), named after "DefaultFolderName".
    std::string newImportFolder(const DateTime& today) { return import_.newImportFolder(today); }
    void importFiles(const std::string& destination, const std::string& source,
                     bool includeSubfolders) {
        import_.importFiles(destination, source, includeSubfolders);
    }
    // Copies (or, with "DeleteAfterCopying", moves) the supported files under
    // `source` into `destination` itself, giving repeated names "-2", "-3".
    void copyFolder(const std::string& destination, const std::string& source,
                    const std::string* title, bool includeSubfolders) {
        import_.copyFolder(destination, source, title, includeSubfolders);
    }
    bool startTaskFromSource(int32_t trayId, const std::string* name, int32_t sourceId,
                             const std::string* folder, bool includeSubfolders, bool withPictures) {
        return trays_.startTaskFromSource(trayId, name, sourceId, folder, includeSubfolders,
                                          withPictures);
    }
    bool startTaskWithPhotos(int32_t trayId, const std::string& name,
                             const std::vector<RefPtr<PhotoItem>>& photos) {
        return trays_.startTaskWithPhotos(trayId, name, photos);
    }
    std::string makeTaskName(int32_t trayId, int32_t sourceId, const std::string* folder) const {
        return trays_.makeTaskName(trayId, sourceId, folder);
    }
    void copyCollectionIntoTray(int32_t trayId, int32_t sourceId) {
        trays_.copyCollectionIntoTray(trayId, sourceId);
    }
    bool chooseSourceForTray(int32_t trayId) { return trays_.chooseSourceForTray(trayId); }

    ListenerSet<Listener<LibraryEvent>>& listeners() { return listeners_; }

private:
    void notify(int32_t kind, int32_t id) { listeners_.notify(this, LibraryEvent{kind, id}); }

    ListenerSet<Listener<LibraryEvent>> listeners_;
    bool libraryPurgeHeld_ = false;
    bool libraryPurgePending_ = false;
    std::string dataFolder_;
    TaskList& tasks_;
    LibraryUi& ui_;
    FolderWatcher& watcher_;
    SettingsAccess& settings_;
    Trash& trash_;
    Clock& clock_;
    FileSystem& fileSystem_;
    // The one running job (a scan or an import) of this library.
    bool busy_ = false;
    UnreadablePhotos unreadable_;
    // The parts, each built on those before it.
    CollectionTable table_;
    CollectionItems items_;
    LibraryScanner scanner_;
    FolderReports reports_;
    PhotoImport import_;
    TrayTasks trays_;
};

}  // namespace lh
