/*
 * Keeps one row per collection and opens a row's item store and order file when they are first
 * asked for. collection() and orderIndex() find the row, take a file base from baseName(), open
 * the file and cache it in the row. build() fills the rows, so it comes before the lookups.
 * bindTask() and unbindTask() change which task a tray's files are named after, and
 * onUserCollectionsChanged() keeps the user rows in step with their list.
 */
#include "library/CollectionTable.h"

#include <set>

#include "library/FileDamaged.h"
#include "library/LibraryEvent.h"
#include "library/LibraryFiles.h"
#include "library/TaskList.h"
#include "platform/FileHelpers.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "resources/ResourceLibrary.h"

namespace lh {

namespace {

// A string number, not a row id, although it equals kLibraryId. The string's text names the
// library's files, so changing it makes the table look for another store.
constexpr uint32_t kLibraryFileString = 166;
constexpr int32_t kUserCollectionBadge = 378;

struct FixedRow {
    int32_t id;
    uint32_t nameString;
    int32_t paneType;
    int32_t badge;
};
constexpr FixedRow kFixedRows[] = {
    {CollectionTable::kLibraryId, 267, -1, -1},    {CollectionTable::kPrintsTray, 263, 3, 346},
    {CollectionTable::kEmailTray, 266, 5, 348},    {CollectionTable::kWebAlbumTray, 265, 4, 349},
    {CollectionTable::kProjectsTray, 116, 7, 350}, {CollectionTable::kPrintAtHomeTray, 108, 6, 351},
    {CollectionTable::kLastImportTray, 107, 1, -1}};

// The trays whose active tasks are bound at start-up, in this order.
constexpr int32_t kBoundAtStart[] = {
    CollectionTable::kPrintsTray,   CollectionTable::kWebAlbumTray,
    CollectionTable::kEmailTray,    CollectionTable::kPrintAtHomeTray,
    CollectionTable::kProjectsTray, CollectionTable::kLastImportTray};

// Properties each linked store keeps in the library's record of a photo.
constexpr const char* kKeptInLibrary[] = {"rating", "rotationAngle", "instantFixed", "GlobalID"};

CollectionEntry userRow(int32_t id, UserCollection& user) {
    CollectionEntry entry;
    entry.id = id;
    entry.name = user.name();
    entry.badgeImage = kUserCollectionBadge;
    entry.collectionKey = user.key();
    return entry;
}

}  // namespace

CollectionTable::CollectionTable(const std::string& dataFolder, TaskList& tasks,
                                 SettingsAccess& settings, FileSystem& fileSystem, Notify notify,
                                 LibraryUi* ui)
    : dataFolder_(dataFolder), tasks_(tasks), notify_(std::move(notify)), ui_(ui) {
    createPrivateFolder(dataFolder_, fileSystem);
    userCollections_.assign(new UserCollectionList(dataFolder_, settings, ui_));
    userCollections_->listeners().add(&userCollectionsListener_);
}

CollectionTable::~CollectionTable() {
    close();
}

// The listener is a member of the table, so it comes off the list first, in case another holder
// keeps the list alive. The null test lets the destructor call this again.
void CollectionTable::close() {
    if (userCollections_) {
        userCollections_->listeners().remove(&userCollectionsListener_);
        userCollections_.reset();
    }
    rows_.clear();
    activeTasks_.clear();
}

void CollectionTable::build() {
    rows_.clear();
    for (const FixedRow& fixed : kFixedRows) {
        CollectionEntry entry;
        entry.id = fixed.id;
        entry.name = ResourceLibrary::instance().string(fixed.nameString);
        entry.paneType = fixed.paneType;
        entry.badgeImage = fixed.badge;
        rows_.push_back(std::move(entry));
    }
    for (int32_t i = 0; i < userCollections_->count(); ++i)
        rows_.push_back(userRow(userCollectionId(i), *userCollections_->at(i)));
    // The rows are complete by now, so a listener that hears kTaskBound can look up the tray.
    for (int32_t tray : kBoundAtStart)
        if (Task* task = tasks_.activeTaskFor(tray)) bindTask(task, true);
}

// The pointer leads into rows_, so adding or erasing rows makes it invalid.
CollectionEntry* CollectionTable::row(int32_t id) {
    for (CollectionEntry& entry : rows_)
        if (entry.id == id) return &entry;
    return nullptr;
}

const CollectionEntry* CollectionTable::row(int32_t id) const {
    for (const CollectionEntry& entry : rows_)
        if (entry.id == id) return &entry;
    return nullptr;
}

// The nil test tells user collections from trays, as only user rows carry a key. An empty result
// makes collection() return null or create a task, and orderIndex() return null.
std::string CollectionTable::baseName(const CollectionEntry& entry) const {
    if (entry.id == kLibraryId) return ResourceLibrary::instance().string(kLibraryFileString);
    if (!entry.collectionKey.isNil()) return entry.collectionKey.toString();
    Task* task = activeTask(entry.id);
    // A task name that is not an identifier's text never becomes a path.
    if (task && Task::isValidFileName(task->fileName())) return task->fileName();
    return std::string();
}

ItemStore* CollectionTable::collection(int32_t id, bool create) {
    CollectionEntry* entry = row(id);
    if (!entry) return nullptr;
    if (entry->store) return entry->store.get();

    std::string base = baseName(*entry);
    RefPtr<Task> created;
    if (base.empty()) {
        if (!create) return nullptr;
        // The new task supplies the file name now but is bound only once its store is open, so a
        // failed open leaves the tray's binding as it was.
        created.assign(tasks_.createTask(id));
        base = created->fileName();
    }
    DamagedFile about;
    about.content = id == kLibraryId ? DamagedFile::kLibrary : DamagedFile::kCollection;
    about.name = entry->name;
    RefPtr<ItemStore> store(new ItemStore(openLibraryFile(
        dataFolder_ + "/" + base + ".vsq", ItemStore::kFormat, ItemStore::kMinGrowth, about, ui_)));
    // Set before the binding and the notification below, so a listener that asks for this
    // collection gets this store instead of opening the file twice.
    entry->store = store;
    if (id != kLibraryId) {
        ItemStore* library = collection(kLibraryId);
        store->linkToLibrary(library);
        for (const char* name : kKeptInLibrary) store->keepInLibrary(name);
    }
    // The store just opened is the new task's file: nothing to drop.
    if (created) bindTask(created.get(), false);
    if (isUserCollectionId(id) && id == defaultCollectionId())
        notify_(LibraryEvent::kDefaultStoreOpened, id);
    return store.get();
}

OrderIndex* CollectionTable::orderIndex(int32_t id) {
    CollectionEntry* entry = row(id);
    if (!entry) return nullptr;
    if (entry->orderIndex) return entry->orderIndex.get();
    const std::string base = baseName(*entry);
    // A tray without a task has no files: nothing is made for it.
    if (base.empty()) return nullptr;
    const std::string path = dataFolder_ + "/" + base + ".odr";
    OrderIndex::create(path);
    ItemStore* store = collection(id);
    RefPtr<OrderIndex> index;
    try {
        index = new OrderIndex(path);
    } catch (const FileDamaged&) {
        // Only a damaged file is replaced; other failures pass through. Without a replacement, the
        // bare throw hands the caller the original FileDamaged.
        index = replaceDamagedOrder(path, *entry, store);
        if (!index) throw;
    }
    // Reached only with an index that opened, so after a failure the row has none and the next
    // call tries again.
    entry->orderIndex = index;
    if (store) store->attachOrderIndex(index.get());
    return index.get();
}

// Works in three steps: the damaged file is moved aside, the readable keys are salvaged from it
// into a new file at the same path, and that file is opened. Null means no replacement was made.
RefPtr<OrderIndex> CollectionTable::replaceDamagedOrder(const std::string& path,
                                                        const CollectionEntry& entry,
                                                        ItemStore* store) {
    DamagedFile about;
    about.content = DamagedFile::kArrangedOrder;
    about.path = path;
    about.name = entry.name;
    about.keptAs = keepDamagedFile(path, false);
    if (about.keptAs.empty()) return nullptr;
    // The photos whose place cannot be read follow in key order once the
    // index is attached.
    about.recordsRead = OrderIndex::salvage(
        about.keptAs, path, [store](const Uuid& key) { return store && store->contains(key); });
    // Zero records still counts as success; only a negative result puts the damaged file back
    // under its own name.
    if (about.recordsRead < 0) {
        FileSystem::standard().moveFile(about.keptAs, path);
        return nullptr;
    }
    reportDamagedFile(about, ui_);
    return RefPtr<OrderIndex>(new OrderIndex(path));
}

int32_t CollectionTable::idAt(int32_t index) const {
    if (index < 0 || index >= count()) return -1;
    return rows_[index].id;
}

std::string CollectionTable::name(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->name : std::string();
}

int32_t CollectionTable::pane(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->paneType : -1;
}

int32_t CollectionTable::badgeImage(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->badgeImage : -1;
}

int32_t CollectionTable::sortOrder(int32_t id) const {
    const CollectionEntry* entry = row(id);
    return entry ? entry->sortMode : -1;
}

// The mode lives in the row, so build() forgets it, while a user collection that is merely
// renumbered keeps it. An unknown id is ignored.
void CollectionTable::setSortOrder(int32_t id, int32_t mode) {
    if (CollectionEntry* entry = row(id)) entry->sortMode = mode;
}

UserCollection* CollectionTable::userCollection(int32_t id) const {
    if (!isUserCollectionId(id)) return nullptr;
    return userCollections_->at(id - kFirstUserCollectionId);
}

bool CollectionTable::isRatingCollection(int32_t id) const {
    UserCollection* user = userCollection(id);
    return user && user->type() == UserCollection::kRating;
}

// The id follows the list position: a default collection at index 2 has id 10002, and removing one
// before it makes that 10001.
int32_t CollectionTable::defaultCollectionId() const {
    return kFirstUserCollectionId +
           userCollections_->indexOf(userCollections_->defaultCollection());
}

int32_t CollectionTable::findUserCollectionEntry(const Uuid& key) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].collectionKey == key) return static_cast<int32_t>(i);
    return -1;
}

// Rows are matched by key because ids move. With keys A, B, C at 10000 to 10002, removing B gives
// C's row id 10001 and leaves its open store alone. B's row, which also has 10001 until then, is
// erased before listeners are told.
void CollectionTable::onUserCollectionsChanged() {
    std::set<Uuid> keys;
    for (int32_t i = 0; i < userCollections_->count(); ++i) {
        UserCollection* user = userCollections_->at(i);
        keys.insert(user->key());
        const int32_t found = findUserCollectionEntry(user->key());
        if (found < 0) {
            rows_.push_back(userRow(userCollectionId(i), *user));
        } else {
            rows_[found].id = userCollectionId(i);
            rows_[found].name = user->name();
        }
    }
    std::erase_if(rows_, [&](const CollectionEntry& entry) {
        return !entry.collectionKey.isNil() && keys.count(entry.collectionKey) == 0;
    });
    notify_(LibraryEvent::kUserCollectionsChanged, 0);
}

Task* CollectionTable::activeTask(int32_t trayId) const {
    auto it = activeTasks_.find(trayId);
    return it == activeTasks_.end() ? nullptr : it->second.get();
}

bool CollectionTable::isActiveTask(const Task* task) const {
    if (!task) return false;
    Task* bound = activeTask(task->listID());
    // Compared by id, so another Task object with the same id also counts as bound.
    return bound && bound->id() == task->id();
}

// kTaskUnbound goes out while the old task is still in the tray. kTaskBound follows once the new
// task is in place and, with dropStore, the old store is released, so a listener that asks for the
// collection opens the new file.
void CollectionTable::bindTask(Task* task, bool dropStore) {
    if (!task) return;
    RefPtr<Task> held(task);
    const int32_t tray = task->listID();
    RefPtr<Task> previous(activeTask(tray));
    if (previous == task) return;
    if (previous) {
        notify_(LibraryEvent::kTaskUnbound, tray);
        previous->setActive(false);
    }
    activeTasks_[tray] = held;
    task->setActive(true);
    if (dropStore) {
        // The order index stays with the row: the tray keeps its order file
        // open across a task change.
        if (CollectionEntry* entry = row(tray)) entry->store.reset();
    }
    notify_(LibraryEvent::kTaskBound, tray);
}

void CollectionTable::unbindTask(Task* task) {
    if (!isActiveTask(task)) return;
    // Read first, because erasing the entry may release the last reference to the task.
    const int32_t tray = task->listID();
    notify_(LibraryEvent::kTaskUnbound, tray);
    activeTasks_.erase(tray);
    if (CollectionEntry* entry = row(tray)) entry->store.reset();
}

}  // namespace lh
