#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/Uuid.h"
#include "library/PhotoItem.h"
#include "library/StoreEvent.h"

namespace lh {

class CollectionEnumerator;
class ItemFilter;
class SelectionModel;
class SortedItemView;
struct SortKey;

// A keyed, ordered set of photo items that tells its listeners of every change
// with a StoreEvent. Positions come from an order cache that is rebuilt
// lazily after any change of the order. User-interface thread only; listeners
// run before the changing call returns.
class ItemCollection : public Counted {
public:
    ~ItemCollection() override;

    virtual RefPtr<PhotoItem> get(const Uuid& key) = 0;
    // Null outside 0 .. count - 1.
    virtual RefPtr<PhotoItem> getAt(int32_t position);
    virtual bool put(PhotoItem* item, bool notify) = 0;
    virtual void remove(const Uuid& key, bool notify) = 0;
    virtual void removeItem(PhotoItem* item, bool notify) = 0;
    virtual void clear() = 0;
    virtual int32_t count() = 0;
    virtual bool containsItem(PhotoItem* item);
    virtual bool contains(const Uuid& key);
    virtual RefPtr<CollectionEnumerator> enumerate();
    virtual int32_t indexOf(const Uuid& key);
    virtual int32_t indexOfItem(PhotoItem* item);
    // Removes the selected items this collection holds; one event 5.
    virtual void removeSelection(SelectionModel& selection, bool notify);
    // Puts a new item for each selected photo, with the same key and file and
    // the properties the library keeps for it; one event 4. True when any
    // item was put.
    virtual bool addSelection(SelectionModel& selection, bool notify);
    virtual RefPtr<SortedItemView> createSortedView(const std::string& name, bool ascending,
                                                    ItemFilter* filter);
    virtual RefPtr<SortedItemView> createView(const std::vector<SortKey>& keys, ItemFilter* filter);
    // Rebuilds the order cache when it was dropped.
    virtual void ensureOrder() = 0;

    RefPtr<PhotoItem> first() { return getAt(0); }
    RefPtr<PhotoItem> last() { return getAt(count() - 1); }

    // Drops the order cache; enumerators walking it stop.
    void invalidateOrder();
    // Changes with every invalidation, so an enumerator knows its cursor is stale.
    uint64_t orderGeneration() const { return orderGeneration_; }
    // The key at `position` of the order cache; nil outside it.
    Uuid orderKeyAt(int32_t position) const;
    int32_t orderSize() const { return static_cast<int32_t>(orderKeys_.size()); }

    ListenerSet<Listener<StoreEvent>>& listeners() { return listeners_; }
    void notify(const StoreEvent& event) { listeners_.notify(this, event); }

protected:
    void appendOrderKey(const Uuid& key);
    bool orderEmpty() const { return orderKeys_.empty(); }

private:
    ListenerSet<Listener<StoreEvent>> listeners_;
    std::vector<Uuid> orderKeys_;
    std::unordered_map<Uuid, int32_t> positions_;
    uint64_t orderGeneration_ = 0;
};

}  // namespace lh
