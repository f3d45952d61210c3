/*
 * Clicks toggle buttons through window messages and checks that a SelectionGroup keeps one of them
 * checked at a time. The buttons sit in a frame, join the group and then get a counting handler,
 * so the counter shows which clicks the group lets through. The frame, the group and the fixture's
 * vector each hold the buttons, which the last test takes apart one by one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ui/ButtonElement.h"
#include "ui/SelectionGroup.h"

namespace lh {
namespace {

using test::mouse;

class ClickCount : public CommandHandler {
public:
    bool handleCommand(UiElement*, int32_t code) override {
        if (code == kCmdClicked) ++clicks;
        return true;
    }
    int clicks = 0;
};

// Three toggle buttons in a row, each 30 x 20, in one group.
struct GroupFixture : ::testing::Test {
    GroupFixture() {
        group = makeRef<SelectionGroup>();
        for (int i = 0; i < 3; ++i) {
            auto b = makeRef<ButtonElement>(
                100 + i, nullptr, ButtonElement::kToggle | ButtonElement::kCheckShowsPressed,
                false);
            b->setAlignment(kAlignLeft, kAlignTop);
            // The buttons start at x = 10, 50 and 90 and are 30 wide, so they do not overlap.
            b->setMargin(10 + 40 * i, kSideLeft);
            b->setSize(30, 20);
            frame.root->addChild(b.get());
            // The group joins before the counter is added, so a group that consumed clicks would
            // keep them from the counter.
            group->add(b.get());
            b->addCommandHandler(&after);
            buttons.push_back(b);
        }
    }
    // Takes the index in buttons, not the id. The position is relative to the button's own window.
    void click(int i) {
        Window* w = buttons[i]->getWindow();
        mouse(kMsgMouseMove, w, {5, 5});
        mouse(kMsgLButtonDown, w, {5, 5}, kMkLButton);
        mouse(kMsgLButtonUp, w, {5, 5});
    }
    std::vector<int32_t> checks() const {
        std::vector<int32_t> c;
        for (const auto& b : buttons) c.push_back(b->checkState());
        return c;
    }
    test::Frame frame{200, 60};
    ClickCount after;
    RefPtr<SelectionGroup> group;
    std::vector<RefPtr<ButtonElement>> buttons;
};

TEST_F(GroupFixture, ClickingChecksOneAndUnchecksTheOthers) {
    EXPECT_EQ(group->checkedId(), 0);
    click(1);
    EXPECT_EQ(checks(), (std::vector<int32_t>{0, 1, 0}));
    click(2);
    EXPECT_EQ(checks(), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(group->checkedId(), 102);
    // A lone toggle button would uncheck itself on this second click; the group prevents that.
    click(2);
    EXPECT_EQ(checks(), (std::vector<int32_t>{0, 0, 1})) << "the checked member stays checked";
    EXPECT_EQ(after.clicks, 3) << "the group does not consume the clicks";
}

TEST_F(GroupFixture, SetCheckedIdActsAsAClick) {
    group->setCheckedId(100);
    EXPECT_EQ(checks(), (std::vector<int32_t>{1, 0, 0}));
    group->setCheckedId(555);
    EXPECT_EQ(checks(), (std::vector<int32_t>{1, 0, 0})) << "an unknown id changes nothing";
    // The checks change as after a click, but no kCmdClicked reaches the buttons' handlers.
    EXPECT_EQ(after.clicks, 0);
}

TEST_F(GroupFixture, RemovedMemberIsLeftAlone) {
    group->add(buttons[0].get());
    EXPECT_EQ(group->memberCount(), 3) << "a member joins once";
    group->setCheckedId(100);
    group->remove(buttons[0].get());
    // Button 0 keeps its check, because the group now unchecks just the members it still has.
    click(1);
    EXPECT_EQ(checks(), (std::vector<int32_t>{1, 1, 0}));
}

TEST_F(GroupFixture, GroupHoldsItsMembersUntilItGoes) {
    ButtonElement* first = buttons[0].get();
    frame.root->removeChild(first);
    // Removing it from the frame and the vector leaves one reference, so first stays valid until
    // the group is reset. The indices move down: buttons[0] is now the one with id 101.
    buttons.erase(buttons.begin());
    EXPECT_EQ(first->refCount(), 1) << "the group's hold";
    group.reset();  // releases every member; the clicks no longer reach a group
    click(0);
    EXPECT_EQ(checks(), (std::vector<int32_t>{1, 0}));
}

}  // namespace
}  // namespace lh
