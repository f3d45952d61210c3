/*
 * Implements the parts of a keyed collection that do not depend on how items are stored. Positions
 * come from two caches filled together by appendOrderKey: a list of keys and a map from key to
 * position. Lookups by position or index call ensureOrder first, which a subclass supplies, and
 * invalidateOrder empties both caches. Selections are added or removed silently, item by item, and
 * then told in one event.
 */
#include "library/ItemCollection.h"

#include "library/CollectionEnumerator.h"
#include "library/ImageSource.h"
#include "library/SelectionModel.h"
#include "library/SortedItemView.h"

namespace lh {

namespace {

// Properties the library keeps in its own record of a photo: a new item for
// the same photo must carry them, or a linked write would blank them there.
const char* const kLibraryKept[] = {"rating", "rotationAngle", "instantFixed", "GlobalID"};

}  // namespace

ItemCollection::~ItemCollection() = default;

RefPtr<PhotoItem> ItemCollection::getAt(int32_t position) {
    if (position < 0 || position >= count()) return nullptr;
    ensureOrder();
    // count() is the subclass's own figure and need not match the number of keys in the cache, so
    // the position is checked against both.
    if (position >= orderSize()) return nullptr;
    return get(orderKeyAt(position));
}

bool ItemCollection::containsItem(PhotoItem* item) {
    return item && contains(item->id());
}

// Goes through the order cache and so may rebuild it; a subclass that can look up a key directly
// can override this, as ItemStore does.
bool ItemCollection::contains(const Uuid& key) {
    return indexOf(key) != -1;
}

RefPtr<CollectionEnumerator> ItemCollection::enumerate() {
    ensureOrder();
    return RefPtr<CollectionEnumerator>(new CollectionEnumerator(this));
}

int32_t ItemCollection::indexOf(const Uuid& key) {
    ensureOrder();
    auto it = positions_.find(key);
    return it == positions_.end() ? -1 : it->second;
}

int32_t ItemCollection::indexOfItem(PhotoItem* item) {
    return item ? indexOf(item->id()) : -1;
}

void ItemCollection::removeSelection(SelectionModel& selection, bool notify) {
    std::set<Uuid> removed;
    RefPtr<ItemEnumerator> walk = selection.enumerate();
    if (!walk) return;
    // The items are gathered and held before the first removal, because a change may send the
    // enumerator back before its start.
    std::vector<RefPtr<PhotoItem>> items;
    while (PhotoItem* item = walk->next()) items.emplace_back(item);
    for (const auto& item : items) {
        // Items this collection does not hold stay out of the event, and if it holds none of them
        // no event is sent.
        if (!containsItem(item.get())) continue;
        removeItem(item.get(), false);
        removed.insert(item->id());
    }
    if (notify && !removed.empty()) this->notify(StoreEvent(StoreEvent::kManyRemoved, removed));
}

bool ItemCollection::addSelection(SelectionModel& selection, bool notify) {
    std::set<Uuid> added;
    RefPtr<ItemEnumerator> walk = selection.enumerate();
    if (!walk) return false;
    std::vector<RefPtr<PhotoItem>> items;
    while (PhotoItem* item = walk->next()) items.emplace_back(item);
    for (const auto& source : items) {
        const std::string path = source->source() ? source->source()->path() : std::string();
        RefPtr<PhotoItem> item(new PhotoItem(source->id(), path));
        const PropertyRecord& from = *source->properties();
        for (const char* name : kLibraryKept)
            if (from.contains(name)) item->properties()->set(name, from.get(name), false);
        // A key counts only when put accepted it, so a failed put neither shows in the event nor
        // makes the result true.
        if (put(item.get(), false)) added.insert(item->id());
    }
    if (notify && !added.empty()) this->notify(StoreEvent(StoreEvent::kManyAdded, added));
    return !added.empty();
}

RefPtr<SortedItemView> ItemCollection::createSortedView(const std::string& name, bool ascending,
                                                        ItemFilter* filter) {
    return createView({SortKey{name, ascending}}, filter);
}

RefPtr<SortedItemView> ItemCollection::createView(const std::vector<SortKey>& keys,
                                                  ItemFilter* filter) {
    return RefPtr<SortedItemView>(new SortedItemView(this, keys, filter));
}

void ItemCollection::invalidateOrder() {
    orderKeys_.clear();
    positions_.clear();
    ++orderGeneration_;
}

Uuid ItemCollection::orderKeyAt(int32_t position) const {
    if (position < 0 || position >= orderSize()) return Uuid();
    return orderKeys_[static_cast<size_t>(position)];
}

void ItemCollection::appendOrderKey(const Uuid& key) {
    // The size before the push is the new key's position: the first key gets 0.
    positions_[key] = static_cast<int32_t>(orderKeys_.size());
    orderKeys_.push_back(key);
}

}  // namespace lh
