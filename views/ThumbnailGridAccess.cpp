// What the keyboard and screen readers have of a thumbnail grid: a list of
// the photos, each named by its title, with the selection and the focus cell.

#include "library/ImageSource.h"
#include "library/ItemCollection.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecord.h"
#include "library/SelectionModel.h"
#include "views/ThumbnailGrid.h"

namespace lh {

std::string ThumbnailGrid::titleOf(PhotoItem* item) {
    if (!item) return {};
    std::string name;
    if (PropertyRecord* record = item->properties(); record && record->contains("filename"))
        name = record->get("filename").toString();
    if (name.empty() && item->source()) name = item->source()->fileName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

uint32_t ThumbnailGrid::accessStates() const {
    return InputElement::accessStates() | kAccessMultiSelectable;
}

int32_t ThumbnailGrid::accessPartCount() {
    ItemCollection* items = collection();
    return items ? items->count() : 0;
}

AccessPart ThumbnailGrid::accessPart(int32_t index) {
    ItemCollection* items = collection();
    RefPtr<PhotoItem> item = items ? items->getAt(index) : RefPtr<PhotoItem>();
    if (!item) return {};
    AccessPart part;
    part.role = AccessRole::kListItem;
    part.name = titleOf(item.get());
    part.states = kAccessSelectable;
    if (SelectionModel* model = selection(); model && model->contains(item->id()))
        part.states |= kAccessSelected;
    const GridCell cell = cellOfIndex(index);
    if (cell == focus_ && hasFocus()) part.states |= kAccessFocused;
    if (!getWindow()->acceptsInput()) part.states |= kAccessDisabled;
    part.actions = kAccessPress | kAccessOpen;
    part.rect = cellRect(cell);
    return part;
}

bool ThumbnailGrid::accessPerform(int32_t part, uint32_t action) {
    if (part < 0) return InputElement::accessPerform(part, action);
    if (!(action & (kAccessPress | kAccessOpen)) || !getWindow()->acceptsInput()) return false;
    const GridCell cell = cellOfIndex(part);
    if (!itemAt(cell)) return false;
    RefPtr<ThumbnailGrid> keep;  // a listener may drop the last hold on the grid
    if (refCount() > 0) keep = this;
    // As a plain click on the photo: it alone is selected, and it is the anchor.
    selectionChanged_ = false;
    clearSelectionFrames();
    selectCell(cell);
    anchor_ = focus_ = cell;
    scrollToCell(cell);
    if (selectionChanged_) raiseCommand(kGridSelectionChanged, this);
    announceFocus();
    if (action == kAccessOpen) raiseCommand(kGridItemDoubleClicked, this);
    return true;
}

void ThumbnailGrid::announceFocus() {
    // The dotted mark leaves the cell it was on for the focus cell.
    for (const GridCell& cell : {markedCell_, focus_}) {
        const Rect r = cellRect(cell);
        invalidate(&r);
    }
    markedCell_ = focus_;
    const int32_t index = cellIndex(focus_);
    if (index >= 0 && hasFocus()) AccessEvents::focusMoved(getWindow(), index);
}

void ThumbnailGrid::onFocusChanged(bool gained) {
    const Rect r = cellRect(focus_);
    invalidate(&r);
    InputElement::onFocusChanged(gained);
}

}  // namespace lh
