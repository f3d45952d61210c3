/*
 * Steps a cursor over a private copy of a selection model's keys and looks an item up in the
 * model's collection only when asked for it. Selection events other than kCleared replace the copy
 * and put the cursor back at its start.
 */
#include "library/SelectionEnumerator.h"

namespace lh {

SelectionEnumerator::SelectionEnumerator(SelectionModel* model) {
    model_.attach(model);
    // Attaching stands for a re-targeting event: start from the current selection.
    refresh();
}

SelectionEnumerator::~SelectionEnumerator() = default;

void SelectionEnumerator::ModelListener::onEvent(Counted*, const SelectionEvent* event) {
    if (event->code != SelectionEvent::kCleared) owner->refresh();
}

void SelectionEnumerator::refresh() {
    snapshot_ = model_ ? model_->keys() : std::set<Uuid>();
    moveFirst();
}

bool SelectionEnumerator::moveFirst() {
    cursor_ = snapshot_.begin();
    return cursor_ != snapshot_.end();
}

bool SelectionEnumerator::moveNext() {
    // Stops on the last key instead of passing it, so only an empty snapshot leaves the cursor at
    // end().
    if (cursor_ == snapshot_.end() || std::next(cursor_) == snapshot_.end()) return false;
    ++cursor_;
    return true;
}

bool SelectionEnumerator::movePrev() {
    if (cursor_ == snapshot_.begin()) return false;
    --cursor_;
    return true;
}

PhotoItem* SelectionEnumerator::current() {
    current_.reset();
    if (cursor_ == snapshot_.end() || !model_ || !model_->collection()) return nullptr;
    current_ = model_->collection()->get(*cursor_);
    return current_.get();
}

}  // namespace lh
