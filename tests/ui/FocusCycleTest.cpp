/*
 * Checks which element FocusCycle::step moves the focus to, forwards and backwards, when some of
 * the listed elements cannot take it. The fixture lays six elements side by side in one frame. A
 * test adds them to the cycle itself and notes their ids in the same order, so that an index
 * reported by the cycle can be turned back into an id. The focus belongs to Window and not to the
 * fixture, so it is cleared before each test body runs.
 */
#include "ui/FocusCycle.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/qt/Window.h"
#include "ui/InputElement.h"

namespace lh {
namespace {

struct Focusable : InputElement {
    explicit Focusable(int32_t id) : InputElement(id, false) {}
    bool acceptsFocus() const override { return true; }
};

class FocusCycleTest : public ::testing::Test {
protected:
    FocusCycleTest() {
        for (int i = 0; i < 6; ++i) {
            elements[i] = i == 4 ? RefPtr<InputElement>(new InputElement(100 + i, false))
                                 : RefPtr<InputElement>(new Focusable(100 + i));
            frame.root->addChild(elements[i].get());
            elements[i]->setRect(Rect::fromSize(10 * i, 0, 10, 10));
        }
        Window::clearFocus();
    }
    // Relies on order getting one id for each cycle.add call. An element destroyed later keeps its
    // place in the count: with element 3 gone, index 5 must still stand for 105.
    int32_t focusedId() const {
        int32_t at = cycle.focusedIndex();
        return at < 0 ? -1 : order[at];
    }
    test::Frame frame;
    RefPtr<InputElement> elements[6];
    FocusCycle cycle;
    std::vector<int32_t> order;
};

TEST_F(FocusCycleTest, StepsSkipHiddenDisabledDestroyedAndUnfocusableElementsAndWrap) {
    // 0 shown, 1 hidden, 2 disabled, 3 destroyed later, 4 takes no focus, 5 shown.
    for (int i : {0, 1, 2, 3, 4, 5}) {
        cycle.add(elements[i].get());
        order.push_back(100 + i);
    }
    elements[1]->hide();
    elements[2]->disable();
    frame.root->removeChild(elements[3].get());
    // With the frame's reference and this one gone, the cycle is left with an entry whose element
    // no longer exists.
    elements[3].reset();

    struct Step {
        bool forward;
        int32_t focused;
    };
    const Step steps[] = {
        {true, 100},   // from no focus: the start of the list
        {true, 105},   // past the hidden, disabled, destroyed and unfocusable ones
        {true, 100},   // wrapping
        {false, 105},  // backwards, wrapping
        {false, 100},
    };
    for (const auto& s : steps) {
        UiElement* took = cycle.step(s.forward);
        ASSERT_NE(took, nullptr);
        EXPECT_EQ(took->getId(), s.focused);
        EXPECT_EQ(focusedId(), s.focused);
    }
    Window::clearFocus();
    EXPECT_EQ(cycle.step(false)->getId(), 105) << "backwards from no focus: the last one";
}

TEST_F(FocusCycleTest, NothingToFocus) {
    EXPECT_EQ(cycle.step(true), nullptr);
    cycle.add(elements[4].get());
    EXPECT_EQ(cycle.step(true), nullptr);
    EXPECT_EQ(cycle.focusedIndex(), -1);
}

}  // namespace
}  // namespace lh
