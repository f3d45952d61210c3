/*
 * Drives a sheet of pages in sequence through one button mask, buttons_. A page change stores a
 * default mask, setButtons replaces it, and updateButtons turns it into shown and enabled buttons.
 * Clicks ask the current page for permission before the sheet moves or ends.
 */
#include "platform/qt/WizardSheet.h"

#include "platform/qt/SheetImpl.h"

namespace lh {

// Runs updateButtons here because a virtual call made in Sheet's constructor would not reach this
// class. The mask is still 0, so Back and Next start out shown but disabled.
WizardSheet::WizardSheet(const std::string& title, Window* owner) : Sheet(title, owner, true) {
    updateButtons();
}

WizardSheet::~WizardSheet() = default;

void WizardSheet::setButtons(uint32_t buttons) {
    buttons_ = buttons;
    updateButtons();
}

void WizardSheet::enableCancel(bool enabled) {
    enableButton(SheetButton::Cancel, enabled);
}

void WizardSheet::choosePage(int32_t) {}

// With three pages the masks are 2, 3 and 5 (Back and Finish); a single page gets 4.
void WizardSheet::pageChanging(int32_t index) {
    buttons_ = (index > 0 ? kWizBack : 0u) | (index + 1 < pageCount() ? kWizNext : kWizFinish);
}

void WizardSheet::buttonClicked(SheetButton button) {
    const int32_t current = currentPage();
    SheetPage* shown = page(current);
    if (!shown) return;
    switch (button) {
        case SheetButton::Next:
            // A refusal by the first call skips onKillActive, so the page is not told to close
            // when it stays.
            if (!shown->onWizardNext(*this) || !shown->onKillActive(*this)) return;
            if (current + 1 < pageCount()) activate(current + 1);
            break;
        case SheetButton::Back:
            if (!shown->onWizardBack(*this) || !shown->onKillActive(*this)) return;
            if (current > 0) activate(current - 1);
            break;
        case SheetButton::Finish:
            if (!shown->onWizardFinish(*this) || !shown->onKillActive(*this)) return;
            end(Dialog::kOk);
            break;
        case SheetButton::Cancel:
            if (shown->onQueryCancel(*this)) end(Dialog::kCancel);
            break;
        default:
            break;
    }
}

void WizardSheet::updateButtons() {
    // A mask of 9 (Back and disabled Finish) shows Finish in place of Next but leaves it disabled,
    // since bit 4 is missing.
    const bool finish = buttons_ & (kWizFinish | kWizDisabledFinish);
    showButton(SheetButton::Ok, false);
    showButton(SheetButton::Help, false);
    showButton(SheetButton::Back, true);
    enableButton(SheetButton::Back, buttons_ & kWizBack);
    showButton(SheetButton::Next, !finish);
    enableButton(SheetButton::Next, buttons_ & kWizNext);
    showButton(SheetButton::Finish, finish);
    enableButton(SheetButton::Finish, buttons_ & kWizFinish);
    showButton(SheetButton::Cancel, true);
}

}  // namespace lh
