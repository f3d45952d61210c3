/*
 * Runs message boxes, dialogs and property sheets with answers taken from a text script instead of
 * a user. ScriptedAnswers takes the place of both the message box service and the modal hook,
 * consumes the script's entries in order, and writes each box, dialog or sheet with its result to
 * a record beside the script. What the script does not answer is cancelled. The last test sets the
 * environment switch for a separate program and checks that program's output and record.
 */
#include "platform/qt/ScriptedAnswers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsLayout.h"
#include "SheetPages.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogLayouts.h"
#include "platform/qt/PropertySheet.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace test;

// Fills the combo so that a script's "select 1007 1" has a second entry to choose, and leaves
// everything else to the dialog.
struct NoOp : DialogHandler {
    bool dialogProc(Dialog& d, const DialogMessage& m) override {
        if (m.code == DialogMessage::kInit) {
            d.comboAdd(kCombo, "Now");
            d.comboAdd(kCombo, "Tonight");
        }
        return false;
    }
};

// Installs answers from a script for one test.
class Scripted {
public:
    // The comma expression writes the script before ScriptedAnswers is given its path. It relies
    // on path_ being declared ahead of answers_, because members are initialised in the order of
    // declaration.
    Scripted(const TempDir& temp, const std::string& script)
        : path_(temp.file("script.txt")), answers_((writeFile(path_, script), path_)) {
        // The previous service and hook are kept and not just reset, so that one Scripted can live
        // inside the scope of another. Destruction in reverse order then restores each layer.
        previousBoxes_ = &MessageBoxService::current();
        MessageBoxService::install(&answers_);
        previousHook_ = ModalHook::install(&answers_);
    }
    ~Scripted() {
        MessageBoxService::install(previousBoxes_);
        ModalHook::install(previousHook_);
    }
    // The record's name is the script's full name with ".record" added, here script.txt.record.
    std::string record() const { return readFile(path_ + ".record"); }
    const ScriptedAnswers& answers() const { return answers_; }

private:
    std::string path_;
    ScriptedAnswers answers_;
    MessageBoxService* previousBoxes_;
    ModalHook* previousHook_;
};

class ScriptedAnswersTest : public ::testing::Test {
protected:
    // layouts_ is declared before scope_, which keeps a pointer to it. Layouts added after the
    // scope is set up, as here, are found as well.
    ScriptedAnswersTest() : scope_(&layouts_) { layouts_.add(kControlsDialog, kControlsLayout); }
    TempDir temp_;
    DialogLayoutTable layouts_;
    ScopedDialogLayouts scope_;
    NoOp handler_;
};

TEST_F(ScriptedAnswersTest, AnswersBoxesAndDialogsAndRecordsThem) {
    Scripted scripted(temp_,
                      "# the order run\n"
                      "box 6\n"
                      "dialog 9001\n"
                      "set 1008 Ada Lovelace\n"
                      "check 1001 1\n"
                      "select 1007 1\n"
                      "click 1004\n"
                      "end 1\n"
                      "box 1\n");
    EXPECT_EQ(scripted.answers().scriptError(), "");
    // A box entry gives the number of the button to answer with: 6 is Yes.
    EXPECT_EQ(showMessageBox(nullptr, "Send now?\nIt is ready.", "Orders", kMbYesNo), kIdYes);
    Dialog dialog(&handler_, kControlsDialog, nullptr);
    EXPECT_EQ(dialog.runModal(), 1);
    // The controls can still be read after the modal run, so the script's effects are checked on
    // the dialog itself.
    EXPECT_EQ(dialog.controlText(kEdit), "Ada Lovelace");
    EXPECT_TRUE(dialog.isChecked(kCheck));
    EXPECT_EQ(dialog.comboSelection(kCombo), 1);
    EXPECT_EQ(dialog.checkedRadio(kRadioSmall, kRadioLarge), kRadioLarge);
    EXPECT_EQ(showMessageBox(nullptr, "Done", "Orders", kMbOk | kMbTopmost), kIdOk);
    // Nothing left in the script: what Escape would give.
    EXPECT_EQ(showMessageBox(nullptr, "Again?", "Orders", kMbYesNo), kIdNo);
    // The script is used up, so the dialog is cancelled instead of waiting for input that never
    // comes.
    Dialog second(&handler_, kControlsDialog, nullptr);
    EXPECT_EQ(second.runModal(), Dialog::kCancel);
    // The line break in the first box's text is written as a backslash and an n, which keeps each
    // entry on one line. Answers that did not come from the script are marked as unscripted.
    EXPECT_EQ(scripted.record(),
              "box \"Orders\" \"Send now?\\nIt is ready.\" flags=0x4 -> 6\n"
              "dialog 9001 -> 1\n"
              "box \"Orders\" \"Done\" flags=0x40000 -> 1\n"
              "box \"Orders\" \"Again?\" flags=0x4 -> 7 (unscripted)\n"
              "dialog 9001 -> 2 (unscripted)\n");
}

TEST_F(ScriptedAnswersTest, ADialogOfAnotherNumberOrLeftRunningIsCancelled) {
    Scripted scripted(temp_,
                      "dialog 4711\n"
                      "end 1\n");
    // The next entry is for dialog 4711 and this one is 9001, so it is cancelled and the entry
    // stays in place.
    Dialog other(&handler_, kControlsDialog, nullptr);
    EXPECT_EQ(other.runModal(), Dialog::kCancel);
    // The same layout under the awaited number: only the number decides whether the entry fits.
    layouts_.add(4711, kControlsLayout);
    Dialog expected(&handler_, 4711, nullptr);
    EXPECT_EQ(expected.runModal(), 1) << "the entry waited for its dialog";

    // Installed on top of the first script and written to the same path. The entry neither ends
    // the dialog nor clicks a button that would, so the dialog is cancelled once its steps run
    // out. The record holds this run's line only.
    Scripted leaves(temp_, "dialog 9001\nset 1008 x\n");
    Dialog left(&handler_, kControlsDialog, nullptr);
    EXPECT_EQ(left.runModal(), Dialog::kCancel);
    EXPECT_EQ(leaves.record(), "dialog 9001 -> 2 (left running)\n");
}

TEST_F(ScriptedAnswersTest, DrivesASheet) {
    // Pages count from 0, so "page 1" opens the second page, and 1101 is the edit that pageLayout
    // puts on it.
    Scripted scripted(temp_,
                      "sheet\n"
                      "page 1\n"
                      "set 1101 blue\n"
                      "button ok\n");
    std::vector<std::string> log;
    LoggingPage first("first", log), second("second", log);
    PropertySheet sheet("Preferences", nullptr);
    sheet.addPage(&first, pageLayout("General"));
    sheet.addPage(&second, pageLayout("Colour"));
    EXPECT_EQ(sheet.run(), Dialog::kOk);
    // The page's dialog outlives the run and still holds the text that was set.
    EXPECT_EQ(sheet.pageDialog(1)->controlText(1101), "blue");
    EXPECT_EQ(scripted.record(), "sheet \"Preferences\" pages=2 -> 1\n");
}

TEST_F(ScriptedAnswersTest, AScriptWithABadLineAnswersNothingFromIt) {
    struct Case {
        std::string script;
        std::string error;
    };
    // Each error gives the line's number, counted from 1, and its text. The cases cover a value
    // that is not a number, an unknown word, a step with no dialog before it, and words that are
    // not among the accepted values.
    const Case cases[] = {
        {"box six\n", "line 1: box six"},
        {"dialog 9001\npush 1\n", "line 2: push 1"},
        {"set 1008 x\n", "line 1: set 1008 x"},
        {"dialog 9001\ncheck 1001 maybe\n", "line 2: check 1001 maybe"},
        {"sheet\nbutton apply\n", "line 2: button apply"},
    };
    for (const auto& c : cases) {
        Scripted scripted(temp_, c.script);
        EXPECT_EQ(scripted.answers().scriptError(), c.error);
        // The box falls back to Cancel as if no script were there, and the record opens with the
        // error.
        EXPECT_EQ(showMessageBox(nullptr, "Sure?", "Orders", kMbOkCancel), kIdCancel);
        EXPECT_EQ(scripted.record(),
                  "script error: " + c.error +
                      "\nbox \"Orders\" \"Sure?\" flags=0x1 -> 2 (unscripted)\n");
    }
}

// Runs the probe program with the switch set and waits for it. The probe
// inherits the switch from the test's environment for as long as it runs.
int runProbe(const std::string& script, const std::string& output) {
    // The changes to the environment last until this function returns, which is after the probe
    // has ended.
    ScopedEnv env;
    env.set(ScriptedAnswers::kEnvironmentName, script.empty() ? nullptr : script.c_str());
    // Qt's offscreen platform lets the probe show windows on a machine without a display.
    env.set("QT_QPA_PLATFORM", "offscreen");
    return ChildProcess::run({std::string(LH_BINARY_DIR) + "/bin/lh_script_probe", output}, nullptr,
                             ChildProcess::Errors::kInherit);
}

TEST(ScriptedAnswersProcess, AProgramRunUnderTheSwitchTakesTheScriptedAnswers) {
    TempDir temp;
    const std::string script = temp.file("probe-script.txt");
    // This script has no "end": clicking button 1 closes the dialog with result 1.
    writeFile(script,
              "box 6\n"
              "dialog 9001\n"
              "set 1008 Grace Hopper\n"
              "check 1001 1\n"
              "select 1007 1\n"
              "click 1\n");
    const std::string output = temp.file("probe-output.txt");
    // A failed probe stops the test here, before output that may not exist is compared.
    ASSERT_EQ(runProbe(script, output), 0);
    EXPECT_EQ(readFile(output),
              "box 6\n"
              "dialog 1\n"
              "edit Grace Hopper\n"
              "check 1\n"
              "combo 1\n");
    EXPECT_EQ(readFile(script + ".record"),
              "box \"Orders\" \"Send the order now?\" flags=0x24 -> 6\n"
              "dialog 9001 -> 1\n");
}

}  // namespace
}  // namespace lh
