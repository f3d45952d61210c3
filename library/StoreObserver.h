#pragma once

#include "core/Listener.h"
#include "core/ObserverHolder.h"
#include "library/ItemCollection.h"
#include "library/StoreEvent.h"

namespace lh {

// Follows one item collection: counts it and hears its StoreEvents through
// the owner's onEvent. Watching another collection tells the owner 0x200.
class StoreObserver : public Listener<StoreEvent> {
public:
    StoreObserver() : holder_(this) {}

    void setStore(ItemCollection* store) {
        if (store == holder_.get()) return;
        holder_.attach(store);
        StoreEvent event(StoreEvent::kRetargeted, Uuid());
        onEvent(store, &event);
    }
    ItemCollection* store() const { return holder_.get(); }

private:
    ObserverHolder<ItemCollection, Listener<StoreEvent>> holder_;
};

}  // namespace lh
