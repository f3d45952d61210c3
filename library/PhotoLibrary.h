#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/StringList.h"
#include "library/CollectionEntry.h"
#include "library/FolderCollector.h"
#include "library/FolderWatcher.h"
#include "library/LibraryEvent.h"
#include "library/LibraryServices.h"
#include "library/Task.h"
#include "library/UserCollectionList.h"
#include "platform/TimerClient.h"

namespace lh {

class ApplicationConfig;
class Clock;
class FileSystem;
class LibraryProgress;
class LibraryUi;
class PhotoItem;
class SelectionModel;
class SortedItemView;
class SettingsAccess;
class TaskList;
class ThumbnailCache;
class Trash;

// The one object that knows every collection of photos: the library of all
// photos (166), the trays (167, 103, 105, 102, 112, 797) whose photos belong to
// the task bound to each, and the user's own collections (10000 + index). It
// opens each collection's item store and order file in the data folder on
// first use, binds tasks to trays, and changes what the collections hold.
// Whatever reaches the user goes through `ui`. It learns of photos by
// scanning folders, hears of changed folders from its watcher, and imports
// photos into dated folders. User-interface thread only.
class PhotoLibrary : public Counted, public FolderCollector, public TimerClient {
public:
    static constexpr int32_t kLibraryId = 166;
    static constexpr int32_t kPrintsTray = 167;
    static constexpr int32_t kEmailTray = 103;
    static constexpr int32_t kWebAlbumTray = 105;
    static constexpr int32_t kProjectsTray = 102;
    static constexpr int32_t kPrintAtHomeTray = 112;
    static constexpr int32_t kLastImportTray = 797;
    static constexpr int32_t kFirstUserCollectionId = 10000;
    static constexpr int32_t kThumbnailSide = 100;
    static constexpr int32_t kSmallThumbnailSide = 80;
    static constexpr int32_t kThumbnailBlockSize = 3072;
    // Told once when photos could not be moved to the trash.
    static constexpr uint32_t kTrashFailedString = 1301;
    // Told once per start of the watcher when a folder cannot be watched.
    static constexpr uint32_t kNotWatchedString = 1302;
    static constexpr uint32_t kScanTitleString = 272;
    static constexpr uint32_t kFillTitleString = 275;
    static constexpr uint32_t kUndecodableString = 6008;
    static constexpr uint32_t kThumbnailFailedString = 725;
    static constexpr uint32_t kShrunkFoldersString = 6009;
    static constexpr uint32_t kImportTitleString = 386;
    static constexpr uint32_t kCopyFailedString = 391;
    static constexpr uint32_t kCopyFailedCaption = 392;
    static constexpr uint32_t kChooseSourceString = 355;
    static constexpr uint32_t kFolderTaskNameString = 371;
    static constexpr uint32_t kCollectionTaskNameString = 372;
    static constexpr uint32_t kEmptyTrayString = 735;
    static constexpr int32_t kTaskNameLimit = 50;
    // Delay of the message after a failed scan, so it shows once the
    // progress window is gone.
    static constexpr uint32_t kFailureMessageDelayMs = 50;

    struct Size {
        int32_t width;
        int32_t height;
    };

    // The data folder of the running user: $XDG_DATA_HOME/<string 154>.
    static std::string defaultDataFolder();

    // Makes the data folder when missing and opens the user collections.
    // `tasks`, `ui` and `watcher` must outlive the library.
    PhotoLibrary(const std::string& dataFolder, TaskList& tasks, LibraryUi& ui,
                 FolderWatcher& watcher, const LibraryServices& services = LibraryServices());
    // Stops the watcher; the user collections write the default collection.
    ~PhotoLibrary() override;

    // Start-up: thumbnail cache file, collection table, watcher.
    void open();
    void buildCollectionTable();
    void validateTasks();

    // The collection's store, opened on first use; null for an unknown id
    // and for a tray without a task (unless `create`, which gives the tray a
    // new task). Throws Exception("Cannot open database").
    ItemStore* collection(int32_t id, bool create = false);
    // The collection's order file, opened (first created) on request; null
    // for an unknown id and for a tray without a task.
    OrderIndex* orderIndex(int32_t id);

    int32_t collectionCount() const { return static_cast<int32_t>(table_.size()); }
    int32_t collectionIdAt(int32_t index) const;
    std::string collectionName(int32_t id) const;
    int32_t collectionPane(int32_t id) const;
    int32_t collectionBadgeImage(int32_t id) const;
    int32_t collectionSortOrder(int32_t id) const;
    void setCollectionSortOrder(int32_t id, int32_t mode);

    static bool isUserCollectionId(int32_t id) { return id > 9999; }
    static int32_t userCollectionId(int32_t index) { return index + kFirstUserCollectionId; }
    UserCollection* userCollection(int32_t id) const;
    bool isRatingCollection(int32_t id) const;
    int32_t defaultCollectionId() const;
    int32_t findUserCollectionEntry(const Uuid& key) const;
    UserCollectionList& userCollections() { return *userCollections_; }

    const std::string& dataFolder() const { return dataFolder_; }
    // The library's cache of 100 by 100 thumbnails; null before open.
    ThumbnailCache* thumbnailCache() const { return thumbnailCache_.get(); }
    static Size thumbnailSize() { return {kThumbnailSide, kThumbnailSide}; }
    static Size smallThumbnailSize() { return {kSmallThumbnailSide, kSmallThumbnailSide}; }

    // Tasks and trays.
    Task* activeTask(int32_t trayId) const;
    bool isActiveTask(const Task* task) const;
    void bindTask(Task* task, bool dropStore);
    void discardTask(Task* task);
    // Shut-down: deletes the item-store files of the discarded tasks.
    void deleteDiscardedTaskFiles();
    TaskList& tasks() { return tasks_; }

    // Item operations.
    void addToCollection(PhotoItem* item, int32_t collectionId);
    void removeItem(int32_t collectionId, PhotoItem* item);
    void removeSelection(int32_t collectionId, SelectionModel& selection);
    bool removesReferenceOnly(int32_t collectionId) const;
    bool renameItemFile(const Uuid& key, const std::string& newName);
    void setRating(const Uuid& key, int32_t rating);
    // Throws Exception("Invalid UUID string") for a bad key text.
    void setGlobalId(const std::string& keyText, const std::string& globalId);
    // Drops the collection's items whose file is not there while its folder is
    // (a photo on absent media, or one that cannot be read now, stays).
    void purgeMissingFiles(int32_t collectionId);
    // 1 to 3 for the single-rating collections, 4 for any rating, else 0.
    int32_t ratingLevel(int32_t id) const;
    void rebuildRatingCollection(int32_t id);
    // Asks about the first tray that holds photos; true when the user chose
    // to go to it.
    bool queryPendingTasks(bool onlyChanged);

    // Scanning. `folder` null scans the watch list (at most once per run);
    // `targetId` 166 adds to the library only, any other id also to that
    // collection; `title` null means string 272. True when at least one new
    // photo came into the library. Refused (false) while another scan or
    // import of this library runs.
    bool scanFolders(const std::string* folder, bool includeSubfolders, int32_t targetId,
                     const std::string* title, bool withPictures);
    // Collects a found file unless its folder is ignored; false when the
    // user cancelled the progress window.
    bool onFileFound(const FoundFile& file) override;
    void fillFromFolder(int32_t targetId, const std::string& folder, bool includeSubfolders,
                        bool withTitle, bool withPictures);
    // The user collection of a disk folder ("#" appended to its name with
    // subfolders), made and filled on first use.
    ItemStore* findOrCreateFolderCollection(const std::string& folder, bool includeSubfolders,
                                            bool rescan);
    void setIgnoreFolders(const StringList& list);
    static std::string myPicturesFolder();
    // The newest photo the latest scan added; null when it added none.
    PhotoItem* lastFoundPhoto() const { return lastFoundPhoto_.get(); }
    // The extensions scans accept: the configuration's upload extensions,
    // or jpg and jpeg without a configuration.
    std::set<std::string> supportedExtensions() const;
    bool scanned() const { return scanned_; }
    const StringList& watchList() const { return watchList_; }
    void onTimer(uint32_t id) override;

    // Watching. Reports reach onFolderChanged on the user-interface thread.
    void setWatching(bool on);
    void onFolderChanged(const std::string& path);
    bool hasShrunkFolders() const { return !shrunk_.empty(); }
    const std::vector<FolderWatcher::Folder>& shrunkFolders() const { return shrunk_; }
    const std::vector<FolderWatcher::Folder>& grownFolders() const { return grown_; }
    void clearFolderReports();
    // The main frame's check when it gets the focus: message 6009 and a
    // purge of the library when watched folders lost files; then the
    // reports are cleared. A check that starts while one runs does nothing.
    void checkFolderReports();

    // Import and trays.
    // A new dated folder for an import on `today` under "DefaultImportFolder"
    // (My Pictures when empty), named after "DefaultFolderName".
    std::string newImportFolder(const DateTime& today);
    void importFiles(const std::string& destination, const std::string& source,
                     bool includeSubfolders);
    // Copies (or, with "DeleteAfterCopying", moves) the supported files under
    // `source` into `destination` itself, giving repeated names "-2", "-3".
    void copyFolder(const std::string& destination, const std::string& source,
                    const std::string* title, bool includeSubfolders);
    bool startTaskFromSource(int32_t trayId, const std::string* name, int32_t sourceId,
                             const std::string* folder, bool includeSubfolders, bool withPictures);
    std::string makeTaskName(int32_t trayId, int32_t sourceId, const std::string* folder) const;
    void copyCollectionIntoTray(int32_t trayId, int32_t sourceId);
    bool chooseSourceForTray(int32_t trayId);

    ListenerSet<Listener<LibraryEvent>>& listeners() { return listeners_; }

private:
    struct UserCollectionsListener : CodeListener {
        explicit UserCollectionsListener(PhotoLibrary* library) : library(library) {}
        void onEvent(Counted*, const int32_t*) override { library->onUserCollectionsChanged(); }
        PhotoLibrary* library;
    };

    void onUserCollectionsChanged();
    CollectionEntry* row(int32_t id);
    const CollectionEntry* row(int32_t id) const;
    // The base of the collection's file names; empty when it has none.
    std::string baseName(const CollectionEntry& entry) const;
    void notify(int32_t kind, int32_t id) { listeners_.notify(this, LibraryEvent{kind, id}); }
    bool isMissing(PhotoItem* item) const;
    // Moves the item's file to the trash; true when it went (or there was none).
    bool trashFile(PhotoItem* item);
    void readScanSettings();
    // Steps 9 to 11 of a scan: the found files into the library (and target).
    bool addFoundFiles(int32_t targetId, const std::string& title, bool withPictures);
    // One found file; false when the scan must end after it.
    bool addFoundFile(const FoundFile& file, ItemStore* library, SortedItemView* libraryView,
                      SortedItemView* targetView, int32_t targetId, LibraryProgress& progress,
                      bool& added, std::vector<std::string>& undecodable);
    void registerWatchList();
    void onWatcherReport(FolderWatcher::Report report, const std::string& path);
    // Copies one file into the import folder; 0 or the errno of the failure.
    int importFile(const FoundFile& file, const std::string& destination,
                   const std::string& sourceRoot, bool deleteAfter);
    std::string text(uint32_t id) const;

    ListenerSet<Listener<LibraryEvent>> listeners_;
    std::vector<CollectionEntry> table_;
    std::unique_ptr<ThumbnailCache> thumbnailCache_;
    std::map<int32_t, RefPtr<Task>> activeTasks_;
    std::vector<RefPtr<Task>> discardedTasks_;
    std::string dataFolder_;
    TaskList& tasks_;
    LibraryUi& ui_;
    FolderWatcher& watcher_;
    SettingsAccess& settings_;
    Trash& trash_;
    Clock& clock_;
    FileSystem& fileSystem_;
    UserCollectionsListener userCollectionsListener_{this};
    RefPtr<UserCollectionList> userCollections_;

    const ApplicationConfig* config_;
    bool scanned_ = false;
    bool busy_ = false;
    bool checkingReports_ = false;
    LibraryProgress* progress_ = nullptr;
    std::vector<FoundFile> foundFiles_;
    // Files found under each watch-list root during the start-up scan,
    // before the ignore list applies: the counts the watcher starts with.
    int32_t rootCount_ = 0;
    StringList watchList_{";"};
    StringList ignoreList_{";"};
    bool ignoreFlag_ = false;
    std::string pendingMessage_;
    uint32_t messageTimer_ = 0;
    RefPtr<PhotoItem> lastFoundPhoto_;
    std::vector<FolderWatcher::Folder> shrunk_;
    std::vector<FolderWatcher::Folder> grown_;
};

}  // namespace lh
