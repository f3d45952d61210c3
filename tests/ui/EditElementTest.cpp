/*
 * Types into edit boxes and editable labels and checks the text, the focus and the order of the
 * codes sent to their command handler. In the logs 4 marks the start of an edit, 5 its end with
 * the text kept and 6 its cancelling. A box starts an edit when it gets the focus; a label does so
 * on a click or on focus, by showing an editor of its own in place of its text. Keys go straight
 * to the control inside the box, and CodeLog turns what comes back into short strings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/qt/Keys.h"
#include "platform/qt/UiApplication.h"
#include "ui/EditBox.h"
#include "ui/EditableLabel.h"
#include "ui/InputElement.h"

namespace lh {
namespace {

using test::Frame;
using test::mouse;
using Log = std::vector<std::string>;

// Writes down the codes it hears, with "L" for the label and "E" for a box.
class CodeLog : public CommandHandler {
public:
    bool handleCommand(UiElement* sender, int32_t code) override {
        // Reported as handled but left out of the log, so the expected lists hold only the codes
        // that start or finish an edit.
        if (code == kCmdTextChanging) return true;  // too many to list
        log.push_back((dynamic_cast<EditableLabel*>(sender) ? "L" : "E") + std::to_string(code));
        return true;
    }
    Log log;
};

struct EditFixture : ::testing::Test {
    // Places the box at the top left, 10 in from both sides, and adds it to the frame's root.
    // Flags are fixed when the box is made, so a test that needs others makes another box.
    RefPtr<EditBox> makeBox(int32_t flags, int32_t kind = 0) {
        auto box = makeRef<EditBox>(&codes, flags, kind);
        box->setAlignment(kAlignLeft, kAlignTop);
        box->setMargin(10, kSideLeft | kSideTop);
        box->setRect({0, 0, 150, 60});
        frame.root->addChild(box.get());
        return box;
    }
    Frame frame{300, 200};
    CodeLog codes;
};

TEST_F(EditFixture, TypingAndReturnEndTheEdit) {
    auto box = makeBox(0);
    box->setText("Holiday");
    box->setFocus();
    EXPECT_TRUE(box->hasFocus());
    // Moves the caret behind "Holiday", so the typed text is appended wherever the focus had put
    // the caret.
    box->control().sendKey(kVkEnd);
    box->control().typeText(" 2024");
    EXPECT_EQ(box->getText(), "Holiday 2024");
    box->control().sendKey(kVkReturn);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(codes.log, (Log{"E4", "E5"}));
    EXPECT_EQ(box->getText(), "Holiday 2024");
}

TEST_F(EditFixture, ShiftOrCtrlReturnKeepsEditing) {
    auto box = makeBox(0);
    box->setFocus();
    box->control().sendKey(kVkReturn, true, false);
    box->control().sendKey(kVkReturn, false, true);
    EXPECT_TRUE(box->hasFocus());
    // Only the start is logged: with Shift or Ctrl held, Return sends no end code and the focus
    // stays.
    EXPECT_EQ(codes.log, Log{"E4"});
}

TEST_F(EditFixture, EscapeRestoresTheTextFromTheStart) {
    auto box = makeBox(0);
    box->setText("Before");
    box->setFocus();
    box->control().typeText("xyz");
    EXPECT_NE(box->getText(), "Before");
    // Escape brings back the text as it was when the edit began, and sends 6 in place of 5, so a
    // handler can tell a cancelled edit from a finished one.
    box->control().sendKey(kVkEscape);
    EXPECT_EQ(box->getText(), "Before");
    EXPECT_EQ(codes.log, (Log{"E4", "E6"}));
}

TEST_F(EditFixture, FocusGoneElsewhereEndsTheEdit) {
    auto box = makeBox(0);
    auto other = makeBox(0);
    // Puts the second box below the first, which reaches from 10 to 70.
    other->setMargin(100, kSideTop);
    box->setFocus();
    other->setFocus();
    // The first box reports its end before the second reports its start, so a handler never sees
    // two edits open at once.
    EXPECT_EQ(codes.log, (Log{"E4", "E5", "E4"}));
}

TEST_F(EditFixture, SelectAllOnFocusAndNumbersOnlyAndLimit) {
    auto box = makeBox(EditBox::kSelectAllOnFocus | EditBox::kNumberOnly);
    box->setText("12");
    box->setFocus();
    EXPECT_EQ(box->control().selectedText(), "12");
    // The whole "12" is selected on focus, so the first digit replaces it; the letters are dropped
    // and "45" is left.
    box->control().typeText("4a5b");
    EXPECT_EQ(box->getText(), "45") << "letters refused, the selection replaced";
    box->setTextLimit(4);
    box->control().typeText("6789");
    // The limit counts the text already there: "45" leaves room for two more characters, so 8 and
    // 9 are refused.
    EXPECT_EQ(box->getText(), "4567");
}

TEST_F(EditFixture, MultiLineBoxWithReturnsMakesLines) {
    struct Case {
        int32_t flags;
        bool shift;
        std::string text;
        bool stillEditing;
    };
    // Return breaks the line if the box wants it; otherwise it ends the edit, and only
    // Shift+Return breaks the line. In the second case "two" still arrives after the edit has
    // ended, because typeText() goes to the control whether or not it has the focus, hence
    // "onetwo".
    const Case cases[] = {
        {EditBox::kMultiLine | EditBox::kWantReturn, false, "one\ntwo", true},
        {EditBox::kMultiLine, false, "onetwo", false},
        {EditBox::kMultiLine, true, "one\ntwo", true},
    };
    for (const auto& c : cases) {
        auto box = makeBox(c.flags);
        box->setFocus();
        box->control().typeText("one");
        box->control().sendKey(kVkReturn, c.shift);
        if (c.stillEditing)
            box->control().typeText("two");
        else
            box->control().typeText("two");
        EXPECT_EQ(box->getText(), c.text) << "flags " << c.flags << " shift " << c.shift;
        EXPECT_EQ(box->hasFocus(), c.stillEditing) << "flags " << c.flags << " shift " << c.shift;
        // Removes the box so that the next case does not share the frame with it.
        frame.root->removeChild(box.get());
    }
}

TEST_F(EditFixture, ControlCoversTheInnerRectangle) {
    auto box = makeBox(0);
    box->setBorder(2, rgb(0, 0, 0), kSidesAll);
    // The control's rectangle is relative to the box: 150 x 60 less a border of 2 on each side
    // gives (2, 2)-(148, 58). It has to be recomputed on a change of size as well.
    EXPECT_EQ(box->control().window()->rect(), (Rect{2, 2, 148, 58}));
    box->setSize(100, 30);
    EXPECT_EQ(box->control().window()->rect(), (Rect{2, 2, 98, 28}));
}

struct LabelFixture : EditFixture {
    LabelFixture() {
        label = makeRef<EditableLabel>(&codes, 0, true);
        label->setAlignment(kAlignLeft, kAlignTop);  // the label's own placement
        // EditableLabel's own setAlignment() places the text inside it, so the qualified call is
        // needed to place the whole element in the frame.
        label->UiElement::setAlignment(kAlignLeft, kAlignTop);
        label->UiElement::setMargin(10, kSideLeft | kSideTop);
        label->setRect({0, 0, 200, 24});
        frame.root->addChild(label.get());
        label->setText("Summer");
    }
    // A whole click in the label's own coordinates: the pointer arrives first, then the button
    // goes down and up.
    void clickLabel() {
        mouse(kMsgMouseMove, label->getWindow(), {20, 10});
        mouse(kMsgLButtonDown, label->getWindow(), {20, 10}, kMkLButton);
        mouse(kMsgLButtonUp, label->getWindow(), {20, 10});
    }
    RefPtr<EditableLabel> label;
};

TEST_F(LabelFixture, ClickEditsAndReturnCommits) {
    clickLabel();
    ASSERT_TRUE(label->isEditing());
    EXPECT_TRUE(label->label()->isHidden());
    EXPECT_EQ(label->editor()->control().selectedText(), "Summer") << "the whole text is selected";
    // Typing replaces the selected text, so no key is needed to clear "Summer" first.
    label->editor()->control().typeText("Autumn");
    label->editor()->control().sendKey(kVkReturn);
    EXPECT_FALSE(label->isEditing());
    EXPECT_EQ(label->label()->getText(), "Autumn");
    // Only "L" entries: the label reports the edit in its own name, and the inner editor's codes
    // do not reach this handler.
    EXPECT_EQ(codes.log, (Log{"L4", "L5"}));
}

TEST_F(LabelFixture, EscapeKeepsTheOldText) {
    clickLabel();
    label->editor()->control().typeText("Winter");
    label->editor()->control().sendKey(kVkEscape);
    EXPECT_EQ(label->label()->getText(), "Summer");
    // Both the shown label and the element's text must be back at the old value; the typed text is
    // left in neither.
    EXPECT_EQ(label->getText(), "Summer");
    EXPECT_EQ(codes.log, (Log{"L4", "L6"}));
}

TEST_F(LabelFixture, SecondClickDoesNotRestartAndOnlyTheFirstLineShows) {
    clickLabel();
    label->editor()->control().typeText("Spring");
    clickLabel();
    // A click during an edit sends no second start code.
    EXPECT_EQ(codes.log, Log{"L4"});
    label->editor()->setText("first\nsecond");
    label->endEdit();
    EXPECT_EQ(label->label()->getText(), "first");
    EXPECT_EQ(codes.log, (Log{"L4", "L5"}));
    codes.log.clear();
    // With no edit open, both calls must do nothing; a stray code here would tell the handler of
    // an edit that never began.
    label->endEdit();
    label->cancelEdit();
    EXPECT_EQ(codes.log, Log{}) << "nothing happens while not editing";
}

TEST_F(LabelFixture, EditorIsMadeOnceAndTakesTheLimit) {
    // Set before the first edit, and still in force once the editor is shown: of "abcdef" only
    // "abc" is taken.
    label->setTextLimit(3);
    clickLabel();
    EditBox* first = label->editor();
    label->editor()->control().typeText("abcdef");
    EXPECT_EQ(label->editor()->getText(), "abc");
    label->endEdit();
    clickLabel();
    // The same editor serves the second edit, so pointers to it stay good from one edit to the
    // next.
    EXPECT_EQ(label->editor(), first);
    label->cancelEdit();
}

// Moving the focus on from the editor (Tab to the next control) ends the
// edit and leaves the focus where it was sent, though the editor hides as
// it loses the focus and Qt would hand it to another edit field.
TEST_F(LabelFixture, FocusSentElsewhereEndsTheEditAndStaysThere) {
    // This is the edit field that Qt might choose by itself when the editor hides; the checks
    // below make sure it does not get the focus.
    auto field = makeBox(0);
    field->setRect({0, 100, 150, 30});
    auto button = makeRef<InputElement>(0, false);
    button->setRect({200, 100, 40, 30});
    frame.root->addChild(button.get());
    frame.top->raiseAndActivate();
    processEvents();  // Qt gives the field the focus of the new active window
    Window::clearFocus();
    // Activating the window and clearing the focus may have started and ended an edit in the
    // field. Those codes are dropped so that the log holds the label's edit alone.
    codes.log.clear();
    label->setFocus();
    ASSERT_TRUE(label->isEditing());
    button->setFocus();
    EXPECT_FALSE(label->isEditing());
    EXPECT_TRUE(button->hasFocus());
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(codes.log, (Log{"L4", "L5"}));
}

TEST_F(LabelFixture, LabelAlignmentSetsItsMargin) {
    label->setAlignment(kAlignCenter, kAlignKeep);
    // Text aligned left keeps a gap of 4 from the edge. Centred text must lose it, or it would sit
    // off centre, and going back to the left must restore it.
    EXPECT_EQ(label->label()->getMargin(kSideLeft), 0);
    EXPECT_EQ(label->getAlignment().h, kAlignCenter);
    label->setAlignment(kAlignLeft, kAlignKeep);
    EXPECT_EQ(label->label()->getMargin(kSideLeft), 4);
}

}  // namespace
}  // namespace lh
