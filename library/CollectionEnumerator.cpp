/*
 * Steps a cursor through a collection's cached order and hands out the item under it. moveFirst
 * has the order built and notes its generation; the other moves and current check that generation
 * first, so a replaced order stops them instead of yielding a wrong item. Store events other than
 * item changes end in reset.
 */
#include "library/CollectionEnumerator.h"

namespace lh {

CollectionEnumerator::CollectionEnumerator(ItemCollection* collection) {
    observer_.setStore(collection);
}

CollectionEnumerator::~CollectionEnumerator() = default;

void CollectionEnumerator::Observer::onEvent(Counted*, const StoreEvent* event) {
    if (event->code == StoreEvent::kAdded) {
        ItemCollection* collection = store();
        RefPtr<PhotoItem> item = collection ? collection->get(event->firstKey()) : nullptr;
        owner->onItemAdded(item.get());
    } else if (event->code != StoreEvent::kChanged) {
        owner->onChanged();
    }
}

void CollectionEnumerator::onItemAdded(PhotoItem*) {
    reset();
}
void CollectionEnumerator::onChanged() {
    reset();
}

bool CollectionEnumerator::fresh() const {
    ItemCollection* collection = observer_.store();
    return collection && generation_ == collection->orderGeneration() && cursor_ >= 0 &&
           cursor_ < collection->orderSize();
}

bool CollectionEnumerator::moveFirst() {
    ItemCollection* collection = observer_.store();
    cursor_ = -1;
    if (!collection) return false;
    collection->ensureOrder();
    generation_ = collection->orderGeneration();
    if (collection->orderSize() == 0) return false;
    cursor_ = 0;
    return true;
}

bool CollectionEnumerator::moveNext() {
    // fresh must come first, as it also proves the store is not null. Among three entries, cursor
    // 2 stays put and the answer is false.
    if (!fresh() || cursor_ + 1 >= observer_.store()->orderSize()) return false;
    ++cursor_;
    return true;
}

bool CollectionEnumerator::movePrev() {
    if (!fresh() || cursor_ == 0) return false;
    --cursor_;
    return true;
}

PhotoItem* CollectionEnumerator::current() {
    if (!fresh()) return nullptr;
    // Kept so the borrowed item outlives the store's cache pruning.
    current_ = observer_.store()->get(observer_.store()->orderKeyAt(cursor_));
    return current_.get();
}

}  // namespace lh
