#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/ItemCollection.h"
#include "library/ItemFilter.h"
#include "library/PropertyValue.h"
#include "library/SortKey.h"
#include "library/StoreObserver.h"

namespace lh {

class ItemStore;

// A live view of another collection, sorted by fixed keys and optionally
// filtered. It follows the source's events and reports its own; writes go to
// the source. An item whose sort values change keeps its place until it is
// removed and added again or the view is rebuilt.
//
// Lookups by key and by sort values, insertions and removals are logarithmic
// and leave the positions alone; positions (getAt, indexOf, enumerate) are
// worked out again only when asked for after a change.
class SortedItemView : public ItemCollection {
public:
    SortedItemView(ItemCollection* source, const std::vector<SortKey>& keys, ItemFilter* filter);
    ~SortedItemView() override;

    RefPtr<PhotoItem> get(const Uuid& key) override;
    // Only items the filter accepts reach the source.
    bool put(PhotoItem* item, bool notify) override;
    void remove(const Uuid& key, bool notify) override;
    void removeItem(PhotoItem* item, bool notify) override;
    void clear() override;
    int32_t count() override;
    bool contains(const Uuid& key) override;
    void ensureOrder() override;

    // The source's item of the first entry whose sort values equal those of
    // `record`, or null. Needs no positions, so a scan that adds items between
    // lookups pays only for the search.
    RefPtr<PhotoItem> findByValues(const PropertyRecord& record);

    // Orders two sort values of one key. Values of different kinds order by
    // kind (null first): comparing across kinds, as the values' own
    // comparisons do, would not give a consistent order.
    static bool before(const PropertyValue& a, const PropertyValue& b, bool ascending);

    // The keys of the first `count` items that a view of `store` sorted by
    // `key` alone, without a filter, would hold: the same items in the same
    // order, equal values in the store's order. Only that one value of each
    // record is read and nothing is sorted, so a glance at the newest photos
    // of a large library costs no view of it.
    static std::vector<Uuid> leadingKeys(ItemStore& store, const SortKey& key, size_t count);

    // The collection the view sorts.
    ItemCollection* source() const { return source_.store(); }

private:
    struct Entry {
        std::vector<PropertyValue> values;
        // The text of each string value, converted once: comparing texts is
        // most of the work of every insertion and lookup.
        std::vector<std::string> texts;
        Uuid key;
    };
    struct EntryOrder {
        const std::vector<SortKey>* keys;
        bool operator()(const Entry& a, const Entry& b) const;
    };
    struct SourceListener : StoreObserver {
        explicit SourceListener(SortedItemView* view) : view(view) {}
        void onEvent(Counted* source, const StoreEvent* event) override;
        SortedItemView* view;
    };

    Entry entryFor(const PropertyRecord& record) const;
    bool insert(PhotoItem* item);
    bool removeKey(const Uuid& key);
    void rebuild();
    void onSourceEvent(const StoreEvent& event);

    std::vector<SortKey> keys_;
    RefPtr<ItemFilter> filter_;
    using Entries = std::multiset<Entry, EntryOrder>;
    Entries entries_;
    std::unordered_map<Uuid, Entries::iterator> byKey_;
    SourceListener source_{this};
};

}  // namespace lh
