/*
 * Lays an element over a dialog's control and checks that it takes the control's place, hears
 * mouse messages sent to the dialog, and moves along with the control. The host ties the two
 * together for as long as it lives; the element outlives it.
 */
#include "ui/DialogElementHost.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/UiApplication.h"
#include "ui/InputElement.h"

namespace lh {
namespace {

// The child's name, 1200, is the id by which the host and moveControl() find the control.
const char* const kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Captions</class>
 <widget class="QWidget" name="Captions">
  <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
  <widget class="QFrame" name="1200">
   <property name="geometry"><rect><x>20</x><y>30</y><width>120</width><height>90</height></rect></property>
  </widget>
 </widget>
</ui>
)";

struct Clicks : InputElement {
    Clicks() : InputElement(77, false) {}
    void onClick(int32_t code) override { codes.push_back(code); }
    std::vector<int32_t> codes;
};

struct NoOp : DialogHandler {
    bool dialogProc(Dialog&, const DialogMessage&) override { return false; }
};

TEST(DialogElementHost, TheElementLiesOverItsControlGetsItsClicksAndFollowsIt) {
    NoOp handler;
    Dialog dialog(&handler, kLayout, nullptr);
    dialog.show();
    processEvents();
    RefPtr<Clicks> element(new Clicks);
    {
        // The inner scope ends the host while dialog and element still exist, so the element's
        // release can be checked afterwards.
        DialogElementHost host(dialog, 1200, element.get());
        EXPECT_EQ(element->getRect(), Rect::fromSize(20, 30, 120, 90));
        EXPECT_FALSE(element->isHidden());
        // The point is in dialog coordinates and falls inside the control's (20, 30)-(140, 120).
        test::mouse(kMsgLButtonDown, dialog.window(), {50, 60});
        test::mouse(kMsgLButtonUp, dialog.window(), {50, 60});
        EXPECT_EQ(element->codes, (std::vector<int32_t>{kClickLeftDown, kClickLeftUp}));
        dialog.moveControl(1200, Rect::fromSize(150, 80, 100, 70));
        EXPECT_EQ(element->getRect(), Rect::fromSize(150, 80, 100, 70));
    }
    EXPECT_TRUE(element->getWindow()->isParked()) << "let go of with the host";
}

}  // namespace
}  // namespace lh
