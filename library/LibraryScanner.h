#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "core/StringList.h"
#include "library/FolderCollector.h"
#include "library/PhotoItem.h"
#include "platform/TimerClient.h"

namespace lh {

class ApplicationConfig;
class CollectionItems;
class CollectionTable;
class FolderWatcher;
class ItemPathIndex;
class ItemStore;
class LibraryProgress;
class LibraryUi;
class ScanThumbnails;
class SettingsAccess;
class ThumbnailCache;
class UnreadablePhotos;

// Finds photos in folders and brings them into the library. A scan walks
// folders for files of the supported extensions (skipping the ignored folders
// when the watch setting is on), adds the files the library does not know with
// a thumbnail in the cache, and puts every file found into a target collection
// too. The start-up scan walks the watch list, once per run, and tells the
// watcher how many files each tree held.
//
// Ownership: the scanner owns the thumbnail cache it opens; thumbnailCache()
// and lastFoundPhoto() stay valid until the next openThumbnailCache() or scan.
// Every object given to the constructor must outlive the scanner.
// Failures: a tree that cannot be walked adds nothing. The files that are no
// readable photos are told in one message after the scan, each only once
// (UnreadablePhotos), and held back while reports are held (a photo that was
// in the library stays). A thumbnail that cannot be stored (a full disk) ends the
// scan and purges the target of missing files; its message waits for a short
// timer, so that it shows once the progress window is gone. Any other failure
// while adding ends the scan with a message at once.
// Threads: user-interface thread only; the timer comes through the program's
// timer service. The thumbnails a scan needs are made on worker threads
// (ScanThumbnails) while this thread stores them in the order the files were
// found, so the library, its messages and its failures come out as if it had
// made each one itself.
class LibraryScanner : public FolderCollector, public TimerClient {
public:
    static constexpr uint32_t kScanTitleString = 272;
    static constexpr uint32_t kFillTitleString = 275;
    static constexpr uint32_t kUndecodableString = 6008;
    static constexpr uint32_t kThumbnailFailedString = 725;
    static constexpr int32_t kThumbnailSide = 100;
    static constexpr int32_t kThumbnailBlockSize = 3072;
    static constexpr uint32_t kFailureMessageDelayMs = 50;

    // `busy` is the library's one flag for a running job, shared with import.
    // `scanThreads` worker threads read the folders of a scan ahead and make
    // its thumbnails; below 0 one per processor the process may use, 0 none
    // (this thread reads each folder and makes each thumbnail as it comes up).
    LibraryScanner(CollectionTable& table, CollectionItems& items, LibraryUi& ui,
                   FolderWatcher& watcher, SettingsAccess& settings,
                   const ApplicationConfig* config, UnreadablePhotos& unreadable, bool& busy,
                   int scanThreads = -1);
    // Stops the message timer.
    ~LibraryScanner() override;
    LibraryScanner(const LibraryScanner&) = delete;
    LibraryScanner& operator=(const LibraryScanner&) = delete;

    // Opens the cache of thumbnails kThumbnailSide pixels square at `path`,
    // first creating it.
    // Throws Exception("Cannot open database").
    void openThumbnailCache(const std::string& path);
    void closeThumbnailCache();
    // Null before openThumbnailCache.
    ThumbnailCache* thumbnailCache() const { return thumbnailCache_.get(); }

    // `folder` null scans the watch list (at most once per run); `targetId`
    // kLibraryId adds to the library only, any other id also to that
    // collection; `title` null means string kScanTitleString. True when at
    // least one new photo came into the library. Refused (false) while a job
    // of the library runs.
    bool scanFolders(const std::string* folder, bool includeSubfolders, int32_t targetId,
                     const std::string* title, bool withPictures);
    // Scans `folder` into the collection, titled with string kFillTitleString
    // and the collection's name when `withTitle`.
    void fillFromFolder(int32_t targetId, const std::string& folder, bool includeSubfolders,
                        bool withTitle, bool withPictures);
    // The user collection of a disk folder ("#" appended to its name with
    // subfolders), made and filled on first use; purged and filled again when
    // `rescan`. Null when it cannot be made.
    ItemStore* findOrCreateFolderCollection(const std::string& folder, bool includeSubfolders,
                                            bool rescan);

    // The files under `root` a scan would take, without adding them; stops
    // early when `progress` is cancelled. Throws what the folder walk throws.
    std::vector<FoundFile> collectFiles(const std::string& root, bool includeSubfolders,
                                        const LibraryProgress* progress);

    void setIgnoreFolders(const StringList& list);
    const StringList& ignoreFolders() const { return ignoreList_; }
    static std::string myPicturesFolder();
    // The newest photo the latest scan added; null when it added none.
    PhotoItem* lastFoundPhoto() const { return lastFoundPhoto_.get(); }
    // Every photo the latest scan added, in the order found.
    const std::vector<RefPtr<PhotoItem>>& foundPhotos() const { return foundPhotos_; }
    // While held, the message about unreadable files waits (the program holds
    // it until its window shows); releasing tells what waited, in one message.
    void holdReports(bool hold);
    // The extensions scans accept: the configuration's upload extensions,
    // or jpg and jpeg without a configuration.
    std::set<std::string> supportedExtensions() const;
    // Whether this run's scan of the watch list (or an import) happened.
    bool scanned() const { return scanned_; }
    void setScanned() { scanned_ = true; }
    const StringList& watchList() const { return watchList_; }

    // Collects a found file unless its folder is ignored; false when the
    // user cancelled the progress window.
    bool onFileFound(const FoundFile& file) override;
    // The delayed message of a failed scan.
    void onTimer(uint32_t id) override;

private:
    void readScanSettings();
    // The found files into the library (and the target): a new photo gets
    // its record and thumbnail, and every found photo goes into the target.
    bool addFoundFiles(int32_t targetId, const std::string& title, bool withPictures);
    // Plans found file `index`: the key of a known photo whose thumbnail is
    // current, which stays right for the whole scan (handling other files
    // never makes a thumbnail stale); otherwise nil, and with `ahead` a job
    // for its thumbnail, made from the recipe its source is expected to have.
    Uuid planFile(const FoundFile& file, size_t index, ItemStore* library,
                  const ItemPathIndex& libraryIndex, ScanThumbnails* ahead);
    // One found file, the `index`th; false when the scan must end after it.
    // `currentKey`: the plan's key of a known photo with a current thumbnail.
    bool addFoundFile(const FoundFile& file, size_t index, const Uuid& currentKey,
                      ItemStore* library, const ItemPathIndex& libraryIndex,
                      const ItemPathIndex* targetIndex, int32_t targetId,
                      LibraryProgress& progress, ScanThumbnails* ahead, bool& added,
                      std::vector<FoundFile>& undecodable);
    void reportUnreadable(const std::vector<std::string>& paths);

    CollectionTable& table_;
    CollectionItems& items_;
    LibraryUi& ui_;
    FolderWatcher& watcher_;
    SettingsAccess& settings_;
    const ApplicationConfig* config_;
    UnreadablePhotos& unreadable_;
    bool& busy_;
    int scanThreads_;
    // The threads scanThreads_ stands for.
    int workerThreads() const;
    std::unique_ptr<ThumbnailCache> thumbnailCache_;
    bool scanned_ = false;
    // The progress window whose Cancel stops a walk; null when none.
    const LibraryProgress* walkProgress_ = nullptr;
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
    std::vector<RefPtr<PhotoItem>> foundPhotos_;
    bool holdReports_ = false;
    std::vector<std::string> heldUnreadable_;
};

}  // namespace lh
