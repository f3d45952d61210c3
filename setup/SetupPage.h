#pragma once

#include <cstdint>
#include <memory>

#include "platform/qt/Sheet.h"

namespace lh {

class DialogElementHost;
class SetupSheet;

// The base of the setup wizard's pages: the banner across the top, the
// wizard's ground colour, and the page's buttons set each time it becomes
// current. Pages answer the sheet's notifications in the fixed order of the
// wizard: leaving stores the page's data first, Finish marks the sheet
// finished and stores it, Cancel marks it cancelled.
class SetupPage : public SheetPage {
public:
    static constexpr int32_t kBanner = 65535;

    SetupPage(SetupSheet& sheet, int32_t dialogNumber, uint32_t buttons);
    ~SetupPage() override;

    int32_t dialogNumber() const { return dialogNumber_; }
    uint32_t buttons() const { return buttons_; }
    void setButtons(uint32_t buttons) { buttons_ = buttons; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;
    void onSetActive(Sheet& sheet) override;
    bool onKillActive(Sheet& sheet) override;
    bool onWizardFinish(Sheet& sheet) override;
    bool onQueryCancel(Sheet& sheet) override;

protected:
    virtual void initPage(Dialog&) {}
    virtual void activated(Dialog&) {}
    // A control was used; true when handled.
    virtual bool command(Dialog&, int32_t) { return false; }
    virtual void saveData() {}
    // The page's dialog; null before it was first shown.
    Dialog* dialog() const;

    SetupSheet& sheet_;

private:
    int32_t dialogNumber_;
    uint32_t buttons_;
    std::unique_ptr<DialogElementHost> banner_;
};

}  // namespace lh
