/*
 * Follows a dialog from construction to destruction with a small layout written inline.
 * Constructing it builds the controls, the first show sends init, and a command or close request
 * may then end it, which fixes the result and hides the window. The handler logs each message as
 * "code:control" and, on init, reads the creation value as the address of a string. That string
 * therefore has to live at least until the dialog is shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/Dialog.h"
#include "platform/qt/Window.h"

namespace lh {
namespace {

// A please-wait layout: a text control 1056, OK (1), Cancel (2), a button 101.
const char* const kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Wait</class>
 <widget class="QWidget" name="Wait">
  <property name="geometry"><rect><x>0</x><y>0</y><width>240</width><height>90</height></rect></property>
  <property name="windowTitle"><string>Please wait</string></property>
  <widget class="QLabel" name="1056">
   <property name="geometry"><rect><x>10</x><y>10</y><width>220</width><height>20</height></rect></property>
   <property name="text"><string>...</string></property>
  </widget>
  <widget class="QPushButton" name="1">
   <property name="geometry"><rect><x>10</x><y>50</y><width>60</width><height>24</height></rect></property>
   <property name="text"><string>OK</string></property>
  </widget>
  <widget class="QPushButton" name="2">
   <property name="geometry"><rect><x>80</x><y>50</y><width>60</width><height>24</height></rect></property>
   <property name="text"><string>Cancel</string></property>
  </widget>
  <widget class="QPushButton" name="101">
   <property name="geometry"><rect><x>150</x><y>50</y><width>60</width><height>24</height></rect></property>
   <property name="text"><string>Close</string></property>
  </widget>
 </widget>
</ui>
)";

// Writes down what its procedure hears; on init it fills control 1056 with the
// text it was created with, and it ends the dialog with 1 for button 101.
class WaitBox : public DialogHandler {
public:
    bool dialogProc(Dialog& dialog, const DialogMessage& m) override {
        heard.push_back(std::to_string(m.code) + ":" + std::to_string(m.control));
        EXPECT_EQ(Dialog::fromWindow(dialog.window()), &dialog) << "bound before the first message";
        if (m.code == DialogMessage::kInit) {
            // m.param is the fourth constructor argument, cast back to the string's address. A
            // test that shows its dialog must pass one, because it is dereferenced without a
            // check.
            dialog.setControlText(1056, *reinterpret_cast<const std::string*>(m.param));
            // Ends the dialog while the first show is still in progress, before a modal run has
            // begun to wait.
            if (endAtOnce) dialog.end(7);
            return true;
        }
        if (m.code == DialogMessage::kCommand && m.control == 101) {
            dialog.end(1);
            return true;
        }
        // OK, Cancel and close requests come through here unhandled, which leaves their outcome to
        // the dialog's default.
        return false;
    }
    std::vector<std::string> heard;
    bool endAtOnce = false;
};

TEST(Dialog, InitGetsTheCreatorsValueAndCommandsReachTheProcedure) {
    WaitBox box;
    std::string text = "Preparing your order";
    Dialog dialog(&box, kLayout, nullptr, reinterpret_cast<intptr_t>(&text));
    ASSERT_TRUE(dialog.isValid());
    EXPECT_TRUE(box.heard.empty()) << "init comes with the first show";
    dialog.show();
    EXPECT_EQ(dialog.controlText(1056), text);
    EXPECT_TRUE(dialog.window()->isVisible());
    dialog.clickControl(101);
    // Init is code 0 with no control, and the click is code 1 with control 101. Ending adds
    // nothing to the log; the destroy message waits for the destructor.
    EXPECT_EQ(box.heard, (std::vector<std::string>{"0:0", "1:101"}));
    EXPECT_TRUE(dialog.isEnded());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.window()->isVisible());
}

TEST(Dialog, UnhandledOkCancelAndCloseGetTheDefault) {
    struct Case {
        int action;
        int32_t result;
    };  // 0 click OK, 1 click Cancel, 2 close request
    // A close request names no button, yet it ends with the same result as Cancel.
    const Case cases[] = {{0, Dialog::kOk}, {1, Dialog::kCancel}, {2, Dialog::kCancel}};
    for (const auto& c : cases) {
        WaitBox box;
        std::string text = "x";
        Dialog dialog(&box, kLayout, nullptr, reinterpret_cast<intptr_t>(&text));
        dialog.show();
        if (c.action == 0)
            dialog.clickControl(1);
        else if (c.action == 1)
            dialog.clickControl(2);
        else
            dialog.requestClose();
        EXPECT_TRUE(dialog.isEnded()) << "action " << c.action;
        EXPECT_EQ(dialog.result(), c.result) << "action " << c.action;
    }
}

TEST(Dialog, ModalRunEndedDuringInitReturnsAtOnce) {
    WaitBox box;
    box.endAtOnce = true;
    std::string text = "y";
    Dialog dialog(&box, kLayout, nullptr, reinterpret_cast<intptr_t>(&text));
    // runModal does the first show itself, so init runs inside it. The 7 given to end there comes
    // back without any event having to arrive.
    EXPECT_EQ(dialog.runModal(), 7);
}

TEST(Dialog, ControlsByNumber) {
    WaitBox box;
    std::string text = "z";
    Dialog dialog(&box, kLayout, nullptr, reinterpret_cast<intptr_t>(&text));
    // Controls can be asked for and changed before the first show, since they exist from
    // construction on.
    EXPECT_TRUE(dialog.hasControl(1056));
    EXPECT_FALSE(dialog.hasControl(1057));
    EXPECT_EQ(dialog.controlText(2), "Cancel");
    dialog.enableControl(101, false);
    dialog.show();
    dialog.clickControl(101);
    EXPECT_FALSE(dialog.isEnded()) << "a disabled button cannot be clicked";
    dialog.showControl(1056, false);
    EXPECT_FALSE(dialog.isControlShown(1056));
    dialog.setControlText(9999, "nowhere");  // no such control: nothing happens
}

TEST(Dialog, DestroyIsTheLastMessageAndUnbinds) {
    WaitBox box;
    std::string text = "w";
    Window* window = nullptr;
    {
        // The inner scope destroys the dialog while the handler is still alive to hear the last
        // message. The window's address is kept to look up the binding afterwards.
        Dialog dialog(&box, kLayout, nullptr, reinterpret_cast<intptr_t>(&text));
        dialog.show();
        window = dialog.window();
    }
    // Code 3 is the destroy message, and nothing may follow it.
    EXPECT_EQ(box.heard.back(), "3:0");
    EXPECT_EQ(Dialog::fromWindow(window), nullptr);
}

TEST(Dialog, UnreadableLayoutGivesNoControls) {
    WaitBox box;
    // No creation value is passed: the dialog is not shown, so init never gets to read one.
    Dialog dialog(&box, "<not a layout", nullptr);
    EXPECT_FALSE(dialog.isValid());
    EXPECT_FALSE(dialog.hasControl(1));
}

}  // namespace
}  // namespace lh
