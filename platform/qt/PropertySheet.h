#pragma once

#include "platform/qt/Sheet.h"

namespace lh {

// A tabbed property sheet: its pages as tabs in the order added, OK, Cancel
// and Help (no Apply). A page is made only when the user first opens it, so a
// page never opened writes nothing. Changing tabs asks the current page's
// onKillActive first. OK asks the current page's onKillActive, then calls
// onApply of every made page in sheet order and closes (a page answering
// false is shown and the sheet stays); Cancel applies nothing; Help goes to
// the current page.
class PropertySheet : public Sheet {
public:
    PropertySheet(const std::string& title, Window* owner);
    ~PropertySheet() override;

    void setHelpButton(bool shown);
    void choosePage(int32_t index) override;

protected:
    void buttonClicked(SheetButton button) override;
    void updateButtons() override;

private:
    bool helpShown_ = true;
};

}  // namespace lh
