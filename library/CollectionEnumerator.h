#pragma once

#include <cstdint>

#include "library/ItemEnumerator.h"
#include "library/StoreObserver.h"

namespace lh {

// Walks a collection in its order. Any change but an item change sends it back
// before the start. A cursor whose order cache was dropped meanwhile stops:
// moveNext and movePrev answer false and current null until moveFirst.
class CollectionEnumerator : public ItemEnumerator {
public:
    explicit CollectionEnumerator(ItemCollection* collection);
    ~CollectionEnumerator() override;

    bool moveNext() override;
    bool movePrev() override;
    bool moveFirst() override;
    PhotoItem* current() override;
    virtual void onItemAdded(PhotoItem* item);
    virtual void onChanged();

private:
    struct Observer : StoreObserver {
        explicit Observer(CollectionEnumerator* owner) : owner(owner) {}
        void onEvent(Counted* source, const StoreEvent* event) override;
        CollectionEnumerator* owner;
    };

    bool fresh() const;

    Observer observer_{this};
    int32_t cursor_ = -1;
    uint64_t generation_ = 0;
    RefPtr<PhotoItem> current_;
};

}  // namespace lh
