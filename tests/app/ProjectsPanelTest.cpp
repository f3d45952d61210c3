// The projects pane's panel and its slide-show options dialog, in real
// windows on the offscreen platform with the real resource library.

#include "app/ProjectsPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "UiTestSupport.h"
#include "app/SlideshowOptionsDialog.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/StackPanel.h"

namespace lh::test {
namespace {

// Stands in for the pane as the panel's command handler and keeps the sender ids in the order they
// arrive, with 0 for a null sender. Returning true reports each command as handled.
struct NotingHandler : CommandHandler {
    bool handleCommand(UiElement* sender, int32_t) override {
        ids.push_back(sender ? sender->getId() : 0);
        return true;
    }
    std::vector<int32_t> ids;
};

TEST(ProjectsPanel, EveryClickGoesOnToThePane) {
    Frame frame{600, 120};
    NotingHandler pane;
    auto panel = makeRef<ProjectsPanel>(&pane);
    panel->setAlignment(kAlignStretch, kAlignStretch);
    frame.root->addChild(panel.get());
    for (int32_t id : {ProjectsPanel::kSlideshowButton, ProjectsPanel::kOptionsButton,
                       ProjectsPanel::kHomeButton}) {
        // A whole click of move, press and release goes to the button's own window, so the command
        // has to travel the real way from button through panel to handler.
        Window* button = panel->button(id)->getWindow();
        mouse(kMsgMouseMove, button, {6, 6});
        mouse(kMsgLButtonDown, button, {6, 6}, kMkLButton);
        mouse(kMsgLButtonUp, button, {6, 6});
    }
    // The ids are written out as numbers, so a changed button constant fails here as well as a
    // lost or reordered click.
    EXPECT_EQ(pane.ids, (std::vector<int32_t>{434, 670, 466}));
}

TEST(ProjectsPanel, TheButtonsSitInTheMiddle) {
    Frame frame{600, 120};
    NotingHandler pane;
    auto panel = makeRef<ProjectsPanel>(&pane);
    panel->setAlignment(kAlignStretch, kAlignStretch);
    frame.root->addChild(panel.get());
    GridLayout* grid = panel->grid();
    ASSERT_GT(grid->columnWidth(0), 0);
    // Equal outer columns are what puts the middle column in the centre of the panel.
    EXPECT_EQ(grid->columnWidth(2), grid->columnWidth(0));
    const Rect stack = panel->stack()->getRect();
    // Only left and right count here. With outer columns of 100 in a width of 600 the middle
    // column runs from 100 to 500.
    const Rect column{grid->columnWidth(0), 0, grid->getSize().width - grid->columnWidth(2), 0};
    // The gaps left and right of the stack may differ by one pixel, since an odd remainder cannot
    // be halved: 5 spare pixels split into 2 and 3.
    EXPECT_LE(std::abs((stack.left - column.left) - (column.right - stack.right)), 1)
        << "centred in its column";
}

TEST(SlideshowOptions, TheTrackbarShowsAndTakesTheInterval) {
    struct Case {
        int32_t start;
        int32_t dragTo;  // 0: no drag
        bool ok;
        int32_t seconds;
    };
    // Besides plain drags, the cases cover the limits: a drag to 99 stops at 60, a start of -1 is
    // raised to 1, and Cancel after a drag to 30 keeps the 5 it started with.
    const Case cases[] = {{2, 0, true, 2},   {2, 17, true, 17}, {2, 60, true, 60},
                          {2, 99, true, 60}, {5, 30, false, 5}, {-1, 0, true, 1}};
    for (const Case& c : cases) {
        // A new recorder for each case keeps seen() at one dialog per round.
        ModalRecorder dialogs;
        int32_t low = 0, high = 0, tick = 0, shown = 0;
        // The trackbar can be read only while the dialog is up, so the values are copied out here
        // and checked after run() has returned.
        dialogs.onDialog([&](Dialog& dialog) {
            low = dialog.trackbarLow(SlideshowOptionsDialog::kTrackbar);
            high = dialog.trackbarHigh(SlideshowOptionsDialog::kTrackbar);
            tick = dialog.trackbarTickFrequency(SlideshowOptionsDialog::kTrackbar);
            shown = dialog.trackbarPos(SlideshowOptionsDialog::kTrackbar);
            if (c.dragTo) dialog.dragTrackbar(SlideshowOptionsDialog::kTrackbar, c.dragTo);
            dialog.clickControl(c.ok ? Dialog::kOk : Dialog::kCancel);
        });
        SlideshowOptionsDialog options(c.start);
        EXPECT_EQ(options.run(nullptr), c.ok ? Dialog::kOk : Dialog::kCancel);
        ASSERT_EQ(dialogs.seen().size(), 1u);
        EXPECT_EQ(dialogs.seen()[0].number, SlideshowOptionsDialog::kDialog);
        EXPECT_EQ(low, 1);
        EXPECT_EQ(high, 60);
        EXPECT_EQ(tick, 12);
        EXPECT_EQ(shown, c.start > 0 ? c.start : 1) << c.start;
        EXPECT_EQ(options.seconds(), c.seconds) << c.start << " to " << c.dragTo;
    }
}

}  // namespace
}  // namespace lh::test
