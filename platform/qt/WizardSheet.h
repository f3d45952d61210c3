#pragma once

#include <cstdint>

#include "platform/qt/Sheet.h"

namespace lh {

// Which of Back, Next and Finish a wizard page offers.
enum WizardButtons : uint32_t {
    kWizBack = 0x1,
    kWizNext = 0x2,
    kWizFinish = 0x4,          // Finish in place of Next
    kWizDisabledFinish = 0x8,  // Finish in place of Next, disabled
};

// A wizard: one page at a time with Back, Next (or Finish) and Cancel. Each
// page sets its buttons when it becomes current (setButtons in onSetActive);
// until it does, Back is offered after the first page, Next before the last
// and Finish on the last. Next asks the page's onWizardNext, Back its
// onWizardBack, Finish its onWizardFinish (false keeps the page), then
// onKillActive; the next page then hears onSetActive, going forward or back.
// Finish ends the sheet with kOk, Cancel (after onQueryCancel) with kCancel.
class WizardSheet : public Sheet {
public:
    WizardSheet(const std::string& title, Window* owner);
    ~WizardSheet() override;

    void setButtons(uint32_t buttons);
    uint32_t buttons() const { return buttons_; }
    void enableCancel(bool enabled);
    // A wizard's pages are not chosen by the user: this does nothing.
    void choosePage(int32_t index) override;

protected:
    void pageChanging(int32_t index) override;
    void buttonClicked(SheetButton button) override;
    void updateButtons() override;

private:
    uint32_t buttons_ = 0;
};

}  // namespace lh
