#include "library/LibraryScanner.h"

#include "core/Exception.h"
#include "core/TextHelpers.h"
#include "imaging/JpegCodec.h"
#include "library/CollectionItems.h"
#include "library/CollectionTable.h"
#include "library/FileDamaged.h"
#include "library/FolderScanner.h"
#include "library/FolderWatcher.h"
#include "library/GlobalJpegCodec.h"
#include "library/ImageSource.h"
#include "library/ItemPathIndex.h"
#include "library/LibraryGuards.h"
#include "library/LibraryProgress.h"
#include "library/LibraryUi.h"
#include "library/ScanThumbnails.h"
#include "library/SpecialFolder.h"
#include "library/ThumbnailCache.h"
#include "imaging/JpegCodec.h"
#include "library/UnreadablePhotos.h"
#include "platform/FileHelpers.h"
#include "platform/Logger.h"
#include "platform/PathHelpers.h"
#include "platform/Processors.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr int32_t kLibraryId = CollectionTable::kLibraryId;
constexpr const char* kWatchSetting = "WatchIgnoreFolders";
constexpr const char* kWatchFolders = "WatchFolders";
constexpr const char* kIgnoreFolders = "IgnoreFolders";
constexpr const char* kScanForNewImages = "ScanForNewImages";
constexpr const char* kDefaultImportFolder = "DefaultImportFolder";
// How far the plan of thumbnails runs ahead of the file at hand, and how many
// files it takes on at most for each file handled.
constexpr size_t kPlanAhead = 1024;
constexpr size_t kPlanStep = 32;

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

}  // namespace

LibraryScanner::LibraryScanner(CollectionTable& table, CollectionItems& items, LibraryUi& ui,
                               FolderWatcher& watcher, SettingsAccess& settings,
                               const ApplicationConfig* config, UnreadablePhotos& unreadable,
                               bool& busy, int scanThreads)
    : table_(table),
      items_(items),
      ui_(ui),
      watcher_(watcher),
      settings_(settings),
      config_(config),
      unreadable_(unreadable),
      busy_(busy),
      scanThreads_(scanThreads) {}

LibraryScanner::~LibraryScanner() {
    if (messageTimer_) ui_.stopTimer(this, messageTimer_);
}

void LibraryScanner::openThumbnailCache(const std::string& path) {
    ThumbnailCache::create(path, kThumbnailBlockSize);
    try {
        thumbnailCache_ = std::make_unique<ThumbnailCache>(path, kThumbnailSide, kThumbnailSide);
    } catch (const FileDamaged&) {
        // Thumbnails are made again from the photos: a damaged cache is kept
        // aside and a new one begun without troubling the user.
        const std::string kept = keepDamagedFile(path, false);
        if (kept.empty()) throw;
        Logger::log("library", path + ": damaged; kept as " + kept + ", a new cache begun");
        ThumbnailCache::create(path, kThumbnailBlockSize);
        thumbnailCache_ = std::make_unique<ThumbnailCache>(path, kThumbnailSide, kThumbnailSide);
    }
    // The damaged blocks are kept in a copy of the file and taken back.
    thumbnailCache_->database().reclaimDamage();
}

void LibraryScanner::closeThumbnailCache() {
    thumbnailCache_.reset();
}

int LibraryScanner::workerThreads() const {
    return scanThreads_ < 0 ? usableProcessors() : scanThreads_;
}

std::string LibraryScanner::myPicturesFolder() {
    return specialFolderPath(kMyPictures);
}

std::set<std::string> LibraryScanner::supportedExtensions() const {
    std::set<std::string> extensions;
    if (config_)
        config_->uploadFileExtensions(extensions);
    else
        extensions = {"jpg", "jpeg"};
    return extensions;
}

void LibraryScanner::setIgnoreFolders(const StringList& list) {
    ignoreList_.assign(list);
}

void LibraryScanner::readScanSettings() {
    // Entries already listed are not added again, so repeated scans do not
    // walk a folder twice.
    const StringList ignored(settings_.readString(kIgnoreFolders), ";");
    for (const std::string& entry : ignored.items())
        if (!ignoreList_.contains(entry, true)) ignoreList_.add(entry);
    ignoreFlag_ = settings_.readBool(kWatchSetting);
    const StringList watched(settings_.readString(kWatchFolders), ";");
    for (const std::string& entry : watched.items())
        if (!watchList_.contains(entry, true)) watchList_.add(entry);
    if (settings_.readBool(kScanForNewImages)) {
        const std::string importFolder = settings_.readString(kDefaultImportFolder);
        if (!importFolder.empty() && !watchList_.contains(importFolder, true))
            watchList_.add(importFolder);
    }
}

bool LibraryScanner::onFileFound(const FoundFile& file) {
    ++rootCount_;
    const bool cancelled = walkProgress_ && walkProgress_->isCancelled();
    if (ignoreFlag_ && ignoreList_.contains(pathFolder(file.path), true)) return !cancelled;
    foundFiles_.push_back(file);
    return !cancelled;
}

std::vector<FoundFile> LibraryScanner::collectFiles(const std::string& root, bool includeSubfolders,
                                                    const LibraryProgress* progress) {
    struct Walk {
        Walk(const LibraryProgress*& slot, const LibraryProgress* progress) : slot(slot) {
            slot = progress;
        }
        ~Walk() { slot = nullptr; }
        const LibraryProgress*& slot;
    } walk(walkProgress_, progress);
    foundFiles_.clear();
    FolderScanner scanner(
        this, root,
        (includeSubfolders ? 0 : FolderScanner::kNoSubfolders) | FolderScanner::kPathsOnly);
    for (const std::string& extension : supportedExtensions()) scanner.addExtension(extension);
    scanner.run();
    std::vector<FoundFile> files = std::move(foundFiles_);
    foundFiles_.clear();
    return files;
}

bool LibraryScanner::scanFolders(const std::string* folder, bool includeSubfolders,
                                 int32_t targetId, const std::string* title, bool withPictures) {
    if (busy_) return false;
    if (scanned_ && !folder) return false;
    BusyFlag busy(busy_);
    lastFoundPhoto_.reset();
    foundPhotos_.clear();
    readScanSettings();
    WaitCursor wait(ui_);

    if (!folder && watchList_.count() == 0) watchList_.add(myPicturesFolder());
    const std::set<std::string> extensions = supportedExtensions();
    const bool wasWatching = watcher_.isRunning();
    watcher_.stop();
    foundFiles_.clear();

    // Each file's write time comes with the walk: it tells whether a known
    // photo's thumbnail is still current without a look-up by full path.
    const int32_t flags = includeSubfolders ? 0 : FolderScanner::kNoSubfolders;
    std::vector<FolderWatcher::Folder> counted;
    auto walk = [&](const std::string& root) {
        rootCount_ = 0;
        try {
            FolderScanner scanner(this, root, flags);
            for (const std::string& extension : extensions) scanner.addExtension(extension);
            scanner.setThreads(workerThreads());
            scanner.run();
        } catch (const Exception& e) {
            // A tree that cannot be walked adds nothing; the next one is walked.
            Logger::log("library", root + ": not walked: " + e.message());
        }
    };
    if (folder) {
        walk(*folder);
    } else {
        for (const std::string& root : watchList_.items()) {
            walk(root);
            counted.push_back({root, rootCount_});
        }
    }

    bool added = false;
    if (!foundFiles_.empty())
        added = addFoundFiles(targetId, title ? *title : text(kScanTitleString), withPictures);
    foundFiles_.clear();
    scanned_ = true;

    if (!folder) {
        // The start-up scan tells the watcher what to watch and how many
        // files each tree held, so a tree that loses files is noticed.
        watcher_.setFolders(std::move(counted));
        if (settings_.readBool(kWatchSetting) && !watcher_.isRunning()) watcher_.start();
    } else if (wasWatching) {
        watcher_.start();
    }
    return added;
}

bool LibraryScanner::addFoundFiles(int32_t targetId, const std::string& title, bool withPictures) {
    ItemStore* library = table_.collection(kLibraryId);
    if (!library) return false;
    RefPtr<ItemStore> heldLibrary(library);
    // Found files are looked up by folder and file name in hashed indexes
    // that follow the stores, as sorted views of them would, without sorting
    // the whole library on every scan.
    RefPtr<ItemPathIndex> libraryIndex(new ItemPathIndex(library));
    RefPtr<ItemPathIndex> targetIndex;
    if (targetId != kLibraryId)
        if (ItemStore* target = table_.collection(targetId, true))
            targetIndex = new ItemPathIndex(target);

    ProgressCloser progress(ui_.openProgress(title, withPictures));
    progress->setRange(static_cast<int32_t>(foundFiles_.size()));
    bool added = false;
    bool failed = false;
    std::vector<FoundFile> undecodable;
    const std::vector<FoundFile> files = std::move(foundFiles_);
    try {
        const int threads = workerThreads();
        std::unique_ptr<ScanThumbnails> ahead;
        if (threads > 0)
            ahead = std::make_unique<ScanThumbnails>(kThumbnailSide, kThumbnailSide, threads,
                                                     *progress);
        std::vector<Uuid> current(files.size());
        size_t planned = 0;
        for (size_t i = 0; i < files.size(); ++i) {
            if (progress->isCancelled()) break;
            // The plan keeps ahead of the file at hand, so the workers have
            // work, and grows by a few files at a time, so planning never
            // keeps the window from painting for long.
            const size_t goal = std::min(
                files.size(), std::max(i + 1, std::min(planned + kPlanStep, i + 1 + kPlanAhead)));
            for (; planned < goal; ++planned)
                current[planned] =
                    planFile(files[planned], planned, library, *libraryIndex, ahead.get());
            if (!addFoundFile(files[i], i, current[i], library, *libraryIndex, targetIndex.get(),
                              targetId, *progress, ahead.get(), added, undecodable)) {
                failed = true;
                break;
            }
            progress->setPosition(static_cast<int32_t>(i + 1));
        }
    } catch (const Exception&) {
        progress.close();
        ui_.messageText(text(kThumbnailFailedString));
    }
    progress.close();

    if (!undecodable.empty()) reportUnreadable(unreadable_.takeUntold(undecodable));
    if (failed) {
        if (messageTimer_) ui_.stopTimer(this, messageTimer_);
        messageTimer_ = ui_.startTimer(this, kFailureMessageDelayMs);
        items_.purgeMissingFiles(targetId);
    }
    return added;
}

Uuid LibraryScanner::planFile(const FoundFile& file, size_t index, ItemStore* library,
                              const ItemPathIndex& libraryIndex, ScanThumbnails* ahead) {
    const Uuid known = libraryIndex.find(pathFolder(file.path), pathFileName(file.path));
    if (!known.isNil() && thumbnailCache_ && thumbnailCache_->isCurrent(known, file.writeTime))
        return known;
    if (!ahead) return {};
    std::optional<PhotoRecipe> recipe;
    if (known.isNil()) {
        // A new photo's source comes from the installed factory when its
        // item is made; the scan checks then that it is the plain file this
        // recipe expects.
        recipe = PhotoRecipe{file.path, 0, &globalJpegCodec().fileSystem()};
    } else if (RefPtr<PhotoItem> item = library->get(known)) {
        if (item->source()) recipe = item->source()->pictureRecipe();
    }
    if (recipe) ahead->plan(index, *recipe);
    return {};
}

bool LibraryScanner::addFoundFile(const FoundFile& file, size_t index, const Uuid& currentKey,
                                  ItemStore* library, const ItemPathIndex& libraryIndex,
                                  const ItemPathIndex* targetIndex, int32_t targetId,
                                  LibraryProgress& progress, ScanThumbnails* ahead, bool& added,
                                  std::vector<FoundFile>& undecodable) {
    Uuid known = currentKey;
    std::string folder, name;
    if (known.isNil() || targetIndex) {
        folder = pathFolder(file.path);
        name = pathFileName(file.path);
    }
    if (known.isNil()) known = libraryIndex.find(folder, name);

    // A known photo whose thumbnail is current, the usual case at start-up,
    // needs neither its item nor a decode, unless the window shows it now.
    // The plan found most; a file met twice in one scan is found here.
    if (!known.isNil() && !targetIndex &&
        (!currentKey.isNil() ||
         (thumbnailCache_ && thumbnailCache_->isCurrent(known, file.writeTime)))) {
        if (progress.wantsPicture())
            if (RefPtr<Picture> thumbnail = thumbnailCache_->get(known, file.writeTime))
                progress.showPicture(thumbnail.get());
        return true;
    }

    RefPtr<PhotoItem> item;
    if (!known.isNil()) item = library->get(known);
    bool isNew = false;
    if (!item) {
        item = new PhotoItem(Uuid::create(), file.path, &file.writeTime, &file.creationTime);
        // A library that cannot take the photo (a full disk, a read-only
        // medium) ends the scan with the same message as a failed thumbnail.
        if (!library->put(item.get(), true)) {
            pendingMessage_ = text(kThumbnailFailedString) + pathFileName(file.path);
            return false;
        }
        isNew = true;
    }

    // The file's time is the one the walk just read: an item kept from
    // earlier may still hold the time its file had then.
    RefPtr<Picture> thumbnail;
    std::vector<uint8_t> encoded;
    bool built = true;
    if (thumbnailCache_ && thumbnailCache_->isCurrent(item->id(), file.writeTime)) {
        built = false;
        if (progress.wantsPicture()) thumbnail = thumbnailCache_->get(item->id(), file.writeTime);
    }
    if (built && item->source()) {
        std::optional<ScanThumbnails::Made> made;
        if (ahead) made = ahead->take(index, item->source()->pictureRecipe());
        if (made) {
            thumbnail = std::move(made->picture);
            encoded = std::move(made->jpeg);
        } else {
            thumbnail = item->source()->thumbnail(kThumbnailSide, kThumbnailSide);
        }
    }
    if (built && !thumbnail) {
        // Only a photo this scan brought in is taken out again: a known photo
        // keeps its rating and collections when its file cannot be read for now.
        undecodable.push_back(file);
        if (isNew) library->remove(item->id(), true);
        return true;
    }
    if (thumbnail && progress.wantsPicture()) progress.showPicture(thumbnail.get());

    if (built && thumbnailCache_ &&
        !(encoded.empty() ? thumbnailCache_->store(item->id(), file.writeTime, thumbnail.get())
                          : thumbnailCache_->storeEncoded(item->id(), file.writeTime,
                                                          thumbnail->getSize(), encoded))) {
        pendingMessage_ = text(kThumbnailFailedString) + pathFileName(file.path);
        return false;
    }
    if (targetIndex && targetIndex->find(folder, name).isNil())
        items_.addToCollection(item.get(), targetId);
    if (isNew) {
        added = true;
        lastFoundPhoto_ = item;
        foundPhotos_.push_back(item);
    }
    return true;
}

void LibraryScanner::reportUnreadable(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    if (holdReports_) {
        heldUnreadable_.insert(heldUnreadable_.end(), paths.begin(), paths.end());
        return;
    }
    std::string names;
    for (const std::string& path : paths) names += "\n" + path;
    ui_.messageText(formatText(text(kUndecodableString), {names}));
}

void LibraryScanner::holdReports(bool hold) {
    holdReports_ = hold;
    if (hold) return;
    const std::vector<std::string> held = std::move(heldUnreadable_);
    heldUnreadable_.clear();
    reportUnreadable(held);
}

void LibraryScanner::onTimer(uint32_t id) {
    ui_.stopTimer(this, id);
    if (id == messageTimer_) messageTimer_ = 0;
    if (!pendingMessage_.empty()) ui_.messageText(pendingMessage_);
    pendingMessage_.clear();
}

void LibraryScanner::fillFromFolder(int32_t targetId, const std::string& folder,
                                    bool includeSubfolders, bool withTitle, bool withPictures) {
    if (withTitle) {
        const std::string title = formatText(text(kFillTitleString), {table_.name(targetId)});
        scanFolders(&folder, includeSubfolders, targetId, &title, withPictures);
    } else {
        scanFolders(&folder, includeSubfolders, targetId, nullptr, true);
    }
}

ItemStore* LibraryScanner::findOrCreateFolderCollection(const std::string& folder,
                                                        bool includeSubfolders, bool rescan) {
    const std::string name = folder + (includeSubfolders ? "#" : "");
    UserCollectionList& list = table_.userCollections();
    UserCollection* user = list.findByName(name);
    const bool made = !user;
    if (made) user = list.add(name, UserCollection::kFolder);
    if (!user) return nullptr;
    const int32_t id = CollectionTable::userCollectionId(list.indexOf(user));
    if (made || rescan) {
        if (!made) items_.purgeMissingFiles(id);
        fillFromFolder(id, folder, includeSubfolders, false, true);
    }
    return table_.collection(id);
}

}  // namespace lh
