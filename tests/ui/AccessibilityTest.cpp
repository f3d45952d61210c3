// The element framework as screen readers and the keyboard meet it: real
// element windows on the offscreen platform, read and driven through Qt's
// accessibility interfaces.

#include <gtest/gtest.h>

#include <QAccessible>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogLayouts.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Keys.h"
#include "platform/qt/ModalHook.h"
#include "testsupport/AccessTree.h"
#include "testsupport/EventLoop.h"
#include "ui/ButtonElement.h"
#include "ui/FocusCycle.h"
#include "ui/ImageElement.h"
#include "ui/TextButton.h"
#include "ui/TextLabel.h"

namespace lh {
namespace {

using test::accessOf;
using test::act;
using test::findNode;
using test::nameOf;

struct Clicks : CommandHandler {
    bool handleCommand(UiElement* sender, int32_t code) override {
        seen.push_back({sender ? sender->getId() : 0, code});
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> seen;  // sender id, code
};

// A panel as the panes build them: a label, a named picture, a push button,
// a toggle and a disabled button, two of them inside a layout container
// that has no role of its own.
struct AccessPanelFixture : ::testing::Test {
    AccessPanelFixture() {
        label = makeRef<TextLabel>("Your photos");
        picture = makeRef<ImageElement>();
        picture->setAccessName("Library preview");
        picture->setMinSize(20, 20);
        open = makeRef<TextButton>("Open album", 11, &clicks, 0);
        layout = makeRef<ContainerElement>(0, true);
        toggle = makeRef<TextButton>("Show captions", 12, &clicks,
                                     ButtonElement::kToggle | ButtonElement::kCheckCommand);
        off = makeRef<TextButton>("Publish", 13, &clicks, 0);
        layout->setAlignment(kAlignStretch, kAlignBottom);
        layout->setMinSize(0, 40);
        frame.root->addChild(label.get());
        frame.root->addChild(picture.get());
        frame.root->addChild(open.get());
        frame.root->addChild(layout.get());
        layout->addChild(toggle.get());
        layout->addChild(off.get());
        toggle->setAlignment(kAlignLeft, kAlignCenter);
        off->setAlignment(kAlignRight, kAlignCenter);
        off->disable();
        Window::clearFocus();
    }
    QAccessibleInterface* top() const { return accessOf(frame.top.get()); }

    test::Frame frame{300, 200};
    Clicks clicks;
    RefPtr<TextLabel> label;
    RefPtr<ImageElement> picture;
    RefPtr<TextButton> open, toggle, off;
    RefPtr<ContainerElement> layout;
};

TEST_F(AccessPanelFixture, EveryElementIsFoundByRoleAndName) {
    struct Case {
        QAccessible::Role role;
        const char* name;
        bool focusable;
        bool checkable;
        bool disabled;
    };
    const Case cases[] = {
        {QAccessible::StaticText, "Your photos", false, false, false},
        {QAccessible::Graphic, "Library preview", false, false, false},
        {QAccessible::Button, "Open album", true, false, false},
        {QAccessible::CheckBox, "Show captions", true, true, false},
        {QAccessible::Button, "Publish", true, false, true},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* node = findNode(top(), c.role, c.name);
        ASSERT_NE(node, nullptr) << c.name;
        const QAccessible::State s = node->state();
        EXPECT_EQ(bool(s.focusable), c.focusable) << c.name;
        EXPECT_EQ(bool(s.checkable), c.checkable) << c.name;
        EXPECT_EQ(bool(s.disabled), c.disabled) << c.name;
        EXPECT_FALSE(node->rect().isEmpty()) << c.name;
    }
    // The layout stands aside: its buttons are the window's own children.
    QAccessibleInterface* toggleNode = findNode(top(), QAccessible::CheckBox, "Show captions");
    EXPECT_EQ(toggleNode->parent(), top()->child(0)->parent());
    EXPECT_EQ(test::expectLinksHold(top()), 5) << "the frame's root, with its five elements";
}

TEST_F(AccessPanelFixture, ActionsDoWhatAClickDoes) {
    QAccessibleInterface* openNode = findNode(top(), QAccessible::Button, "Open album");
    EXPECT_TRUE(act(openNode, QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(clicks.seen, (std::vector<std::pair<int32_t, int32_t>>{{11, kCmdClicked}}));

    clicks.seen.clear();
    QAccessibleInterface* toggleNode = findNode(top(), QAccessible::CheckBox, "Show captions");
    EXPECT_FALSE(act(toggleNode, QAccessibleActionInterface::pressAction()))
        << "a toggle offers toggling";
    EXPECT_TRUE(act(toggleNode, QAccessibleActionInterface::toggleAction()));
    EXPECT_TRUE(toggleNode->state().checked);
    EXPECT_EQ(toggle->checkState(), 1);
    EXPECT_EQ(clicks.seen, (std::vector<std::pair<int32_t, int32_t>>{{12, kCmdCheckChanged},
                                                                     {12, kCmdClicked}}));

    clicks.seen.clear();
    QAccessibleInterface* offNode = findNode(top(), QAccessible::Button, "Publish");
    EXPECT_FALSE(act(offNode, QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(clicks.seen.empty()) << "a disabled button offers nothing";
}

// While a modal dialog stands over the window a click there goes nowhere, and
// so does a press from the bus; the dialog's own buttons still work.
TEST_F(AccessPanelFixture, AModalDialogOverTheWindowStopsItsActions) {
    DialogLayoutTable layouts;
    ScopedDialogLayouts scope(&layouts);
    layouts.add(1, R"(<?xml version="1.0" encoding="UTF-8"?><ui version="4.0"><class>D</class>
        <widget class="QWidget" name="D">
         <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>80</height></rect></property>
         <widget class="QPushButton" name="1"><property name="geometry"><rect><x>10</x><y>10</y><width>80</width><height>24</height></rect></property>
          <property name="text"><string>OK</string></property></widget>
        </widget></ui>)");
    struct EndOnOk : DialogHandler {
        bool dialogProc(Dialog& dialog, const DialogMessage& m) override {
            if (m.code != DialogMessage::kCommand || m.control != 1) return false;
            dialog.end(7);
            return true;
        }
    } handler;
    ModalRecorder modal;
    bool pressedUnder = true;
    modal.onDialog([&](Dialog& dialog) {
        pressedUnder = act(findNode(top(), QAccessible::Button, "Open album"),
                           QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(clicks.seen.empty()) << "the window under the dialog heard nothing";
        EXPECT_TRUE(act(findNode(accessOf(dialog.window()), QAccessible::Button, "OK"),
                        QAccessibleActionInterface::pressAction()));
    });
    Dialog dialog(&handler, 1, frame.top.get());
    EXPECT_EQ(dialog.runModal(), 7) << "the dialog's own button ended it";
    EXPECT_TRUE(pressedUnder) << "the action is offered, only it does nothing";
    EXPECT_TRUE(act(findNode(top(), QAccessible::Button, "Open album"),
                    QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(clicks.seen, (std::vector<std::pair<int32_t, int32_t>>{{11, kCmdClicked}}));
}

TEST_F(AccessPanelFixture, TabReachesEveryButtonAndSpaceOrReturnClicksIt) {
    FocusCycle cycle;
    cycle.add(frame.root.get());
    std::vector<int32_t> stops;
    for (int i = 0; i < 3; ++i) stops.push_back(cycle.step(true)->getId());
    EXPECT_EQ(stops, (std::vector<int32_t>{11, 12, 11})) << "the disabled one is passed over";
    EXPECT_TRUE(findNode(top(), QAccessible::Button, "Open album")->state().focused);

    const PixelImage unfocused = toggle->getWindow()->grab();
    cycle.step(true);
    ASSERT_TRUE(toggle->hasFocus());
    test::settle();
    const PixelImage focused = toggle->getWindow()->grab();
    int changed = 0;
    for (int32_t x = 0; x < focused.width(); ++x)
        changed += focused.pixel(x, 1) != unfocused.pixel(x, 1);
    EXPECT_GT(changed, focused.width() / 4) << "the focus shows as a frame along the top";

    KeyHook::press(toggle->getWindow(), kVkSpace);
    EXPECT_EQ(toggle->checkState(), 1);
    KeyHook::press(toggle->getWindow(), kVkReturn);
    EXPECT_EQ(toggle->checkState(), 0);
    cycle.step(false);
    clicks.seen.clear();
    KeyHook::press(open->getWindow(), kVkReturn);
    EXPECT_EQ(clicks.seen, (std::vector<std::pair<int32_t, int32_t>>{{11, kCmdClicked}}));
}

}  // namespace
}  // namespace lh
