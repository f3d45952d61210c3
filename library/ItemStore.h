#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "library/ItemCollection.h"
#include "library/ItemObserver.h"
#include "library/PropertyRecordDatabase.h"
#include "library/StoreObserver.h"

namespace lh {

class OrderIndex;

// An item collection kept as property records in a record file. Items read
// from the file are cached while someone else holds them. The entries nobody
// else holds are pruned when an insertion brings the cache to twice the
// entries the last pruning left, so a scan that holds every photo it finds
// pays a fixed share of a pruning per photo, not a walk of the whole cache;
// a released item is found in the cache until then. A store linked to the library store
// keeps "filename", "folder", "timestamp" and the properties marked with
// keepInLibrary in the library's record of each photo, and follows the
// library store's removals and changes.
class ItemStore : public ItemCollection {
public:
    static constexpr int32_t kBlockSize = 1024;
    static constexpr int32_t kFormat = 2;
    static constexpr int32_t kMinGrowth = 100;

    static bool create(const std::string& path);
    // Throws Exception("Cannot open database").
    explicit ItemStore(const std::string& path);
    // A store over a record file already open (openLibraryFile).
    explicit ItemStore(RefPtr<PropertyRecordDatabase> database);
    ~ItemStore() override;

    RefPtr<PhotoItem> get(const Uuid& key) override;
    // False, with nothing notified, when the record cannot be placed; the
    // cache keeps the item.
    bool put(PhotoItem* item, bool notify) override;
    // remove and clear throw Exception("Cannot write to database") on a store
    // opened for reading only, having changed nothing.
    void remove(const Uuid& key, bool notify) override;
    void removeItem(PhotoItem* item, bool notify) override;
    void clear() override;
    int32_t count() override;
    // Asks the record file: needs no positions.
    bool contains(const Uuid& key) override;
    void ensureOrder() override;

    // While one lives, a change to the properties of a cached item is only
    // noted; when the last one ends, the noted records are written in one
    // pass and the listeners hear one change event naming all of them, so a
    // change to thousands of photos costs one refresh of each view instead of
    // one per photo. The library's record is brought up to date as put does,
    // but only where a value it keeps differed. A null store: nothing.
    class Batch {
    public:
        explicit Batch(ItemStore* store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        RefPtr<ItemStore> store_;
    };

    void linkToLibrary(ItemStore* library);
    void keepInLibrary(const std::string& name);
    // Follows `index` for the order (or none); sends no event.
    void attachOrderIndex(OrderIndex* index);

    PropertyRecordDatabase* database() const { return database_.get(); }
    // Whether an item for `key` is cached now.
    bool isCached(const Uuid& key) const { return cache_.count(key) != 0; }
    // How many cache entries the prunings have looked at so far.
    int64_t pruneVisits() const { return pruneVisits_; }

private:
    struct CacheEntry : ItemObserver {
        explicit CacheEntry(ItemStore* store) : store(store) {}
        void onEvent(Counted* source, const int32_t* code) override;
        ItemStore* store;
    };
    struct LibraryListener : StoreObserver {
        explicit LibraryListener(ItemStore* owner) : owner(owner) {}
        void onEvent(Counted* source, const StoreEvent* event) override;
        ItemStore* owner;
    };
    struct OrderListener : CodeListener {
        explicit OrderListener(ItemStore* store) : store(store) {}
        void onEvent(Counted* source, const int32_t* code) override;
        ItemStore* store;
    };

    void cache(PhotoItem* item);
    void prune();
    bool putRecord(PhotoItem* item, bool notify);
    void onItemChanged(PhotoItem* item);
    void endBatch();
    void onLibraryEvent(const StoreEvent& event);
    // The library's record of `key` was written through this store.
    void onLinkedWrite(const Uuid& key);

    RefPtr<PropertyRecordDatabase> database_;
    std::map<Uuid, std::unique_ptr<CacheEntry>> cache_;
    // The cache's size at which an insertion prunes: twice what the last
    // pruning left, at least one.
    size_t pruneAt_ = 1;
    int64_t pruneVisits_ = 0;
    LibraryListener library_{this};
    OrderListener orderListener_{this};
    RefPtr<OrderIndex> orderIndex_;
    // The key whose linked write this store is reporting to the library store,
    // so the library's echo does not write it back again.
    const Uuid* echoKey_ = nullptr;
    // Open batches, and the items changed while they are open.
    int32_t batches_ = 0;
    std::map<Uuid, RefPtr<PhotoItem>> pending_;
};

}  // namespace lh
