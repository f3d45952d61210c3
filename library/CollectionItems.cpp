#include "library/CollectionItems.h"

#include <cerrno>
#include <functional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "library/CollectionTable.h"
#include "library/LibraryGuards.h"
#include "library/LibraryUi.h"
#include "library/LocalNow.h"
#include "library/PhotoItem.h"
#include "library/SelectionModel.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/OpenFolder.h"
#include "platform/PathHelpers.h"
#include "platform/Trash.h"
#include "resources/ResourceLibrary.h"

namespace lh {

namespace {

constexpr int32_t kLibraryId = CollectionTable::kLibraryId;
// The fewest photos of one folder for which the purge lists the folder.
constexpr size_t kFewestToList = 8;

// Lets a map keyed by text be searched with a view, without a string made.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

bool selects(int32_t level, int32_t rating) {
    if (level >= 1 && level <= 3) return rating == level;
    if (level == 4) return rating > 0;
    return rating == 0;
}

}  // namespace

CollectionItems::CollectionItems(CollectionTable& table, LibraryUi& ui, FolderWatcher& watcher,
                                 Trash& trash, Clock& clock, FileSystem& fileSystem)
    : table_(table),
      ui_(ui),
      watcher_(watcher),
      trash_(trash),
      clock_(clock),
      fileSystem_(fileSystem) {}

void CollectionItems::addToCollection(PhotoItem* item, int32_t collectionId) {
    if (!item) return;
    RefPtr<PhotoItem> heldItem(item);
    ItemStore* store = table_.collection(collectionId, true);
    if (!store || store->contains(item->id())) return;
    RefPtr<PhotoItem> copy(item->clone());
    copy->properties()->set("whenAdded", PropertyValue::fromDateTime(localNow(clock_)), true);
    store->put(copy.get(), true);
    item->notify(PhotoItem::kMembership);
    if (Task* task = table_.activeTask(collectionId)) task->setChanged(true);
}

bool CollectionItems::removesReferenceOnly(int32_t collectionId) const {
    return collectionId != kLibraryId && !table_.isRatingCollection(collectionId);
}

bool CollectionItems::trashFile(PhotoItem* item) {
    ImageSource* source = item->source();
    if (!source) return true;
    return trash_.moveToTrash(source->path()) == 0;
}

void CollectionItems::removeItem(int32_t collectionId, PhotoItem* item) {
    if (!item) return;
    RefPtr<PhotoItem> held(item);
    WatcherPause pause(watcher_);
    if (removesReferenceOnly(collectionId)) {
        ItemStore* store = table_.collection(collectionId);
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
    if (ItemStore* library = table_.collection(kLibraryId)) library->remove(item->id(), true);
}

void CollectionItems::removeSelection(int32_t collectionId, SelectionModel& selection) {
    WaitCursor wait(ui_);
    WatcherPause pause(watcher_);
    if (collectionId != kLibraryId) {
        if (ItemStore* store = table_.collection(collectionId))
            store->removeSelection(selection, true);
        return;
    }
    ItemStore* library = table_.collection(kLibraryId);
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

bool CollectionItems::renameItemFile(const Uuid& key, const std::string& newName) {
    ItemStore* library = table_.collection(kLibraryId);
    if (!library) return false;
    RefPtr<PhotoItem> item = library->get(key);
    if (!item || !item->source()) return false;
    return item->source()->rename(newName);
}

void CollectionItems::setRating(const Uuid& key, int32_t rating) {
    ItemStore* library = table_.collection(kLibraryId);
    if (!library) return;
    if (RefPtr<PhotoItem> item = library->get(key))
        item->properties()->set("rating", PropertyValue::fromInt(rating), true);
}

void CollectionItems::setRotationAngle(const Uuid& key, int32_t angle) {
    ItemStore* library = table_.collection(kLibraryId);
    if (!library) return;
    if (RefPtr<PhotoItem> item = library->get(key))
        item->properties()->set("rotationAngle", PropertyValue::fromInt(angle), true);
}

void CollectionItems::setInstantFixed(const Uuid& key, bool fixed) {
    ItemStore* library = table_.collection(kLibraryId);
    if (!library) return;
    if (RefPtr<PhotoItem> item = library->get(key))
        item->properties()->set("instantFixed", PropertyValue::fromInt(fixed ? 1 : 0), true);
}

void CollectionItems::setGlobalId(const std::string& keyText, const std::string& globalId) {
    const Uuid key = Uuid::parse(keyText);
    ItemStore* library = table_.collection(kLibraryId);
    if (!library) return;
    if (RefPtr<PhotoItem> item = library->get(key))
        item->properties()->set("GlobalID", PropertyValue::fromString(globalId), true);
}

bool CollectionItems::isMissing(PhotoItem* item) const {
    ImageSource* source = item->source();
    if (!source) return true;
    return isMissingPath(source->path());
}

bool CollectionItems::isMissingPath(const std::string& path) const {
    FileInfo info;
    const int error = fileSystem_.stat(path, &info);
    return goneIfFolderIsThere(error, info) && folderIsThere(pathFolder(path));
}

bool CollectionItems::goneIfFolderIsThere(int error, const FileInfo& info) {
    if (error == 0) return info.isFolder();
    // A file that cannot be read now (no permission, a failing disk, a link
    // loop) may still be there: only a name that is not there is gone.
    return error == ENOENT || error == ENOTDIR;
}

bool CollectionItems::folderIsThere(const std::string& folder) const {
    // A folder that is gone means a card taken out or a disc not inserted:
    // its photos are away, not deleted.
    FileInfo info;
    return fileSystem_.stat(folder.empty() ? "." : folder, &info) == 0 && info.isFolder();
}

void CollectionItems::purgeMissingFiles(int32_t collectionId) {
    ItemStore* store = table_.collection(collectionId);
    if (!store) return;
    RefPtr<ItemStore> held(store);

    // Only each record's path is read: making an item of every record of a
    // large library would cost more than asking the disk about its files.
    // The names are grouped by their path's folder, and each folder is
    // listed once instead of every full path being looked up.
    struct Photo {
        std::string name;
        Uuid key;
    };
    // Keyed by the path up to and with its last '/' ("" for a bare name), so
    // that the prefix and the name join to the path exactly.
    std::unordered_map<std::string, std::vector<Photo>, TextHash, std::equal_to<>> folders;
    PropertyRecordDatabase& records = *store->database();
    records.prefault();
    // In file order a folder's photos mostly follow each other: the group of
    // the last record whose name holds no '/' is taken again, without making
    // and looking up its text, while the stored folder is the same.
    std::vector<Photo>* last = nullptr;
    int32_t lastKind = PropertyValue::kNull;
    std::string lastFolder;  // as stored
    records.forEachRecord([&](RecordHead* head) {
        const PropertyValue folder = records.value(head, "folder");
        std::string name = records.value(head, "filename").toString();
        const std::string_view stored(reinterpret_cast<const char*>(folder.data()),
                                      size_t(folder.size()));
        const size_t slash = name.rfind('/');
        if (last && slash == std::string::npos && folder.kind() == lastKind &&
            stored == lastFolder) {
            last->push_back({std::move(name), head->key});
            return;
        }
        std::string prefix = folder.toString();
        // Joined as an item joins them for its file.
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        if (slash != std::string::npos) {
            prefix.append(name, 0, slash + 1);
            name.erase(0, slash + 1);
        }
        auto group = folders.find(std::string_view(prefix));
        if (group == folders.end())
            group = folders.emplace(std::move(prefix), std::vector<Photo>()).first;
        group->second.push_back({std::move(name), head->key});
        last = slash == std::string::npos ? &group->second : nullptr;
        lastKind = folder.kind();
        lastFolder.assign(stored);
    });

    std::set<Uuid> missing;
    std::vector<FileSystem::FolderEntry> entries;
    std::unordered_set<std::string_view> files;
    for (const auto& [prefix, photos] : folders) {
        // Opening and listing a folder costs about as much as seven status
        // reads of full paths: a folder of fewer photos is asked name by name.
        if (photos.size() < kFewestToList) {
            for (const Photo& photo : photos)
                if (isMissingPath(prefix + photo.name)) missing.insert(photo.key);
            continue;
        }
        // The folder isMissingPath looks at for these paths.
        const std::string folder = pathFolder(prefix);
        OpenFolder open;
        const bool opened = open.open(folder.empty() ? "." : folder) == 0;
        // A folder that opened is there; one that did not may still be (no
        // permission to list it, no descriptors left).
        if (!opened && !folderIsThere(folder)) continue;
        files.clear();
        if (opened && open.list(&entries) == 0)
            for (const FileSystem::FolderEntry& entry : entries)
                if (entry.kind == FileInfo::Kind::File) files.insert(entry.name);
        for (const Photo& photo : photos) {
            // A name listed as a regular file is one a status read finds as
            // a file, which is never gone.
            if (files.count(photo.name)) continue;
            // Every other name is read as isMissingPath reads it. The open
            // folder answers for a name as its full path does (a folder we
            // may list but not look into included), except where the full
            // path is too long to look up.
            FileInfo info;
            const int error = opened && prefix.size() + photo.name.size() <= kMaxPathBytes
                                  ? open.stat(photo.name, &info)
                                  : fileSystem_.stat(prefix + photo.name, &info);
            if (goneIfFolderIsThere(error, info)) missing.insert(photo.key);
        }
    }
    for (const Uuid& key : missing) store->remove(key, true);
}

int32_t CollectionItems::ratingLevel(int32_t id) const {
    UserCollection* user = table_.userCollection(id);
    if (!user || user->type() != UserCollection::kRating) return 0;
    const ResourceLibrary& strings = ResourceLibrary::instance();
    const std::pair<uint32_t, int32_t> levels[] = {{366, 1}, {367, 2}, {368, 3}, {773, 4}};
    for (const auto& [stringId, level] : levels)
        if (user->name() == strings.string(stringId)) return level;
    return 0;
}

void CollectionItems::rebuildRatingCollection(int32_t id) {
    if (!table_.isRatingCollection(id)) return;
    const int32_t level = ratingLevel(id);
    ItemStore* store = table_.collection(id);
    ItemStore* library = table_.collection(kLibraryId);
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

}  // namespace lh
