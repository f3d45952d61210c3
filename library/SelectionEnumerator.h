#pragma once

#include <set>

#include "core/ObserverHolder.h"
#include "library/ItemEnumerator.h"
#include "library/SelectionModel.h"

namespace lh {

// Walks a snapshot of a selection in key order. A change of the selection
// (other than clearing it) takes a new snapshot and puts the cursor on its
// first key; the position counter goes on from where it was.
class SelectionEnumerator : public ItemEnumerator {
public:
    explicit SelectionEnumerator(SelectionModel* model);
    ~SelectionEnumerator() override;

    bool moveNext() override;
    bool movePrev() override;
    bool moveFirst() override;
    // Null when the collection no longer holds the key under the cursor.
    PhotoItem* current() override;
    void refresh();

private:
    struct ModelListener : Listener<SelectionEvent> {
        explicit ModelListener(SelectionEnumerator* owner) : owner(owner) {}
        void onEvent(Counted* source, const SelectionEvent* event) override;
        SelectionEnumerator* owner;
    };

    ModelListener listener_{this};
    ObserverHolder<SelectionModel, Listener<SelectionEvent>> model_{&listener_};
    std::set<Uuid> snapshot_;
    std::set<Uuid>::const_iterator cursor_;
    RefPtr<PhotoItem> current_;
};

}  // namespace lh
