/*
 * Holds the selected keys of a collection and a focus key, and tells listeners of changes.
 * Removals in the collection arrive at CollectionListener, which deselects the removed keys, so
 * selection listeners hear of them like any other deselection. Walks go through a
 * SelectionEnumerator made here.
 */
#include "library/SelectionModel.h"

#include <vector>

#include "library/SelectionEnumerator.h"

namespace lh {

SelectionModel::SelectionModel(ItemCollection* collection) {
    collection_.setStore(collection);
}

SelectionModel::~SelectionModel() {
    selected_.clear();
    collection_.setStore(nullptr);
}

bool SelectionModel::select(const Uuid& key, bool notify) {
    if (!selected_.insert(key).second) return true;
    if (notify) this->notify(SelectionEvent::kSelected, key);
    focus_ = key;
    return true;
}

void SelectionModel::deselect(const Uuid& key, bool notify) {
    if (!selected_.erase(key)) return;
    // Focus does not pass to another selected key; it stays a default Uuid until a new key is
    // selected.
    if (focus_ == key) focus_ = Uuid();
    if (notify) this->notify(SelectionEvent::kDeselected, key);
}

void SelectionModel::clear() {
    selected_.clear();
    focus_ = Uuid();
    notify(SelectionEvent::kCleared, Uuid());
}

RefPtr<ItemEnumerator> SelectionModel::enumerate() {
    if (!collection()) return nullptr;
    return RefPtr<ItemEnumerator>(new SelectionEnumerator(this));
}

RefPtr<PhotoItem> SelectionModel::firstItem() {
    RefPtr<ItemEnumerator> walk = enumerate();
    if (!walk) return nullptr;
    return RefPtr<PhotoItem>(walk->next());
}

void SelectionModel::CollectionListener::onEvent(Counted*, const StoreEvent* event) {
    if (event->code != StoreEvent::kRemoved && event->code != StoreEvent::kManyRemoved) return;
    // Copied because deselect runs listeners during the loop.
    const std::set<Uuid> keys = event->keys;
    for (const Uuid& key : keys) model->deselect(key, true);
}

}  // namespace lh
