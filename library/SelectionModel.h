#pragma once

#include <cstdint>
#include <set>

#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "library/ItemEnumerator.h"
#include "library/SelectionEvent.h"
#include "library/StoreObserver.h"

namespace lh {

// The selected photos of one collection, as keys, with a focus key (the one
// selected last). Keys the collection removes leave the selection.
// User-interface thread only; listeners run before the changing call returns.
class SelectionModel : public Counted {
public:
    explicit SelectionModel(ItemCollection* collection);
    ~SelectionModel() override;

    // True also when the key was selected already; then nothing changes.
    bool select(const Uuid& key, bool notify);
    void deselect(const Uuid& key, bool notify);
    // Always tells the listeners 3.
    void clear();

    int32_t count() const { return static_cast<int32_t>(selected_.size()); }
    bool contains(const Uuid& key) const { return selected_.count(key) != 0; }
    Uuid focusKey() const { return focus_; }
    const std::set<Uuid>& keys() const { return selected_; }
    ItemCollection* collection() const { return collection_.store(); }

    // Walks the selected items in key order; null without a collection.
    RefPtr<ItemEnumerator> enumerate();
    RefPtr<PhotoItem> firstItem();

    ListenerSet<Listener<SelectionEvent>>& listeners() { return listeners_; }

private:
    struct CollectionListener : StoreObserver {
        explicit CollectionListener(SelectionModel* model) : model(model) {}
        void onEvent(Counted* source, const StoreEvent* event) override;
        SelectionModel* model;
    };

    void notify(int32_t code, const Uuid& key) {
        listeners_.notify(this, SelectionEvent{code, key});
    }

    ListenerSet<Listener<SelectionEvent>> listeners_;
    std::set<Uuid> selected_;
    Uuid focus_;
    CollectionListener collection_{this};
};

}  // namespace lh
