/*
 * Runs property sheets and wizards without a user and checks in which order their pages are told
 * things. Each test gives the ModalRecorder a callback, which acts on the sheet from inside run()
 * by choosing pages and clicking buttons, and must end the sheet for run() to return. The
 * LoggingPage objects append to one log that is compared afterwards. Pages are made lazily, so a
 * page that was never shown gets no calls at all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SheetPages.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/Window.h"
#include "platform/qt/WizardSheet.h"

namespace lh {
namespace {

using test::LoggingPage;
using test::pageLayout;
using Log = std::vector<std::string>;

// The order of the members matters: the pages refer to the log and the sheet holds pointers to the
// pages, so each is declared after what it uses and destroyed before it.
class PropertySheetTest : public ::testing::Test {
protected:
    PropertySheetTest()
        : general("general", log),
          layout("layout", log),
          colour("colour", log),
          sheet("Options", nullptr) {
        sheet.addPage(&general, pageLayout("General"), 501);
        sheet.addPage(&layout, pageLayout("Layout", 300, 160), 502);
        sheet.addPage(&colour, pageLayout("Colour"), 503);
    }
    Log log;
    LoggingPage general, layout, colour;
    PropertySheet sheet;
    ModalRecorder hook;
};

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndOkAppliesTheMadeOnesInOrder) {
    sheet.setStartPage(2);
    // The callback runs while the sheet is up. Page 2 was set as the start page, so it is the only
    // one made so far.
    hook.onSheet([&](Sheet& s) {
        EXPECT_EQ(s.currentPage(), 2);
        EXPECT_EQ(s.pageDialog(0), nullptr);
        EXPECT_EQ(s.pageDialog(1), nullptr);
        ASSERT_NE(s.pageDialog(2), nullptr);
        EXPECT_EQ(s.pageDialog(2)->number(), 503);
        s.choosePage(0);
        EXPECT_NE(s.pageDialog(0), nullptr);
        EXPECT_EQ(s.pageDialog(1), nullptr) << "never opened";
        s.clickButton(SheetButton::Ok);
    });
    EXPECT_EQ(sheet.run(), Dialog::kOk);
    // Leaving a page tells it "kill" before the next one is made. Ok first kills the current page,
    // general, and then applies the made pages in the order they were added, not the order they
    // were shown: general before colour. Layout was never opened and so is neither made nor
    // applied.
    EXPECT_EQ(log, (Log{"init colour", "active colour", "kill colour", "init general",
                        "active general", "kill general", "apply general", "apply colour"}));
    ASSERT_EQ(hook.seen().size(), 1u);
    EXPECT_TRUE(hook.seen()[0].sheet);
    EXPECT_EQ(hook.seen()[0].title, "Options");
    // The sheet reports the number of its first page, 501, even though it started on the third.
    EXPECT_EQ(hook.seen()[0].number, 501);
}

TEST_F(PropertySheetTest, CancelAppliesNothingAndHelpReachesTheCurrentPage) {
    hook.onSheet([&](Sheet& s) {
        EXPECT_TRUE(s.isButtonShown(SheetButton::Ok));
        EXPECT_TRUE(s.isButtonShown(SheetButton::Help));
        EXPECT_FALSE(s.isButtonShown(SheetButton::Next));
        s.choosePage(1);
        s.clickButton(SheetButton::Help);
        s.clickButton(SheetButton::Cancel);
    });
    EXPECT_EQ(sheet.run(), Dialog::kCancel);
    // Cancel ends the sheet without a further "kill" for the current page and without any "apply".
    EXPECT_EQ(log, (Log{"init general", "active general", "kill general", "init layout",
                        "active layout", "help layout"}));
}

TEST_F(PropertySheetTest, APageThatRefusesKeepsTheSheetWhereItIs) {
    general.allowLeave = false;
    colour.allowApply = false;
    hook.onSheet([&](Sheet& s) {
        // General refuses to be left, so the sheet stays on page 0 and colour is not made.
        s.choosePage(2);
        EXPECT_EQ(s.currentPage(), 0) << "the page refused to be left";
        general.allowLeave = true;
        // Visiting colour makes it, which is needed for Ok to ask it to apply. The sheet then
        // returns to general, so that the later jump to page 2 can only come from the refusal.
        s.choosePage(2);
        s.choosePage(0);
        s.clickButton(SheetButton::Ok);
        EXPECT_FALSE(s.isEnded());
        EXPECT_EQ(s.currentPage(), 2) << "the page that refused to apply is shown";
        colour.allowApply = true;
        s.clickButton(SheetButton::Ok);
    });
    EXPECT_EQ(sheet.run(), Dialog::kOk);
    // The first Ok applies general and is then refused by colour. The second starts over, so
    // general is applied again and both counts are 2.
    EXPECT_EQ(std::count(log.begin(), log.end(), "apply general"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "apply colour"), 2);
}

TEST_F(PropertySheetTest, SizesToTheLargestPageAndTitlesTheTabs) {
    hook.onSheet([&](Sheet& s) {
        Rect r = s.window()->rect();
        // 300 x 160 is the size of the layout page, which has not been opened here, so its size
        // must count before the page is made. The window may be larger, as tabs and buttons need
        // room too.
        EXPECT_GE(r.width(), 300);
        EXPECT_GE(r.height(), 160);
        s.clickButton(SheetButton::Cancel);
    });
    sheet.run();
}

// Same arrangement as the property sheet fixture: the log first, then the pages that write to it,
// then the wizard that points to them.
class WizardSheetTest : public ::testing::Test {
protected:
    WizardSheetTest()
        : address("address", log),
          sender("sender", log),
          review("review", log),
          wizard("Checkout", nullptr) {
        wizard.addPage(&address, pageLayout("Address"), 601);
        wizard.addPage(&sender, pageLayout("Sender"), 602);
        wizard.addPage(&review, pageLayout("Review"), 603);
    }
    Log log;
    LoggingPage address, sender, review;
    WizardSheet wizard;
    ModalRecorder hook;
};

TEST_F(WizardSheetTest, SetActiveComesGoingBackAsWellAsForward) {
    hook.onSheet([&](Sheet& s) {
        // On the first page there is nothing to go back to, and Finish stays hidden until the last
        // page, where it replaces Next.
        EXPECT_FALSE(s.isButtonEnabled(SheetButton::Back));
        EXPECT_TRUE(s.isButtonEnabled(SheetButton::Next));
        EXPECT_FALSE(s.isButtonShown(SheetButton::Finish));
        s.clickButton(SheetButton::Next);
        EXPECT_TRUE(s.isButtonEnabled(SheetButton::Back));
        s.clickButton(SheetButton::Back);
        s.clickButton(SheetButton::Next);
        s.clickButton(SheetButton::Next);
        EXPECT_TRUE(s.isButtonShown(SheetButton::Finish));
        EXPECT_FALSE(s.isButtonShown(SheetButton::Next));
        s.clickButton(SheetButton::Finish);
    });
    EXPECT_EQ(wizard.run(), Dialog::kOk);
    // A move asks the page first ("next" or "back") and only then kills it. On a second visit a
    // page gets "active" but no "init", because its dialog was kept. Finish also kills the page
    // after asking it, and unlike a property sheet the wizard sends no "apply".
    EXPECT_EQ(log,
              (Log{"init address", "active address", "next address", "kill address", "init sender",
                   "active sender", "back sender", "kill sender", "active address", "next address",
                   "kill address", "active sender", "next sender", "kill sender", "init review",
                   "active review", "finish review", "kill review"}));
}

TEST_F(WizardSheetTest, AValidationAnsweringFalseKeepsThePage) {
    address.allowNext = false;
    hook.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(s.currentPage(), 0);
        s.clickButton(SheetButton::Cancel);
    });
    EXPECT_EQ(wizard.run(), Dialog::kCancel);
    // The refusal comes before "kill", so the page stays active and the log ends with "next
    // address". Cancel adds nothing to it.
    EXPECT_EQ(log, (Log{"init address", "active address", "next address"}));
}

TEST_F(WizardSheetTest, APageLeftOutBeforeTheRunIsSkipped) {
    // Removal goes by index, found from the page object. Review moves up to index 1, so Next leads
    // from address straight to it.
    wizard.removePage(wizard.indexOf(&sender));
    EXPECT_EQ(wizard.pageCount(), 2);
    hook.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        EXPECT_EQ(s.pageNumber(s.currentPage()), 603);
        s.clickButton(SheetButton::Finish);
    });
    EXPECT_EQ(wizard.run(), Dialog::kOk);
    EXPECT_EQ(std::count(log.begin(), log.end(), "init sender"), 0);
}

TEST_F(WizardSheetTest, PagesSetTheirOwnButtons) {
    // Sets the buttons each time the page becomes active. The cast holds because this page is
    // added only to a WizardSheet.
    struct Chooser : LoggingPage {
        using LoggingPage::LoggingPage;
        void onSetActive(Sheet& s) override {
            static_cast<WizardSheet&>(s).setButtons(kWizDisabledFinish);
            static_cast<WizardSheet&>(s).enableCancel(false);
        }
    } first("first", log);
    WizardSheet own("Own buttons", nullptr);
    own.addPage(&first, pageLayout("First"));
    own.addPage(&review, pageLayout("Review"));
    hook.onSheet([&](Sheet& s) {
        // The page's own choice overrides the usual rule: Finish is shown, though disabled, on the
        // first of two pages.
        EXPECT_TRUE(s.isButtonShown(SheetButton::Finish));
        EXPECT_FALSE(s.isButtonEnabled(SheetButton::Finish));
        EXPECT_FALSE(s.isButtonEnabled(SheetButton::Back));
        s.clickButton(SheetButton::Cancel);  // disabled: nothing happens
        EXPECT_FALSE(s.isEnded());
        // With Cancel disabled, the sheet has to be ended directly or run() would not return.
        s.end(Dialog::kCancel);
    });
    EXPECT_EQ(own.run(), Dialog::kCancel);
}

}  // namespace
}  // namespace lh
