/*
 * Keeps photo items in memory over a database of property records and saves an item when its
 * properties change. A cache entry listens to its item and hands a change to onItemChanged, which
 * writes it at once or, while a Batch is open, holds it until the last one ends. The database is
 * written before the store's event goes out. A store linked to a library also tells the library
 * store of its writes and follows the library's removals and changes, with echoKey_ keeping a
 * write from going round in a circle.
 */
#include "library/ItemStore.h"

#include <algorithm>
#include <vector>

#include "library/OrderIndex.h"

namespace lh {

bool ItemStore::create(const std::string& path) {
    return RecordDatabase::create(path, kBlockSize, kFormat);
}

ItemStore::ItemStore(const std::string& path)
    : database_(new PropertyRecordDatabase(path, kMinGrowth)) {}

ItemStore::ItemStore(RefPtr<PropertyRecordDatabase> database) : database_(std::move(database)) {}

ItemStore::~ItemStore() {
    // The library and the order index both hold listeners that point back into this store, so they
    // are cut off before the cache goes.
    library_.setStore(nullptr);
    if (orderIndex_) orderIndex_->listeners().remove(&orderListener_);
    cache_.clear();
}

void ItemStore::CacheEntry::onEvent(Counted*, const int32_t* code) {
    if (*code != PhotoItem::kPropertiesChanged || !item()) return;
    store->onItemChanged(this->item());
}

void ItemStore::onItemChanged(PhotoItem* changed) {
    RefPtr<PhotoItem> item(changed);  // the put may prune its cache entry
    if (batches_ > 0) {
        pending_[item->id()] = item;
        return;
    }
    // An item whose record could not be placed keeps its dirty marks, as they are cleared only
    // after a successful put.
    if (put(item.get(), true)) item->properties()->clearDirty();
}

ItemStore::Batch::Batch(ItemStore* store) : store_(store) {
    if (store_) ++store_->batches_;
}

ItemStore::Batch::~Batch() {
    if (store_) store_->endBatch();
}

void ItemStore::endBatch() {
    // Batches may nest: with two open, the first to end only lowers the count to 1, and the second
    // writes everything.
    if (--batches_ > 0 || pending_.empty()) return;
    std::map<Uuid, RefPtr<PhotoItem>> pending;
    // Emptied before events go out, as a listener may change items or open a batch of its own.
    pending.swap(pending_);
    std::set<Uuid> changed;
    std::vector<Uuid> linked;
    for (const auto& [key, item] : pending) {
        PropertyRecord* record = item->properties();
        if (!record) continue;
        const bool existed = database_->contains(key);
        bool linkedChanged = false;
        // As put: a record that cannot be placed stays in the cache, unsaved.
        if (!database_->put(*record, &linkedChanged)) continue;
        record->clearDirty();
        if (existed) {
            changed.insert(key);
        } else {
            invalidateOrder();
            notify(StoreEvent(StoreEvent::kAdded, key));
        }
        if (linkedChanged) linked.push_back(key);
    }
    // Changed keys share one event, while each new key was already told in the loop; the library
    // hears of linked writes last.
    if (!changed.empty()) notify(StoreEvent(StoreEvent::kChanged, std::move(changed)));
    if (library_.store() && echoKey_ == nullptr)
        for (const Uuid& key : linked) onLinkedWrite(key);
}

void ItemStore::LibraryListener::onEvent(Counted*, const StoreEvent* event) {
    owner->onLibraryEvent(*event);
}

void ItemStore::OrderListener::onEvent(Counted*, const int32_t*) {
    store->invalidateOrder();
    store->notify(StoreEvent(StoreEvent::kOrderChanged, Uuid()));
}

void ItemStore::cache(PhotoItem* item) {
    const Uuid key = item->id();
    if (cache_.count(key)) return;
    RefPtr<PhotoItem> hold(item);  // the new entry must survive its own pruning
    auto entry = std::make_unique<CacheEntry>(this);
    entry->setItem(item);
    cache_.emplace(key, std::move(entry));
    if (cache_.size() >= pruneAt_) prune();
}

void ItemStore::prune() {
    pruneVisits_ += int64_t(cache_.size());
    std::vector<std::unique_ptr<CacheEntry>> dropped;
    for (auto it = cache_.begin(); it != cache_.end();) {
        PhotoItem* item = it->second->item();
        // A count of 1 means only this entry holds the item, so it can go and get will make a new
        // one from the record. Items waiting for a batch to end are also held by pending_ and
        // stay.
        if (!item || item->refCount() == 1) {
            dropped.push_back(std::move(it->second));
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    // If 100 entries survive, the next prune comes at 200, so its cost is spread over the entries
    // added in between.
    pruneAt_ = std::max<size_t>(2 * cache_.size(), 1);
    // Destroyed here, once the map is consistent again.
}

RefPtr<PhotoItem> ItemStore::get(const Uuid& key) {
    auto it = cache_.find(key);
    // Callers asking for the same key share one item while it is cached, so a change made by one
    // is seen by the others.
    if (it != cache_.end()) return RefPtr<PhotoItem>(it->second->item());
    RefPtr<PropertyRecord> record = database_->get(key);
    if (!record) return nullptr;
    RefPtr<PhotoItem> item(new PhotoItem(*record));
    cache(item.get());
    return item;
}

bool ItemStore::put(PhotoItem* item, bool notify) {
    if (!item) return false;
    const Uuid key = item->id();
    if (!putRecord(item, notify)) return false;
    // A put that happens while the library is being told ends here instead of telling it again.
    if (library_.store() && echoKey_ == nullptr) onLinkedWrite(key);
    return true;
}

bool ItemStore::putRecord(PhotoItem* item, bool notify) {
    RefPtr<PhotoItem> hold(item);
    cache(item);
    const Uuid key = item->id();
    const bool existed = database_->contains(key);
    if (!database_->put(*item->properties())) return false;
    int32_t code = StoreEvent::kChanged;
    if (!existed) {
        invalidateOrder();
        code = StoreEvent::kAdded;
    }
    if (notify) this->notify(StoreEvent(code, key));
    return true;
}

void ItemStore::onLinkedWrite(const Uuid& key) {
    // The write went through to the library's record; the library store's own
    // item and views learn of it from a change event, which comes back here
    // and must not be written again.
    ItemStore* library = static_cast<ItemStore*>(library_.store());
    if (!library->database()->contains(key)) return;
    // Set only for the length of this call. Meanwhile put and endBatch pass nothing on to the
    // library, and onLibraryEvent skips a change of this key.
    echoKey_ = &key;
    auto it = library->cache_.find(key);
    if (it != library->cache_.end() && it->second->item()) {
        RefPtr<PhotoItem> cached(it->second->item());
        RefPtr<PropertyRecord> fresh = library->database()->get(key);
        if (fresh) cached->properties()->copyFrom(*fresh, true);  // saves it and sends 3
    } else {
        library->notify(StoreEvent(StoreEvent::kChanged, key));
    }
    echoKey_ = nullptr;
}

void ItemStore::remove(const Uuid& key, bool notify) {
    if (!database_->contains(key)) return;
    database_->remove(key);  // throws first on a read-only file
    auto it = cache_.find(key);
    // Holds the entry until the function returns, so the item it keeps outlives the event sent
    // below.
    std::unique_ptr<CacheEntry> dropped;
    if (it != cache_.end()) {
        dropped = std::move(it->second);
        cache_.erase(it);
    }
    pending_.erase(key);  // a removed photo is not written back
    invalidateOrder();
    if (notify) this->notify(StoreEvent(StoreEvent::kRemoved, key));
}

void ItemStore::removeItem(PhotoItem* item, bool notify) {
    if (item) remove(item->id(), notify);
}

void ItemStore::clear() {
    database_->clear();  // throws first on a read-only file
    std::map<Uuid, std::unique_ptr<CacheEntry>> dropped;
    dropped.swap(cache_);
    pending_.clear();
    invalidateOrder();
    notify(StoreEvent(StoreEvent::kCleared, Uuid()));
}

int32_t ItemStore::count() {
    return database_->count();
}

bool ItemStore::contains(const Uuid& key) {
    return database_->contains(key);
}

void ItemStore::ensureOrder() {
    // An empty cache stands for a dropped one, so a store without records walks its empty database
    // at each call.
    if (!orderEmpty()) return;
    // A record's "id" is always its key, so the heads alone give the order.
    RecordDatabase& records = *database_;
    for (RecordHead* head : records)
        if (head) appendOrderKey(head->key);
}

void ItemStore::linkToLibrary(ItemStore* library) {
    // Null leaves an existing link as it is, and linking the same library twice does nothing.
    if (!library || library_.store() == library) return;
    database_->link("id", library->database());
    for (const char* name : {"filename", "folder", "timestamp"})
        database_->setLinkedProperty("id", name);
    library_.setStore(library);
}

void ItemStore::keepInLibrary(const std::string& name) {
    database_->setLinkedProperty("id", name);
}

void ItemStore::attachOrderIndex(OrderIndex* index) {
    // The listener leaves the old index before the pointer is replaced; otherwise that index would
    // go on dropping this store's order. A null index only detaches.
    if (orderIndex_) orderIndex_->listeners().remove(&orderListener_);
    orderIndex_ = index;
    database_->attachOrderIndex(index, true);
    if (index) index->listeners().add(&orderListener_);
    invalidateOrder();
}

void ItemStore::onLibraryEvent(const StoreEvent& event) {
    switch (event.code) {
        case StoreEvent::kRemoved:
            if (contains(event.firstKey())) remove(event.firstKey(), true);
            break;
        case StoreEvent::kManyRemoved:
            for (const Uuid& key : std::set<Uuid>(event.keys))
                if (contains(key)) remove(key, true);
            break;
        case StoreEvent::kChanged: {
            // One key as a rule; a batch of the library's names many.
            std::set<Uuid> uncached;
            for (const Uuid& key : std::set<Uuid>(event.keys)) {
                if (echoKey_ && *echoKey_ == key) continue;  // our own write, already stored
                if (!contains(key)) continue;
                auto it = cache_.find(key);
                if (it == cache_.end() || !it->second->item()) {
                    // No item in memory needs refreshing, so these keys are only gathered for one
                    // event to the listeners.
                    uncached.insert(key);
                    continue;
                }
                RefPtr<PhotoItem> mine(it->second->item());
                RefPtr<PhotoItem> theirs = library_.store()->get(key);
                // The cached item then reports its own change, which is saved through
                // onItemChanged like an edit made here.
                if (theirs) mine->properties()->copyFrom(*theirs->properties(), true);
            }
            if (!uncached.empty()) notify(StoreEvent(event.code, std::move(uncached)));
            break;
        }
        // The library's additions, clearing and reordering leave this store's records alone.
        default:
            break;
    }
}

}  // namespace lh
