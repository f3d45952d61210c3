/*
 * Lets the pages of a tabbed sheet refuse to be left or to apply. A tab change or OK asks the
 * current page first, then goes on through activate() or end(), which belong to Sheet. The
 * constructor calls updateButtons() itself, because a base constructor cannot reach this override.
 */
#include "platform/qt/PropertySheet.h"

#include <QSignalBlocker>

#include "platform/qt/SheetImpl.h"

namespace lh {

PropertySheet::PropertySheet(const std::string& title, Window* owner) : Sheet(title, owner, false) {
    updateButtons();
}

PropertySheet::~PropertySheet() = default;

void PropertySheet::setHelpButton(bool shown) {
    helpShown_ = shown;
    updateButtons();
}

void PropertySheet::choosePage(int32_t index) {
    const int32_t current = currentPage();
    // Adding the first tab makes Qt report a change before the sheet runs; the `running` test
    // drops it.
    if (!d_->running || index == current || index < 0 || index >= pageCount()) return;
    if (current >= 0 && !page(current)->onKillActive(*this)) {
        // A click has already switched the tab by now, so a refusal puts the old one back, with
        // signals blocked so that this is not reported as another change.
        QSignalBlocker quiet(d_->tabs);
        d_->tabs->setCurrentIndex(current);
        return;
    }
    activate(index);
}

void PropertySheet::buttonClicked(SheetButton button) {
    const int32_t current = currentPage();
    SheetPage* shown = page(current);
    if (!shown) return;
    switch (button) {
        case SheetButton::Ok:
            if (!shown->onKillActive(*this)) return;
            for (int32_t i = 0; i < pageCount(); ++i) {
                if (!pageDialog(i)) continue;  // never opened: nothing to write
                if (!page(i)->onApply(*this)) {
                    // Pages before this one have already applied and get onApply again at the next
                    // OK.
                    if (i != current) activate(i);
                    return;
                }
            }
            end(Dialog::kOk);
            break;
        case SheetButton::Cancel:
            if (shown->onQueryCancel(*this)) end(Dialog::kCancel);
            break;
        case SheetButton::Help:
            shown->onHelp(*this);
            break;
        default:
            break;
    }
}

void PropertySheet::updateButtons() {
    for (SheetButton b : {SheetButton::Back, SheetButton::Next, SheetButton::Finish})
        showButton(b, false);
    showButton(SheetButton::Ok, true);
    showButton(SheetButton::Cancel, true);
    showButton(SheetButton::Help, helpShown_);
}

}  // namespace lh
