/*
 * Joins the parts of the library (collection table, item stores, scanner, importer, trays) over
 * shared services and adds the operations that span several of them. After construction open() has
 * to run: it opens the thumbnail cache, builds the collection table and then starts or stops the
 * folder watcher by a setting. Scanner and importer share one busy flag. The photo operations look
 * collections up by id and work on their stores, order indexes or records.
 */
#include "library/PhotoLibrary.h"

#include <algorithm>

#include "library/ItemStore.h"
#include "library/LibraryUi.h"
#include "library/OrderIndex.h"
#include "library/PropertyRecord.h"
#include "library/PropertyValue.h"
#include "library/SpecialFolder.h"
#include "library/TaskList.h"
#include "library/ThumbnailCache.h"
#include "library/UserCollection.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Trash.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr uint32_t kThumbnailFileString = 152;
constexpr const char* kWatchSetting = "WatchIgnoreFolders";
// The unreadable files the user was told of.
constexpr const char* kUnreadableFileName = "unreadable.txt";

// Made on first use and then shared by every library that is given no settings of its own.
SettingsAccess& standardSettings() {
    static SettingsAccess settings;
    return settings;
}

}  // namespace

std::string PhotoLibrary::defaultDataFolder() {
    return specialFolderPath(kApplicationData) + "/" +
           ResourceLibrary::instance().string(kDataFolderString);
}

// Later parts take references to earlier ones, and C++ initializes members in the order of their
// declaration, so moving a declaration in the class can hand a part something not yet constructed.
// A service left null falls back to the standard one.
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
      unreadable_(dataFolder_ + "/" + kUnreadableFileName, fileSystem_),
      table_(
          dataFolder_, tasks_, settings_, fileSystem_,
          [this](int32_t kind, int32_t id) { notify(kind, id); }, &ui_),
      items_(table_, ui_, watcher_, trash_, clock_, fileSystem_),
      scanner_(table_, items_, ui_, watcher_, settings_, services.config, unreadable_, busy_,
               services.scanThreads),
      reports_(watcher_, ui_, scanner_, items_),
      import_(scanner_, ui_, settings_, fileSystem_, busy_),
      trays_(table_, items_, scanner_, tasks_, ui_, settings_, fileSystem_, dataFolder_) {
    // Done last, so the task list receives a library whose parts all exist.
    tasks_.setLibrary(this);
}

PhotoLibrary::~PhotoLibrary() {
    // The watcher and the task list are cut off first, so neither can reach the library while its
    // cache and table are being closed.
    watcher_.stop();
    tasks_.setLibrary(nullptr);
    scanner_.closeThumbnailCache();
    table_.close();
    trays_.clear();
}

void PhotoLibrary::open() {
    scanner_.openThumbnailCache(dataFolder_ + "/" +
                                ResourceLibrary::instance().string(kThumbnailFileString));
    buildCollectionTable();
    if (settings_.readBool(kWatchSetting))
        watcher_.start();
    else
        watcher_.stop();
}

// While the library purge is held, a request for the whole library is merely noted for
// runHeldLibraryPurge; when it is not held, the purge runs now and clears an earlier note. Other
// collections are purged at once in either case.
void PhotoLibrary::purgeMissingFiles(int32_t collectionId) {
    if (collectionId == kLibraryId) {
        libraryPurgePending_ = libraryPurgeHeld_;
        if (libraryPurgeHeld_) return;
    }
    items_.purgeMissingFiles(collectionId);
}

bool PhotoLibrary::runHeldLibraryPurge() {
    if (!libraryPurgePending_) return false;
    // Cleared before the purge, so a request noted while it runs is not wiped out afterwards.
    libraryPurgePending_ = false;
    items_.purgeMissingFiles(kLibraryId);
    return true;
}

void PhotoLibrary::buildCollectionTable() {
    table_.build();
    trays_.validateTasks();
}

bool PhotoLibrary::rotateBy(PhotoItem& photo, int32_t angle) {
    if (angle % 360 == 0) return false;
    if (ThumbnailCache* cache = thumbnailCache()) cache->invalidate(&photo);
    ItemStore* library = collection(kLibraryId);
    // The photo passed in may be a clone with its own copy of the record, so the library's record
    // is preferred for the old angle; the photo's own serves when the library does not hold it.
    RefPtr<PhotoItem> record = library ? library->get(photo.id()) : RefPtr<PhotoItem>();
    PropertyRecord* properties = record ? record->properties() : photo.properties();
    int32_t old = 0;
    if (properties && properties->contains("rotationAngle"))
        old = properties->get("rotationAngle").toInt();
    // The sum is brought into 0..359 even for a turn to the left: 90 stored and -180 asked gives
    // -90, then 270.
    setRotationAngle(photo.id(), ((angle + old) % 360 + 360) % 360);
    return true;
}

bool PhotoLibrary::moveToHandOrder(int32_t orderId, ItemCollection& shown,
                                   const std::vector<Uuid>& keys, int32_t insertion,
                                   bool inHandOrder) {
    OrderIndex* index = orderIndex(orderId);
    if (!index) return false;
    try {
        // When the views are not in hand order yet, the index is refilled with the order now
        // shown, so the move starts from what the user sees.
        if (!inHandOrder) {
            // Keys alone, since making each item would cost more than the move.
            index->clear();
            shown.ensureOrder();
            const int32_t count = shown.orderSize();
            for (int32_t i = 0; i < count; ++i) index->append(shown.orderKeyAt(i));
        }
        // Too large an insertion is cut to the count and a negative one means the end: with 10
        // photos shown, 12 and -1 both give 10.
        int32_t target = std::min(insertion, shown.count());
        if (target < 0) target = shown.count();
        // One pass over the index for all of them: moving them one by one searched and shifted
        // the whole index for each photo.
        index->moveTogether(keys, target, false);
    } catch (...) {
        // The index may be partly changed by now, so views showing it are told before the error
        // travels on.
        if (inHandOrder) index->notifyChanged();
        throw;
    }
    // A first move leaves the views alone: the caller's change of sort mode makes a view that
    // reads the order afresh.
    if (inHandOrder) index->notifyChanged();
    return true;
}

std::vector<int32_t> PhotoLibrary::collectionsHolding(const Uuid& key) {
    std::vector<int32_t> holding;
    // Runs from the last collection to the first, so the ids come back in reverse table order.
    for (int32_t i = collectionCount() - 1; i >= 0; --i) {
        const int32_t id = collectionIdAt(i);
        if (id == kLibraryId) continue;
        // Just user collections of another type are passed over here; an id without a user
        // collection still has its store searched.
        if (UserCollection* user = userCollection(id))
            if (user->type() != UserCollection::kPlain) continue;
        ItemStore* store = nullptr;
        try {
            store = collection(id, false);
        } catch (const std::exception&) {
            // A collection that cannot be opened is skipped, so it does not spoil the answer for
            // the others.
            continue;
        }
        if (store && store->contains(key)) holding.push_back(id);
    }
    return holding;
}

PhotoLibrary::FolderView PhotoLibrary::folderViewCollection(const std::string& folder,
                                                            bool includeSubfolders, bool rescan) {
    FolderView view;
    view.store = findOrCreateFolderCollection(folder, includeSubfolders, rescan);
    // The store comes without its id, so the id is found by comparing store pointers among the
    // user collections. A null store ends the loop at once and leaves the view's id at its
    // default.
    for (int32_t i = 0; view.store && i < collectionCount(); ++i) {
        const int32_t id = collectionIdAt(i);
        if (isUserCollectionId(id) && collection(id) == view.store) {
            view.id = id;
            break;
        }
    }
    return view;
}

}  // namespace lh
