// A small program with one message box and one modal dialog, run by the tests
// of the scripted-answers switch as a real process. It writes what it was
// answered to the file named by its argument.

#include <fstream>
#include <iostream>

#include "../ControlsLayout.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogLayouts.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/UiApplication.h"

namespace {

struct FillsCombo : lh::DialogHandler {
    bool dialogProc(lh::Dialog& dialog, const lh::DialogMessage& m) override {
        if (m.code != lh::DialogMessage::kInit) return false;
        dialog.comboAdd(lh::test::kCombo, "Now");
        dialog.comboAdd(lh::test::kCombo, "Tonight");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lh_script_probe <output file>\n";
        return 2;
    }
    lh::ensureApplication();
    lh::DialogLayoutTable layouts;
    layouts.add(lh::test::kControlsDialog, lh::test::kControlsLayout);
    lh::DialogLayouts::install(&layouts);

    int answer = lh::showMessageBox(nullptr, "Send the order now?", "Orders",
                                    lh::kMbYesNo | lh::kMbIconQuestion);
    FillsCombo handler;
    lh::Dialog dialog(&handler, lh::test::kControlsDialog, nullptr);
    int result = dialog.runModal();

    std::ofstream out(argv[1]);
    out << "box " << answer << "\n"
        << "dialog " << result << "\n"
        << "edit " << dialog.controlText(lh::test::kEdit) << "\n"
        << "check " << dialog.isChecked(lh::test::kCheck) << "\n"
        << "combo " << dialog.comboSelection(lh::test::kCombo) << "\n";
    return 0;
}
