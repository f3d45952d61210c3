#pragma once

#include "core/Listener.h"
#include "core/ObserverHolder.h"
#include "library/PhotoItem.h"

namespace lh {

// Follows one photo item: counts it and hears its codes through the owner's
// onEvent. Watching another item tells the owner 0x200 first.
class ItemObserver : public CodeListener {
public:
    ItemObserver() : holder_(this) {}

    void setItem(PhotoItem* item) {
        if (item == holder_.get()) return;
        holder_.attach(item);
        int32_t code = PhotoItem::kRetargeted;
        onEvent(item, &code);
    }
    PhotoItem* item() const { return holder_.get(); }

private:
    ObserverHolder<PhotoItem, CodeListener> holder_;
};

}  // namespace lh
