/*
 * Tests the hook through which a test sees and ends modal dialogs and property sheets that would
 * otherwise wait for a user. A ModalRecorder is created first and given actions; each modal dialog
 * that starts takes the next one, which fills in controls and ends it. The dialogs are opened by
 * Opener, whose handler runs one modally when its check box is clicked. The whole exchange happens
 * inside that clickControl call, so results can be checked right after it.
 */
#include "platform/qt/ModalHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsLayout.h"
#include "SheetPages.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogLayouts.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"

namespace lh {
namespace {

using namespace test;

// Uses the same layout as kControlsDialog; the separate number lets the recorder's notes tell the
// two dialogs apart.
constexpr int kNestedDialog = 9002;

// A modeless window whose check box opens dialog `number` modally, and reads
// what the user left in its edit afterwards.
struct Opener : DialogHandler {
    bool dialogProc(Dialog& dialog, const DialogMessage& m) override {
        if (m.code != DialogMessage::kCommand || m.control != kCheck) return false;
        // Without an `inner` handler the opened dialog answers to this same object.
        Dialog modal(inner ? inner : this, number, dialog.window());
        results.push_back(modal.runModal());
        // The dialog object outlives its modal run, so its controls can still be read here.
        texts.push_back(modal.controlText(kEdit));
        return true;
    }
    int number = kControlsDialog;
    DialogHandler* inner = nullptr;
    std::vector<int32_t> results;
    std::vector<std::string> texts;
};

class ModalHookTest : public ::testing::Test {
protected:
    ModalHookTest() : scope_(&layouts_) {
        layouts_.add(kControlsDialog, kControlsLayout);
        layouts_.add(kNestedDialog, kControlsLayout);
    }
    // Declared before `scope_`, which holds its address: the table is built first and destroyed
    // last.
    DialogLayoutTable layouts_;
    ScopedDialogLayouts scope_;
};

TEST_F(ModalHookTest, SeesADialogStartedFromAButtonAndEndsIt) {
    ModalRecorder hook;
    hook.onDialog([](Dialog& d) {
        EXPECT_TRUE(d.window()->isVisible()) << "shown and initialised when the hook sees it";
        d.setControlText(kEdit, "Ada Lovelace");
        d.clickControl(kRadioLarge);
        d.end(5);
    });
    Opener opener;
    Dialog main(&opener, kControlsDialog, nullptr);
    main.show();
    main.clickControl(kCheck);
    EXPECT_EQ(opener.results, (std::vector<int32_t>{5}));
    EXPECT_EQ(opener.texts, (std::vector<std::string>{"Ada Lovelace"}));
    // Only the modal dialog is noted; `main` was opened with show() and does not pass through the
    // hook.
    ASSERT_EQ(hook.seen().size(), 1u);
    EXPECT_FALSE(hook.seen()[0].sheet);
    EXPECT_EQ(hook.seen()[0].number, kControlsDialog);
    EXPECT_EQ(hook.seen()[0].title, "Every control");
}

TEST_F(ModalHookTest, NestedDialogsAreSeenInTheOrderTheyStart) {
    ModalRecorder hook;
    Opener nested;
    nested.number = kNestedDialog;
    // This action is still running when the nested dialog starts, so the second action runs inside
    // its first line. The nested dialog ends with 7, then this one goes on and ends with 1: they
    // start outer first and end inner first.
    hook.onDialog([](Dialog& d) {
        d.clickControl(kCheck);  // opens the nested dialog from inside this one
        d.end(1);
    });
    hook.onDialog([](Dialog& d) { d.end(7); });
    Opener opener;
    opener.inner = &nested;
    Dialog main(&opener, kControlsDialog, nullptr);
    main.show();
    main.clickControl(kCheck);
    ASSERT_EQ(hook.seen().size(), 2u);
    EXPECT_EQ(hook.seen()[0].number, kControlsDialog);
    EXPECT_EQ(hook.seen()[1].number, kNestedDialog);
    EXPECT_EQ(nested.results, (std::vector<int32_t>{7}));
    EXPECT_EQ(opener.results, (std::vector<int32_t>{1}));
}

TEST_F(ModalHookTest, ADialogNoActionEndsIsCancelled) {
    // No action is queued, so the recorder cancels the dialog itself and the click below returns
    // instead of waiting for ever.
    ModalRecorder hook;
    Opener opener;
    Dialog main(&opener, kControlsDialog, nullptr);
    main.show();
    main.clickControl(kCheck);
    EXPECT_EQ(opener.results, (std::vector<int32_t>{Dialog::kCancel}));
}

TEST_F(ModalHookTest, SeesASheet) {
    ModalRecorder hook;
    std::vector<std::string> log;
    LoggingPage page("only", log);
    PropertySheet sheet("Preferences", nullptr);
    sheet.addPage(&page, pageLayout("General"), 701);
    // Sheets have an action of their own kind; it types into the first page and presses OK, which
    // makes run() return kOk.
    hook.onSheet([](Sheet& s) {
        s.pageDialog(0)->setControlText(1101, "typed");
        s.clickButton(SheetButton::Ok);
    });
    EXPECT_EQ(sheet.run(), Dialog::kOk);
    ASSERT_EQ(hook.seen().size(), 1u);
    EXPECT_TRUE(hook.seen()[0].sheet);
    EXPECT_EQ(hook.seen()[0].title, "Preferences");
    EXPECT_EQ(sheet.pageDialog(0)->controlText(1101), "typed");
}

TEST_F(ModalHookTest, WithoutAHookTheDialogRunsAsUsual) {
    // A recorder left installed by an earlier test would end the dialog in its own way and make
    // the result below meaningless.
    ASSERT_EQ(ModalHook::installed(), nullptr);
    struct EndsItself : DialogHandler {
        bool dialogProc(Dialog& d, const DialogMessage& m) override {
            if (m.code == DialogMessage::kInit) {
                d.window()->post(0x400, 0);  // anything that makes the loop run once
                // Ended while it is still being initialised: runModal() must keep this result and
                // return 9 instead of waiting for input.
                d.end(9);
                return true;
            }
            return false;
        }
    } handler;
    Dialog dialog(&handler, kControlsDialog, nullptr);
    EXPECT_EQ(dialog.runModal(), 9);
}

}  // namespace
}  // namespace lh
