#include "library/PhotoLibrary.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "core/Exception.h"
#include "core/TextHelpers.h"
#include "core/Utf8.h"
#include "library/CollectionEnumerator.h"
#include "library/DatedImportFolder.h"
#include "library/FolderScanner.h"
#include "library/FolderWatcher.h"
#include "library/LibraryProgress.h"
#include "library/LibraryUi.h"
#include "library/LocalNow.h"
#include "library/PhotoItem.h"
#include "library/SelectionModel.h"
#include "library/SortedItemView.h"
#include "library/SpecialFolder.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "platform/Clock.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/Trash.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr uint32_t kDataFolderString = 154;
constexpr uint32_t kLibraryFileString = 166;
constexpr uint32_t kThumbnailFileString = 152;
constexpr int32_t kUserCollectionBadge = 378;
constexpr int32_t kRatingType = UserCollection::kRating;
constexpr int32_t kTaskQueryDialog = 332;
constexpr int32_t kTaskNameDialog = 333;
constexpr const char* kShowTaskQuery = "ShowTaskQueryDlg";
constexpr const char* kShowNewPendingTask = "ShowNewPendingTaskDlg";
constexpr const char* kWatchSetting = "WatchIgnoreFolders";
constexpr const char* kWatchFolders = "WatchFolders";
constexpr const char* kIgnoreFolders = "IgnoreFolders";
constexpr const char* kScanForNewImages = "ScanForNewImages";
constexpr const char* kDefaultImportFolder = "DefaultImportFolder";
constexpr const char* kDeleteAfterCopying = "DeleteAfterCopying";

struct FixedRow {
    int32_t id;
    uint32_t nameString;
    int32_t paneType;
    int32_t badge;
};
constexpr FixedRow kFixedRows[] = {{166, 267, -1, -1}, {167, 263, 3, 346}, {103, 266, 5, 348},
                                   {105, 265, 4, 349}, {102, 116, 7, 350}, {112, 108, 6, 351},
                                   {797, 107, 1, -1}};

// The trays whose active tasks are bound at start-up, in this order.
constexpr int32_t kBoundAtStart[] = {167, 105, 103, 112, 102, 797};
// The trays that the pending-task question looks at.
constexpr int32_t kQueriedTrays[] = {167, 103, 105, 102, 112};

// Properties each linked store keeps in the library's record of a photo.
constexpr const char* kKeptInLibrary[] = {"rating", "rotationAngle", "instantFixed", "GlobalID"};

SettingsAccess& standardSettings() {
    static SettingsAccess settings;
    return settings;
}

bool selects(int32_t level, int32_t rating) {
    if (level >= 1 && level <= 3) return rating == level;
    if (level == 4) return rating > 0;
    return rating == 0;
}

class WaitCursor {
public:
    explicit WaitCursor(LibraryUi& ui) : ui_(ui) { ui_.waitCursor(true); }
    ~WaitCursor() { ui_.waitCursor(false); }

private:
    LibraryUi& ui_;
};

// Marks a library job as running; the progress window lets user-interface
// events through, and a command among them must not start a second job.
class BusyFlag {
public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }

private:
    bool& flag_;
};

class ProgressCloser {
public:
    explicit ProgressCloser(std::unique_ptr<LibraryProgress> progress, LibraryProgress*& current)
        : progress_(std::move(progress)), current_(current) {
        current_ = progress_.get();
    }
    ~ProgressCloser() { close(); }
    void close() {
        if (!progress_) return;
        current_ = nullptr;
        progress_->close();
        progress_.reset();
    }
    LibraryProgress& operator*() { return *progress_; }
    LibraryProgress* operator->() { return progress_.get(); }

private:
    std::unique_ptr<LibraryProgress> progress_;
    LibraryProgress*& current_;
};

// Counts the files a walk accepts.
struct FileCounter : FolderCollector {
    bool onFileFound(const FoundFile&) override {
        ++count;
        return true;
    }
    int32_t count = 0;
};

class WatcherPause {
public:
    explicit WatcherPause(FolderWatcher& watcher) : watcher_(watcher) { watcher_.pause(); }
    ~WatcherPause() { watcher_.resume(); }

private:
    FolderWatcher& watcher_;
};

class DialogRegistration {
public:
    DialogRegistration(LibraryUi& ui, int32_t id) : ui_(ui) { ui_.setCurrentDialog(id); }
    ~DialogRegistration() { ui_.setCurrentDialog(0); }

private:
    LibraryUi& ui_;
};

}  // namespace

std::string PhotoLibrary::defaultDataFolder() {
    return specialFolderPath(kApplicationData) + "/" +
           ResourceLibrary::instance().string(kDataFolderString);
}

PhotoLibrary::PhotoLibrary(const std::string& dataFolder, TaskList& tasks, LibraryUi& ui,
                           FolderWatcher& watcher, const LibraryServices& services)
    : dataFolder_(dataFolder),
      tasks_(tasks),
      ui_(ui),
      watcher_(watcher),
      settings_(services.settings ? *services.settings : standardSettings()),
      trash_(services.trash ? *services.trash : Trash::standard()),
      clock_(services.clock ? *services.clock : Clock::system()),
      fileSystem_(services.fileSystem ? *services.fileSystem : FileSystem::standard()),
      config_(services.config) {
    // The data folder also holds the credential store and the orders.
    createPrivateFolder(dataFolder_, fileSystem_);
    watcher_.setReceiver([this](FolderWatcher::Report report, const std::string& path) {
        onWatcherReport(report, path);
    });
    tasks_.setLibrary(this);
    userCollections_ = new UserCollectionList(dataFolder_, settings_);
    userCollections_->listeners().add(&userCollectionsListener_);
}

PhotoLibrary::~PhotoLibrary() {
    watcher_.stop();
    watcher_.setReceiver(nullptr);
    if (messageTimer_) ui_.stopTimer(this, messageTimer_);
    tasks_.setLibrary(nullptr);
    userCollections_->listeners().remove(&userCollectionsListener_);
    thumbnailCache_.reset();
    userCollections_.reset();
    table_.clear();
    activeTasks_.clear();
    discardedTasks_.clear();
}

void PhotoLibrary::open() {
    const std::string cachePath =
        dataFolder_ + "/" + ResourceLibrary::instance().string(kThumbnailFileString);
    ThumbnailCache::create(cachePath, kThumbnailBlockSize);
    thumbnailCache_ = std::make_unique<ThumbnailCache>(cachePath, kThumbnailSide, kThumbnailSide);
    buildCollectionTable();
    if (settings_.readBool(kWatchSetting))
        watcher_.start();
    else
        watcher_.stop();
}

void PhotoLibrary::buildCollectionTable() {
    table_.clear();
    for (const FixedRow& fixed : kFixedRows) {
        CollectionEntry entry;
        entry.id = fixed.id;
        entry.name = ResourceLibrary::instance().string(fixed.nameString);
        entry.paneType = fixed.paneType;
        entry.badgeImage = fixed.badge;
        table_.push_back(std::move(entry));
    }
    for (int32_t i = 0; i < userCollections_->count(); ++i) {
        UserCollection* user = userCollections_->at(i);
        CollectionEntry entry;
        entry.id = userCollectionId(i);
        entry.name = user->name();
        entry.badgeImage = kUserCollectionBadge;
        entry.collectionKey = user->key();
        table_.push_back(std::move(entry));
    }
    for (int32_t tray : kBoundAtStart)
        if (Task* task = tasks_.activeTaskFor(tray)) bindTask(task, true);
    validateTasks();
}

void PhotoLibrary::validateTasks() {
    for (int32_t i = 0; i < tasks_.count();) {
        RefPtr<Task> task(tasks_.at(i));
        purgeMissingFiles(task->listID());
        ItemStore* store = collection(task->listID());
        if (!store || store->count() == 0)
            discardTask(task.get());
        else
            ++i;
    }
}

CollectionEntry* PhotoLibrary::row(int32_t id) {
    for (CollectionEntry& entry : table_)
        if (entry.id == id) return &entry;
    return nullptr;
}

const CollectionEntry* PhotoLibrary::row(int32_t id) const {
    for (const CollectionEntry& entry : table_)
        if (entry.id == id) return &entry;
    return nullptr;
}

std::string PhotoLibrary::baseName(const CollectionEntry& entry) const {
    if (entry.id == kLibraryId) return ResourceLibrary::instance().string(kLibraryFileString);
    if (!entry.collectionKey.isNil()) return entry.collectionKey.toString();
    Task* task = activeTask(entry.id);
    // A task name that is not an identifier's text never becomes a path.
    if (task && Task::isValidFileName(task->fileName())) return task->fileName();
    return std::string();
}

ItemStore* PhotoLibrary::collection(int32_t id, bool create) {
    CollectionEntry* entry = row(id);
    if (!entry) return nullptr;
    if (entry->store) return entry->store.get();

    std::string base = baseName(*entry);
    RefPtr<Task> created;
    if (base.empty()) {
        if (!create) return nullptr;
        created = tasks_.createTask(id);
        base = created->fileName();
    }
    const std::string path = dataFolder_ + "/" + base + ".vsq";
    ItemStore::create(path);
    RefPtr<ItemStore> store(new ItemStore(path));
    entry->store = store;
    if (id != kLibraryId) {
        ItemStore* library = collection(kLibraryId);
        store->linkToLibrary(library);
        for (const char* name : kKeptInLibrary) store->keepInLibrary(name);
    }
    if (created) bindTask(created.get(), false);
    if (isUserCollectionId(id) && id == defaultCollectionId())
        notify(LibraryEvent::kDefaultStoreOpened, id);
    return store.get();
}

OrderIndex* PhotoLibrary::orderIndex(int32_t id) {
    CollectionEntry* entry = row(id);
    if (!entry) return nullptr;
    if (entry->orderIndex) return entry->orderIndex.get();
    const std::string base = baseName(*entry);
    // A tray without a task has no files: nothing is made for it.
    if (base.empty()) return nullptr;
    const std::string path = dataFolder_ + "/" + base + ".odr";
    OrderIndex::create(path);
    RefPtr<OrderIndex> index(new OrderIndex(path));
    ItemStore* store = collection(id);
    entry->orderIndex = index;
    if (store) store->attachOrderIndex(index.get());
    return index.get();
}

int32_t PhotoLibrary::collectionIdAt(int32_t index) const {
    if (index < 0 || index >= collectionCount()) return -1;
    return table_[index].id;
}

std::string PhotoLibrary::collectionName(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->name : std::string();
}

int32_t PhotoLibrary::collectionPane(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->paneType : -1;
}

int32_t PhotoLibrary::collectionBadgeImage(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->badgeImage : -1;
}

int32_t PhotoLibrary::collectionSortOrder(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->sortMode : -1;
}

void PhotoLibrary::setCollectionSortOrder(int32_t id, int32_t mode) {
    if (CollectionEntry* entry = row(id)) entry->sortMode = mode;
}

UserCollection* PhotoLibrary::userCollection(int32_t id) const {
    if (!isUserCollectionId(id)) return nullptr;
    return userCollections_->at(id - kFirstUserCollectionId);
}

bool PhotoLibrary::isRatingCollection(int32_t id) const {
    UserCollection* user = userCollection(id);
    return user && user->type() == kRatingType;
}

int32_t PhotoLibrary::defaultCollectionId() const {
    return kFirstUserCollectionId +
           userCollections_->indexOf(userCollections_->defaultCollection());
}

int32_t PhotoLibrary::findUserCollectionEntry(const Uuid& key) const {
    for (size_t i = 0; i < table_.size(); ++i)
        if (table_[i].collectionKey == key) return static_cast<int32_t>(i);
    return -1;
}

void PhotoLibrary::onUserCollectionsChanged() {
    std::set<Uuid> keys;
    for (int32_t i = 0; i < userCollections_->count(); ++i) {
        UserCollection* user = userCollections_->at(i);
        keys.insert(user->key());
        const int32_t found = findUserCollectionEntry(user->key());
        if (found < 0) {
            CollectionEntry entry;
            entry.id = userCollectionId(i);
            entry.name = user->name();
            entry.badgeImage = kUserCollectionBadge;
            entry.collectionKey = user->key();
            table_.push_back(std::move(entry));
        } else {
            table_[found].id = userCollectionId(i);
            table_[found].name = user->name();
        }
    }
    std::erase_if(table_, [&](const CollectionEntry& entry) {
        return !entry.collectionKey.isNil() && keys.count(entry.collectionKey) == 0;
    });
    notify(LibraryEvent::kUserCollectionsChanged, 0);
}

// Tasks and trays.

Task* PhotoLibrary::activeTask(int32_t trayId) const {
    auto it = activeTasks_.find(trayId);
    return it == activeTasks_.end() ? nullptr : it->second.get();
}

bool PhotoLibrary::isActiveTask(const Task* task) const {
    if (!task) return false;
    Task* bound = activeTask(task->listID());
    return bound && bound->id() == task->id();
}

void PhotoLibrary::bindTask(Task* task, bool dropStore) {
    if (!task) return;
    RefPtr<Task> held(task);
    const int32_t tray = task->listID();
    RefPtr<Task> previous(activeTask(tray));
    if (previous == task) return;
    if (previous) {
        notify(LibraryEvent::kTaskUnbound, tray);
        previous->setActive(false);
    }
    activeTasks_[tray] = held;
    task->setActive(true);
    if (dropStore) {
        // The order index stays with the row: the tray keeps its order file
        // open across a task change.
        if (CollectionEntry* entry = row(tray)) entry->store.reset();
    }
    notify(LibraryEvent::kTaskBound, tray);
}

void PhotoLibrary::discardTask(Task* task) {
    if (!task) return;
    RefPtr<Task> held(task);
    const int32_t tray = task->listID();
    if (isActiveTask(task)) {
        notify(LibraryEvent::kTaskUnbound, tray);
        activeTasks_.erase(tray);
        if (CollectionEntry* entry = row(tray)) entry->store.reset();
    }
    discardedTasks_.push_back(held);
    tasks_.remove(task);
    ui_.refreshHomePaneTasks();
}

void PhotoLibrary::deleteDiscardedTaskFiles() {
    for (const RefPtr<Task>& task : discardedTasks_) {
        // Only names the program itself wrote; anything else could point anywhere.
        if (!Task::isValidFileName(task->fileName())) continue;
        fileSystem_.removeFile(dataFolder_ + "/" + task->fileName() + ".vsq");
    }
    discardedTasks_.clear();
}

// Item operations.

void PhotoLibrary::addToCollection(PhotoItem* item, int32_t collectionId) {
    if (!item) return;
    RefPtr<PhotoItem> heldItem(item);
    ItemStore* store = collection(collectionId, true);
    if (!store || store->contains(item->id())) return;
    RefPtr<PhotoItem> copy(item->clone());
    copy->properties()->set("whenAdded", PropertyValue::fromDateTime(localNow(clock_)), true);
    store->put(copy.get(), true);
    item->notify(PhotoItem::kMembership);
    if (Task* task = activeTask(collectionId)) task->setChanged(true);
}

bool PhotoLibrary::removesReferenceOnly(int32_t collectionId) const {
    return collectionId != kLibraryId && !isRatingCollection(collectionId);
}

bool PhotoLibrary::trashFile(PhotoItem* item) {
    ImageSource* source = item->source();
    if (!source) return true;
    return trash_.moveToTrash(source->path()) == 0;
}

void PhotoLibrary::removeItem(int32_t collectionId, PhotoItem* item) {
    if (!item) return;
    RefPtr<PhotoItem> held(item);
    WatcherPause pause(watcher_);
    if (removesReferenceOnly(collectionId)) {
        ItemStore* store = collection(collectionId);
        if (!store) return;
        store->remove(item->id(), true);
        item->notify(PhotoItem::kMembership);
        return;
    }
    // A photo whose file could not go to the trash stays in the library, so
    // the library never forgets a file that is still on disk.
    if (!trashFile(item)) {
        ui_.messageBox(kTrashFailedString);
        return;
    }
    if (ItemStore* library = collection(kLibraryId)) library->remove(item->id(), true);
}

void PhotoLibrary::removeSelection(int32_t collectionId, SelectionModel& selection) {
    WaitCursor wait(ui_);
    WatcherPause pause(watcher_);
    if (collectionId != kLibraryId) {
        if (ItemStore* store = collection(collectionId)) store->removeSelection(selection, true);
        return;
    }
    ItemStore* library = collection(kLibraryId);
    if (!library) return;
    RefPtr<SelectionModel> trashed(new SelectionModel(library));
    bool failed = false;
    const std::set<Uuid> keys = selection.keys();
    for (const Uuid& key : keys) {
        RefPtr<PhotoItem> item = library->get(key);
        if (!item) continue;
        if (trashFile(item.get()))
            trashed->select(key, false);
        else
            failed = true;
    }
    library->removeSelection(*trashed, true);
    if (failed) ui_.messageBox(kTrashFailedString);
}

bool PhotoLibrary::renameItemFile(const Uuid& key, const std::string& newName) {
    ItemStore* library = collection(kLibraryId);
    if (!library) return false;
    RefPtr<PhotoItem> item = library->get(key);
    if (!item || !item->source()) return false;
    return item->source()->rename(newName);
}

void PhotoLibrary::setRating(const Uuid& key, int32_t rating) {
    ItemStore* library = collection(kLibraryId);
    if (!library) return;
    if (RefPtr<PhotoItem> item = library->get(key))
        item->properties()->set("rating", PropertyValue::fromInt(rating), true);
}

void PhotoLibrary::setGlobalId(const std::string& keyText, const std::string& globalId) {
    const Uuid key = Uuid::parse(keyText);
    ItemStore* library = collection(kLibraryId);
    if (!library) return;
    if (RefPtr<PhotoItem> item = library->get(key))
        item->properties()->set("GlobalID", PropertyValue::fromString(globalId), true);
}

bool PhotoLibrary::isMissing(PhotoItem* item) const {
    ImageSource* source = item->source();
    if (!source) return true;
    FileInfo info;
    const int error = fileSystem_.stat(source->path(), &info);
    if (error == 0 && !info.isFolder()) return false;
    // A file that cannot be read now (no permission, a failing disk, a link
    // loop) may still be there: only a name that is not there is missing.
    if (error != 0 && error != ENOENT && error != ENOTDIR) return false;
    // A folder that is gone means a card taken out or a disc not inserted:
    // the photo is away, not deleted.
    std::string folder = source->folder();
    if (folder.empty()) folder = ".";
    FileInfo folderInfo;
    return fileSystem_.stat(folder, &folderInfo) == 0 && folderInfo.isFolder();
}

void PhotoLibrary::purgeMissingFiles(int32_t collectionId) {
    ItemStore* store = collection(collectionId);
    if (!store) return;
    RefPtr<ItemStore> held(store);
    std::set<Uuid> missing;
    for (int32_t i = 0, n = store->count(); i < n; ++i) {
        RefPtr<PhotoItem> item = store->getAt(i);
        if (item && isMissing(item.get())) missing.insert(item->id());
    }
    for (const Uuid& key : missing) store->remove(key, true);
}

int32_t PhotoLibrary::ratingLevel(int32_t id) const {
    UserCollection* user = userCollection(id);
    if (!user || user->type() != kRatingType) return 0;
    const ResourceLibrary& strings = ResourceLibrary::instance();
    const std::pair<uint32_t, int32_t> levels[] = {{366, 1}, {367, 2}, {368, 3}, {773, 4}};
    for (const auto& [stringId, level] : levels)
        if (user->name() == strings.string(stringId)) return level;
    return 0;
}

void PhotoLibrary::rebuildRatingCollection(int32_t id) {
    if (!isRatingCollection(id)) return;
    const int32_t level = ratingLevel(id);
    ItemStore* store = collection(id);
    ItemStore* library = collection(kLibraryId);
    if (!store || !library) return;
    RefPtr<ItemStore> heldStore(store);

    std::set<Uuid> dropped;
    for (int32_t i = 0, n = store->count(); i < n; ++i) {
        RefPtr<PhotoItem> item = store->getAt(i);
        if (!item) continue;
        RefPtr<PhotoItem> own = library->get(item->id());
        const int32_t rating = own ? own->properties()->get("rating").toInt() : 0;
        if (!selects(level, rating)) dropped.insert(item->id());
    }
    for (const Uuid& key : dropped) store->remove(key, true);

    std::vector<RefPtr<PhotoItem>> wanted;
    for (int32_t i = 0, n = library->count(); i < n; ++i) {
        RefPtr<PhotoItem> item = library->getAt(i);
        if (item && selects(level, item->properties()->get("rating").toInt()) &&
            !store->containsItem(item.get()))
            wanted.push_back(item);
    }
    for (const RefPtr<PhotoItem>& item : wanted) {
        RefPtr<PhotoItem> copy(item->clone());
        store->put(copy.get(), true);
    }
}

bool PhotoLibrary::queryPendingTasks(bool onlyChanged) {
    if (settings_.exists(kShowTaskQuery) && !settings_.readBool(kShowTaskQuery)) return false;
    std::vector<int32_t> trays;
    for (const CollectionEntry& entry : table_)
        for (int32_t tray : kQueriedTrays)
            if (entry.id == tray) trays.push_back(tray);

    for (int32_t tray : trays) {
        ItemStore* store = collection(tray);
        RefPtr<Task> task(activeTask(tray));
        if (!store || store->count() == 0) {
            if (task) discardTask(task.get());
            continue;
        }
        if (!task) continue;
        if (onlyChanged && !task->changed()) continue;

        LibraryUi::TaskQueryAnswer answer;
        {
            DialogRegistration registration(ui_, kTaskQueryDialog);
            answer = ui_.askTaskQuery(store->count(), collectionName(tray));
        }
        if (answer.dontAskAgain) settings_.writeBool(kShowTaskQuery, false);
        if (answer.ok) {
            task->setNew(false);
            ui_.switchToPane(collectionPane(tray), true);
            return true;
        }
        if (task->isNew()) {
            if (settings_.exists(kShowNewPendingTask) && !settings_.readBool(kShowNewPendingTask)) {
                task->setNew(false);
            } else {
                LibraryUi::TaskNameAnswer named;
                {
                    DialogRegistration registration(ui_, kTaskNameDialog);
                    named = ui_.askPendingTaskName(
                        cutToCharacters(collectionName(tray), kTaskNameLimit), kTaskNameLimit);
                }
                if (named.dontAskAgain) settings_.writeBool(kShowNewPendingTask, false);
                if (named.ok) {
                    task->setName(cutToCharacters(named.name, kTaskNameLimit));
                    task->setNew(false);
                } else {
                    discardTask(task.get());
                }
            }
        }
        return false;
    }
    return false;
}

std::string PhotoLibrary::text(uint32_t id) const {
    return ResourceLibrary::instance().string(id);
}

// Scanning.

std::string PhotoLibrary::myPicturesFolder() {
    return specialFolderPath(kMyPictures);
}

std::set<std::string> PhotoLibrary::supportedExtensions() const {
    std::set<std::string> extensions;
    if (config_)
        config_->uploadFileExtensions(extensions);
    else
        extensions = {"jpg", "jpeg"};
    return extensions;
}

void PhotoLibrary::setIgnoreFolders(const StringList& list) {
    ignoreList_.assign(list);
}

void PhotoLibrary::readScanSettings() {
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

bool PhotoLibrary::onFileFound(const FoundFile& file) {
    ++rootCount_;
    const bool cancelled = progress_ && progress_->isCancelled();
    if (ignoreFlag_ && ignoreList_.contains(pathFolder(file.path), true)) return !cancelled;
    foundFiles_.push_back(file);
    return !cancelled;
}

bool PhotoLibrary::scanFolders(const std::string* folder, bool includeSubfolders, int32_t targetId,
                               const std::string* title, bool withPictures) {
    if (busy_) return false;
    if (scanned_ && !folder) return false;
    BusyFlag busy(busy_);
    lastFoundPhoto_.reset();
    readScanSettings();
    WaitCursor wait(ui_);

    if (!folder && watchList_.count() == 0) watchList_.add(myPicturesFolder());
    const std::set<std::string> extensions = supportedExtensions();
    const bool wasWatching = watcher_.isRunning();
    watcher_.stop();
    foundFiles_.clear();

    const int32_t flags = includeSubfolders ? 0 : FolderScanner::kNoSubfolders;
    std::vector<FolderWatcher::Folder> counted;
    auto walk = [&](const std::string& root) {
        rootCount_ = 0;
        try {
            FolderScanner scanner(this, root, flags);
            for (const std::string& extension : extensions) scanner.addExtension(extension);
            scanner.run();
        } catch (const Exception&) {
            // A tree that cannot be walked adds nothing; the next one is walked.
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
        if (settings_.readBool(kWatchSetting)) setWatching(true);
    } else if (wasWatching) {
        watcher_.start();
    }
    return added;
}

bool PhotoLibrary::addFoundFiles(int32_t targetId, const std::string& title, bool withPictures) {
    ItemStore* library = collection(kLibraryId);
    if (!library) return false;
    RefPtr<ItemStore> heldLibrary(library);
    const std::vector<SortKey> keys = {{"folder", true}, {"filename", true}};
    RefPtr<SortedItemView> libraryView(new SortedItemView(library, keys, nullptr));
    RefPtr<SortedItemView> targetView;
    if (targetId != kLibraryId)
        if (ItemStore* target = collection(targetId, true))
            targetView = new SortedItemView(target, keys, nullptr);

    ProgressCloser progress(ui_.openProgress(title, withPictures), progress_);
    progress->setRange(static_cast<int32_t>(foundFiles_.size()));
    bool added = false;
    bool failed = false;
    std::vector<std::string> undecodable;
    const std::vector<FoundFile> files = std::move(foundFiles_);
    try {
        for (size_t i = 0; i < files.size(); ++i) {
            if (progress->isCancelled()) break;
            if (!addFoundFile(files[i], library, libraryView.get(), targetView.get(), targetId,
                              *progress, added, undecodable)) {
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

    if (!undecodable.empty()) {
        std::string names;
        for (const std::string& path : undecodable) names += "\n" + path;
        ui_.messageText(formatText(text(kUndecodableString), {names}));
    }
    if (failed) {
        if (messageTimer_) ui_.stopTimer(this, messageTimer_);
        messageTimer_ = ui_.startTimer(this, kFailureMessageDelayMs);
        purgeMissingFiles(targetId);
    }
    return added;
}

bool PhotoLibrary::addFoundFile(const FoundFile& file, ItemStore* library,
                                SortedItemView* libraryView, SortedItemView* targetView,
                                int32_t targetId, LibraryProgress& progress, bool& added,
                                std::vector<std::string>& undecodable) {
    RefPtr<PropertyRecord> query(new PropertyRecord);
    query->set("folder", PropertyValue::fromString(pathFolder(file.path)), false);
    query->set("filename", PropertyValue::fromString(pathFileName(file.path)), false);

    RefPtr<PhotoItem> item = libraryView->findByValues(*query);
    bool isNew = false;
    if (!item) {
        item = new PhotoItem(Uuid::create(), file.path, &file.writeTime, &file.creationTime);
        library->put(item.get(), true);
        isNew = true;
    }

    RefPtr<Picture> thumbnail;
    if (thumbnailCache_) thumbnail = thumbnailCache_->get(item.get(), false);
    const bool built = !thumbnail;
    if (built && item->source())
        thumbnail = item->source()->thumbnail(kThumbnailSide, kThumbnailSide);
    if (!thumbnail) {
        // Only a photo this scan brought in is taken out again: a known photo
        // keeps its rating and collections when its file cannot be read for now.
        undecodable.push_back(file.path);
        if (isNew) library->remove(item->id(), true);
        return true;
    }
    progress.showPicture(thumbnail.get());

    if (built && thumbnailCache_ &&
        !thumbnailCache_->store(item->id(), item->source()->writeTime(), thumbnail.get())) {
        pendingMessage_ = text(kThumbnailFailedString) + pathFileName(file.path);
        return false;
    }
    if (targetView && !targetView->findByValues(*query)) addToCollection(item.get(), targetId);
    if (isNew) {
        added = true;
        lastFoundPhoto_ = item;
    }
    return true;
}

void PhotoLibrary::onTimer(uint32_t id) {
    ui_.stopTimer(this, id);
    if (id == messageTimer_) messageTimer_ = 0;
    if (!pendingMessage_.empty()) ui_.messageText(pendingMessage_);
    pendingMessage_.clear();
}

void PhotoLibrary::fillFromFolder(int32_t targetId, const std::string& folder,
                                  bool includeSubfolders, bool withTitle, bool withPictures) {
    if (withTitle) {
        const std::string title = formatText(text(kFillTitleString), {collectionName(targetId)});
        scanFolders(&folder, includeSubfolders, targetId, &title, withPictures);
    } else {
        scanFolders(&folder, includeSubfolders, targetId, nullptr, true);
    }
}

ItemStore* PhotoLibrary::findOrCreateFolderCollection(const std::string& folder,
                                                      bool includeSubfolders, bool rescan) {
    const std::string name = folder + (includeSubfolders ? "#" : "");
    UserCollection* user = userCollections_->findByName(name);
    const bool made = !user;
    if (made) user = userCollections_->add(name, UserCollection::kFolder);
    if (!user) return nullptr;
    const int32_t id = userCollectionId(userCollections_->indexOf(user));
    if (made || rescan) {
        if (!made) purgeMissingFiles(id);
        fillFromFolder(id, folder, includeSubfolders, false, true);
    }
    return collection(id);
}

// Watching.

void PhotoLibrary::setWatching(bool on) {
    if (on) {
        if (!watcher_.isRunning()) watcher_.start();
    } else if (watcher_.isRunning()) {
        watcher_.stop();
    }
}

void PhotoLibrary::onWatcherReport(FolderWatcher::Report report, const std::string& path) {
    if (report == FolderWatcher::Report::kNotWatched)
        ui_.messageText(formatText(text(kNotWatchedString), {path}));
    else
        onFolderChanged(path);
}

void PhotoLibrary::onFolderChanged(const std::string& path) {
    if (path.empty()) return;
    FileCounter counter;
    FolderScanner scanner(&counter, path, 0);
    for (const std::string& extension : supportedExtensions()) scanner.addExtension(extension);
    scanner.run();
    // Linux names are case-sensitive: the path is compared exactly.
    for (FolderWatcher::Folder& entry : watcher_.folders()) {
        if (entry.path != path) continue;
        (counter.count < entry.count ? shrunk_ : grown_).push_back({path, counter.count});
        entry.count = counter.count;
        return;
    }
}

void PhotoLibrary::clearFolderReports() {
    shrunk_.clear();
    grown_.clear();
}

void PhotoLibrary::checkFolderReports() {
    if (checkingReports_) return;
    BusyFlag checking(checkingReports_);
    if (hasShrunkFolders()) {
        ui_.messageBox(kShrunkFoldersString);
        purgeMissingFiles(kLibraryId);
    }
    clearFolderReports();
}

// Import and trays.

std::string PhotoLibrary::newImportFolder(const DateTime& today) {
    return chooseImportFolder(settings_, today, fileSystem_);
}

void PhotoLibrary::importFiles(const std::string& destination, const std::string& source,
                               bool includeSubfolders) {
    const std::string title = formatText(text(kImportTitleString), {source});
    copyFolder(destination, source, &title, includeSubfolders);
}

void PhotoLibrary::copyFolder(const std::string& destination, const std::string& source,
                              const std::string* title, bool includeSubfolders) {
    if (destination.empty() || source.empty() || busy_) return;
    BusyFlag busy(busy_);
    WaitCursor wait(ui_);
    const bool deleteAfter = settings_.readBool(kDeleteAfterCopying);
    ProgressCloser progress(ui_.openProgress(title ? *title : text(kScanTitleString), false),
                            progress_);

    foundFiles_.clear();
    FolderScanner scanner(this, source, includeSubfolders ? 0 : FolderScanner::kNoSubfolders);
    for (const std::string& extension : supportedExtensions()) scanner.addExtension(extension);
    scanner.run();
    const std::vector<FoundFile> files = std::move(foundFiles_);
    foundFiles_.clear();

    createParentFolders(destination + "/", fileSystem_);
    progress->setRange(static_cast<int32_t>(files.size()));
    std::string sourceRoot = source;
    while (sourceRoot.size() > 1 && sourceRoot.back() == '/') sourceRoot.pop_back();
    for (size_t i = 0; i < files.size(); ++i) {
        if (progress->isCancelled()) break;
        const int error = importFile(files[i], destination, sourceRoot, deleteAfter);
        if (error != 0) {
            progress.close();
            ui_.messageText(formatText(text(kCopyFailedString), {std::strerror(error)}),
                            kCopyFailedCaption);
            break;
        }
        progress->setPosition(static_cast<int32_t>(i + 1));
    }
    progress.close();
    scanned_ = true;
}

int PhotoLibrary::importFile(const FoundFile& file, const std::string& destination,
                             const std::string& sourceRoot, bool deleteAfter) {
    const std::string target = joinPath(destination, pathFileName(file.path), true, fileSystem_);
    if (target.empty()) return ENAMETOOLONG;
    if (int error = fileSystem_.copyFile(file.path, target, false)) return error;
    FileInfo copied;
    if (int error = fileSystem_.stat(target, &copied)) return error;
    // A photo from a disc is read-only; its copy is the user's to change.
    if (copied.readOnly() && ::chmod(target.c_str(), (copied.mode & 07777) | S_IWUSR) != 0)
        return errno;
    if (!deleteAfter) return 0;

    // The source goes only when its copy is really there, whole.
    FileInfo original;
    if (int error = fileSystem_.stat(file.path, &original)) return error;
    if (!copied.isFile() || copied.size != original.size) return EIO;
    if (int error = fileSystem_.removeFile(file.path)) return error;
    // Folders the move emptied go too, up to (not including) the source root.
    for (std::string folder = pathFolder(file.path);
         folder.size() > sourceRoot.size() &&
         folder.compare(0, sourceRoot.size() + 1, sourceRoot + "/") == 0;
         folder = pathFolder(folder)) {
        if (fileSystem_.removeFolder(folder) != 0) break;
    }
    return 0;
}

std::string PhotoLibrary::makeTaskName(int32_t trayId, int32_t sourceId,
                                       const std::string* folder) const {
    std::string name;
    if (folder) {
        std::string part = pathTitle(*folder);
        if (part.empty()) part = *folder;
        name = formatText(text(kFolderTaskNameString), {collectionName(trayId), part});
    } else {
        name = formatText(text(kCollectionTaskNameString),
                          {collectionName(trayId), collectionName(sourceId)});
    }
    return cutToCharacters(name, kTaskNameLimit);
}

void PhotoLibrary::copyCollectionIntoTray(int32_t trayId, int32_t sourceId) {
    WaitCursor wait(ui_);
    rebuildRatingCollection(sourceId);
    ItemStore* source = collection(sourceId, true);
    if (!source) return;
    RefPtr<ItemStore> held(source);
    std::vector<RefPtr<PhotoItem>> items;
    for (int32_t i = 0, n = source->count(); i < n; ++i)
        if (RefPtr<PhotoItem> item = source->getAt(i)) items.push_back(item);
    for (const RefPtr<PhotoItem>& item : items) addToCollection(item.get(), trayId);
}

bool PhotoLibrary::startTaskFromSource(int32_t trayId, const std::string* name, int32_t sourceId,
                                       const std::string* folder, bool includeSubfolders,
                                       bool withPictures) {
    const std::string taskName = name ? *name : makeTaskName(trayId, sourceId, folder);
    RefPtr<Task> previous(activeTask(trayId));
    RefPtr<Task> task(tasks_.createTask(trayId, &taskName));
    if (!task) return false;
    task->setNew(false);
    bindTask(task.get(), true);
    if (folder) {
        fillFromFolder(trayId, *folder, includeSubfolders, true, withPictures);
    } else {
        rebuildRatingCollection(sourceId);
        copyCollectionIntoTray(trayId, sourceId);
    }
    ItemStore* store = collection(trayId);
    if (store && store->count() > 0) return true;
    discardTask(task.get());
    if (previous) bindTask(previous.get(), true);
    return false;
}

bool PhotoLibrary::chooseSourceForTray(int32_t trayId) {
    const LibraryUi::SourceChoice choice = ui_.chooseSource(
        formatText(text(kChooseSourceString), {collectionName(trayId)}), myPicturesFolder());
    if (choice.kind == LibraryUi::SourceChoice::kCancelled) return false;
    if (choice.kind == LibraryUi::SourceChoice::kFolder) {
        fillFromFolder(trayId, choice.folder, choice.includeSubfolders, false, true);
    } else {
        rebuildRatingCollection(choice.collectionId);
        copyCollectionIntoTray(trayId, choice.collectionId);
    }
    ItemStore* store = collection(trayId);
    if (!store || store->count() == 0) {
        ui_.messageBox(kEmptyTrayString);
        return false;
    }
    return true;
}

}  // namespace lh
