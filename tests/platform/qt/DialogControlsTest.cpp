/*
 * Drives the controls of a dialog made from one registered layout, both through the program's
 * setters and through simulated clicks, keys and typing, and checks the resulting state. The
 * fixture registers the layout, creates the dialog by number and shows it before a test body runs.
 * Its log turns command messages into text, which lets a test tell a user's action, which
 * notifies, from a program's change, which stays silent. Some tests reach past the dialog to the
 * Qt widget underneath, where a control is found by its number as object name.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "ControlsLayout.h"
#include "QtTestSupport.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogLayouts.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {
namespace {

using namespace test;

// Notes every command the procedure hears as "control:notification".
struct Log : DialogHandler {
    bool dialogProc(Dialog&, const DialogMessage& m) override {
        // Other messages, such as the init that comes with the first show, are left out, so a test
        // can compare the whole list or expect it to be empty.
        if (m.code == DialogMessage::kCommand)
            heard.push_back(std::to_string(m.control) + ":" + std::to_string(m.notification));
        // Leaving commands unhandled lets the dialog's own default for OK and Cancel run, which
        // the Enter and Escape cases depend on.
        return false;
    }
    std::vector<std::string> heard;
};

class DialogControls : public ::testing::Test {
protected:
    DialogControls() : scope_(&layouts_) {
        // The number is resolved while the Dialog is constructed, so the layout has to be in the
        // table before the next line.
        layouts_.add(kControlsDialog, kControlsLayout);
        dialog_ = std::make_unique<Dialog>(&log_, kControlsDialog, nullptr);
        dialog_->show();
        processEvents();
    }
    // The order of these members matters. The scope points at the table and the dialog at the log,
    // and members are destroyed in reverse, so the dialog can still send its destroy message to a
    // living log.
    DialogLayoutTable layouts_;
    ScopedDialogLayouts scope_;
    Log log_;
    std::unique_ptr<Dialog> dialog_;
};

TEST_F(DialogControls, ANumberLoadsItsLayoutAndIsRemembered) {
    EXPECT_TRUE(dialog_->isValid());
    EXPECT_EQ(dialog_->number(), kControlsDialog);
    EXPECT_TRUE(dialog_->hasControl(kProgress));
    // An unknown number gives an invalid dialog that still reports the number it was asked for.
    Dialog missing(&log_, 4711, nullptr);
    EXPECT_FALSE(missing.isValid());
    EXPECT_EQ(missing.number(), 4711);
    // A layout passed as text has no number, which reads back as 0.
    Dialog fromText(&log_, std::string(kControlsLayout), nullptr);
    EXPECT_EQ(fromText.number(), 0);
}

TEST_F(DialogControls, CheckBoxesAndRadioGroups) {
    Dialog& d = *dialog_;
    d.setChecked(kCheck, true);
    EXPECT_TRUE(d.isChecked(kCheck));
    d.clickControl(kCheck);
    EXPECT_FALSE(d.isChecked(kCheck));
    // The list holds one entry although the box changed twice: setChecked added nothing, and the
    // click added control 1001 with notification 0.
    EXPECT_EQ(log_.heard, (std::vector<std::string>{"1001:0"})) << "only the click notifies";

    d.clickControl(kRadioSmall);
    d.clickControl(kRadioLarge);
    EXPECT_FALSE(d.isChecked(kRadioSmall)) << "the group stays exclusive";
    // The two numbers are the first and last of the group, and the answer is the number of the
    // checked button between them.
    EXPECT_EQ(d.checkedRadio(kRadioSmall, kRadioLarge), kRadioLarge);
    d.checkRadio(kRadioSmall, kRadioLarge, kRadioMedium);
    EXPECT_EQ(d.checkedRadio(kRadioSmall, kRadioLarge), kRadioMedium);
    // A number of 0 clears the whole group, and checkedRadio then answers 0 as well.
    d.checkRadio(kRadioSmall, kRadioLarge, 0);
    EXPECT_EQ(d.checkedRadio(kRadioSmall, kRadioLarge), 0) << "none checked";
}

TEST_F(DialogControls, ListBoxesSelectAsTheUserClicks) {
    Dialog& d = *dialog_;
    for (int list : {kSingleList, kMultiList}) {
        // listAdd returns the row it filled, counting from 0. The last argument is a value stored
        // with the row, read back below as 57 for row 1.
        EXPECT_EQ(d.listAdd(list, "4x6", 46), 0);
        EXPECT_EQ(d.listAdd(list, "5x7", 57), 1);
        EXPECT_EQ(d.listAdd(list, "8x10", 810), 2);
    }
    EXPECT_EQ(d.listCount(kSingleList), 3);
    EXPECT_EQ(d.listText(kSingleList, 2), "8x10");
    EXPECT_EQ(d.listData(kSingleList, 1), 57);
    // Adding rows selects none of them, and -1 stands for no selection.
    EXPECT_EQ(d.listSelection(kSingleList), -1);

    struct Case {
        int list;
        int row;
        bool ctrl;
        std::vector<int32_t> selected;
    };
    // The cases run in order on the same two lists, so each expectation builds on the one before.
    // In the multi-selection list, clicking row 0 gives {0}, row 2 adds to it for {0, 2}, and row
    // 0 again leaves {2}. In the single list the new row replaces the old one. Reordering the
    // cases changes the expected rows.
    const Case cases[] =
        {
            {kSingleList, 1, false, {1}}, {kSingleList, 2, false, {2}},
            {kMultiList, 0, false, {0}},  {kMultiList, 2, false, {0, 2}},
            {kMultiList, 0, false, {2}},  // a second click takes a row out again
        };
    for (const auto& c : cases) {
        log_.heard.clear();
        d.clickListRow(c.list, c.row, c.ctrl);
        EXPECT_EQ(d.listSelectedRows(c.list), c.selected) << c.list << " row " << c.row;
        ASSERT_FALSE(log_.heard.empty()) << c.list << " row " << c.row;
        // Looking at the last entry alone allows a click to cause more than one notification, as
        // long as the list's own :1 comes last.
        EXPECT_EQ(log_.heard.back(), std::to_string(c.list) + ":1");
    }
    EXPECT_EQ(d.listSelection(kSingleList), 2);

    log_.heard.clear();
    d.listSelect(kSingleList, 0);
    d.listSetSelected(kMultiList, 1, true);
    EXPECT_EQ(d.listSelection(kSingleList), 0);
    // Row 2 is still selected from the clicks above, so adding row 1 gives {1, 2}.
    EXPECT_EQ(d.listSelectedRows(kMultiList), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(log_.heard.empty()) << "the program's own changes do not notify";

    d.doubleClickListRow(kSingleList, 1);
    ASSERT_FALSE(log_.heard.empty());
    // Notification 2 marks the double click. Only the last entry is compared, because the clicks
    // it consists of may be heard first.
    EXPECT_EQ(log_.heard.back(), "1005:2");
    d.listClear(kSingleList);
    EXPECT_EQ(d.listCount(kSingleList), 0);
}

TEST_F(DialogControls, ComboBoxesCarryDataAndACurrentItem) {
    Dialog& d = *dialog_;
    d.comboAdd(kCombo, "Now", 0);
    d.comboAdd(kCombo, "In an hour", 60);
    d.comboAdd(kCombo, "Tomorrow", 1440);
    EXPECT_EQ(d.comboCount(kCombo), 3);
    // comboSelect is the program's way and stays silent, while chooseComboItem below acts as the
    // user and is heard as 1007:1.
    d.comboSelect(kCombo, 1);
    EXPECT_EQ(d.comboSelection(kCombo), 1);
    EXPECT_EQ(d.comboData(kCombo, d.comboSelection(kCombo)), 60);
    EXPECT_TRUE(log_.heard.empty());
    d.chooseComboItem(kCombo, 2);
    EXPECT_EQ(d.comboSelection(kCombo), 2);
    EXPECT_EQ(d.comboText(kCombo, 2), "Tomorrow");
    EXPECT_EQ(log_.heard, (std::vector<std::string>{"1007:1"}));
    // There are three items, so index 7 is out of range. That clears the selection instead of
    // keeping item 2.
    d.comboSelect(kCombo, 7);
    EXPECT_EQ(d.comboSelection(kCombo), -1);
}

TEST_F(DialogControls, EditLimitRefusesTypingBeyondItAndSelectsAll) {
    Dialog& d = *dialog_;
    d.setEditLimit(kEdit, 5);
    // Eight characters are typed against a limit of five: the first five stay and the rest are
    // dropped.
    d.typeText(kEdit, "abcdefgh");
    EXPECT_EQ(d.controlText(kEdit), "abcde");
    d.selectAllText(kEdit);
    EXPECT_EQ(d.selectedText(kEdit), "abcde");
}

TEST_F(DialogControls, OnlyTypingTellsOfAChangedEditText) {
    Dialog& d = *dialog_;
    d.setControlText(kEdit, "set by the program");
    // The limit also applies to text already there. Four characters of "set by the program" are
    // "set " with its trailing space, and the cut is not notified.
    d.setEditLimit(kEdit, 4);  // cuts the text
    EXPECT_EQ(d.controlText(kEdit), "set ");
    EXPECT_TRUE(log_.heard.empty());
    d.setControlText(kEdit, "");
    d.typeText(kEdit, "ab");
    // Each typed character notifies once, so two characters give two entries. Emptying the field
    // beforehand leaves room under the limit of 4 and adds no entry.
    EXPECT_EQ(log_.heard, (std::vector<std::string>{"1008:768", "1008:768"}));
}

TEST_F(DialogControls, PathTextsAreShortenedInTheMiddleToFit) {
    Dialog& d = *dialog_;
    // The link label stands in for a static text 268 pixels wide.
    const std::string shortPath = "/home/ann";
    const std::string longPath =
        "/home/ann/Pictures/Imported from the camera/2026/June/Summer holiday at the lake";
    d.setControlText(kLink, shortPath);
    // The ellipsis changes what is drawn, not the stored text: shownText gives the drawn form and
    // controlText the whole path. A path that fits is drawn unchanged.
    d.setPathEllipsis(kLink, true);
    EXPECT_EQ(d.shownText(kLink), shortPath);
    d.setControlText(kLink, longPath);
    EXPECT_EQ(d.controlText(kLink), longPath) << "the whole path stays the text";
    const std::string shown = d.shownText(kLink);
    EXPECT_LT(shown.size(), longPath.size());
    EXPECT_EQ(shown.substr(0, 6), "/home/");
    EXPECT_EQ(shown.substr(shown.size() - 4), "lake") << shown;
    // The bytes are the UTF-8 form of the single character U+2026, so a search for three dots
    // would not find it.
    EXPECT_NE(shown.find("\xe2\x80\xa6"), std::string::npos) << "an ellipsis: " << shown;
    // Wider, more of it shows.
    d.moveControl(kLink, Rect::fromSize(12, 222, 420, 20));
    processEvents();
    EXPECT_GT(d.shownText(kLink).size(), shown.size());
    d.setPathEllipsis(kLink, false);
    EXPECT_EQ(d.shownText(kLink), longPath);
}

TEST_F(DialogControls, AListScrollsAsWideAsItsExtent) {
    Dialog& d = *dialog_;
    d.listAdd(kSingleList, "one");
    EXPECT_EQ(d.listHorizontalExtent(kSingleList), 0);
    d.setListHorizontalExtent(kSingleList, 600);
    // The extent was set while the list had one row, and it must survive a row added later.
    d.listAdd(kSingleList, "two, added after");
    processEvents();
    EXPECT_EQ(d.listHorizontalExtent(kSingleList), 600);
    auto* list = dialog_->window()->impl()->widget->findChild<QWidget*>("1005");
    ASSERT_NE(list, nullptr);
    // Stays 0 if the list has no horizontal bar, which fails the check below.
    int maximum = 0;
    for (QScrollBar* bar : list->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Horizontal) maximum = bar->maximum();
    // A bar's maximum is about the content width less the visible width, here 600 - 130 = 470. The
    // further 20 is slack, so anything above 450 passes.
    EXPECT_GT(maximum, 600 - 130 - 20) << "the rows reach past the 130-pixel list";
    EXPECT_GT(d.averageCharWidth(), 0);
}

TEST_F(DialogControls, ProgressBarKeepsItsPositionInsideTheRange) {
    Dialog& d = *dialog_;
    d.setProgressRange(kProgress, 0, 200);
    d.setProgressPos(kProgress, 150);
    EXPECT_EQ(d.progressPos(kProgress), 150);
    // A position beyond the range is clamped to its upper end: 900 becomes 200.
    d.setProgressPos(kProgress, 900);
    EXPECT_EQ(d.progressPos(kProgress), 200);
    EXPECT_EQ(d.progressLow(kProgress), 0);
    EXPECT_EQ(d.progressHigh(kProgress), 200);
}

TEST_F(DialogControls, LinksOpenOnlyWebAddresses) {
    struct Case {
        std::string target;
        bool opened;
    };
    const Case cases[] = {
        {"https://orders.example.com/label?id=7", true},
        {"http://example.com/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/home/user/label.html", false},
    };
    for (const auto& c : cases) {
        // A new launcher for each case means its list holds at most what this one click opened.
        qttest::RecordingLauncher launcher;
        dialog_->setLauncher(&launcher);
        dialog_->setLink(kLink, "Print the mailing label", c.target);
        EXPECT_EQ(dialog_->isLinkLive(kLink), c.opened) << c.target;
        EXPECT_EQ(dialog_->linkTarget(kLink), c.target);
        dialog_->clickLink(kLink);
        EXPECT_EQ(launcher.opened,
                  c.opened ? std::vector<std::string>{c.target} : std::vector<std::string>{})
            << c.target;
        // A target that is not http or https leaves the label's text as it was, does nothing on a
        // click, and can be read in the tooltip.
        if (!c.opened) {
            EXPECT_EQ(dialog_->controlText(kLink), "Print the mailing label");
            auto* label = dialog_->window()->impl()->widget->findChild<QWidget*>("1010");
            EXPECT_EQ(label->toolTip().toStdString(), c.target) << "shown, not opened";
        }
    }
}

// The window keeps its own copy of the icon, at each size a desktop asks for
// up to the art's: the art may go, or change, right after.
TEST_F(DialogControls, TheWindowIconIsAFullCopyAtTheDesktopsSizes) {
    Window* w = dialog_->window();
    {
        PixelImage art(48, 48, rgb(200, 40, 40));
        // The art is red above and blue below, so a scaled copy that is flipped, cropped or blank
        // shows up in the samples.
        art.fillRect({0, 24, 48, 48}, rgb(30, 40, 210));
        w->setIcon(art);
        // Painting over the art after setIcon, and then destroying it, shows whether the icon
        // still shares its pixels: any green below would mean it does.
        art.fillRect({0, 0, 48, 48}, rgb(0, 255, 0));
    }
    const QIcon icon = w->impl()->widget->windowIcon();
    std::vector<int> sides;
    for (const QSize& size : icon.availableSizes()) sides.push_back(size.width());
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<int>{16, 22, 24, 32, 48}));
    for (int side : sides) {
        const QImage shown = icon.pixmap(side, side).toImage();
        ASSERT_EQ(shown.width(), side);
        // Samples sit in the middle of each half, away from the seam that scaling may blend. For
        // side 16 they are (8, 4) and (8, 12).
        EXPECT_EQ(shown.pixelColor(side / 2, side / 4), QColor(200, 40, 40)) << side;
        EXPECT_EQ(shown.pixelColor(side / 2, side * 3 / 4), QColor(30, 40, 210)) << side;
    }
    // The program's icon is every other window's, the same copy.
    setProgramIcon(PixelImage(32, 32, rgb(10, 120, 60)));
    EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16),
              QColor(10, 120, 60));
    // The application's icon is global and would outlast this test, so it is cleared for the tests
    // that follow.
    QApplication::setWindowIcon(QIcon());
}

TEST_F(DialogControls, TheWindowReportsIconTopmostAndNoCloseBox) {
    Window* w = dialog_->window();
    EXPECT_FALSE(w->hasIcon());
    w->setIcon(PixelImage(16, 16, rgb(200, 40, 40)));
    EXPECT_TRUE(w->hasIcon());
    w->setTopmost(true);
    EXPECT_TRUE(w->isTopmost());
    // Qt hides a widget when its window flags change, so the window has to be shown again after
    // each such change.
    EXPECT_TRUE(w->isVisible()) << "changing the hints keeps it shown";
    EXPECT_TRUE(w->hasCloseBox());
    w->setCloseBox(false);
    EXPECT_FALSE(w->hasCloseBox());
    Qt::WindowFlags flags = w->impl()->widget->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    // Removing the close box takes the system menu hint away too, not just the button's own.
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(DialogControls, EnterAndEscape) {
    struct Case {
        bool defaultKeys;
        uint32_t key;
        bool ended;
        int32_t result;
    };
    const Case cases[] = {
        {true, kVkReturn, true, Dialog::kOk},
        {true, kVkEscape, true, Dialog::kCancel},
        {false, kVkReturn, false, 0},
        {false, kVkEscape, false, 0},
    };
    for (const auto& c : cases) {
        // Each case has its own log and dialog, so an end in one cannot carry over into the next.
        // The log comes first because the dialog refers to it until destroyed.
        Log log;
        Dialog d(&log, kControlsDialog, nullptr);
        d.setDefaultKeys(c.defaultKeys);
        d.show();
        processEvents();
        d.pressKey(c.key);
        EXPECT_EQ(d.isEnded(), c.ended) << c.defaultKeys << " " << c.key;
        if (c.ended) {
            EXPECT_EQ(d.result(), c.result);
        }
    }
    // A disabled default button is not pressed.
    Log log;
    Dialog d(&log, kControlsDialog, nullptr);
    d.show();
    d.enableControl(Dialog::kOk, false);
    d.pressKey(kVkReturn);
    EXPECT_FALSE(d.isEnded());
}

struct Painter : WindowHandler {
    // Filling the whole clip box gives every visible pixel the one colour, so the test may sample
    // anywhere inside.
    void onWindowPaint(Canvas& canvas) override { canvas.fillRect(canvas.clipBox(), color); }
    bool onWindowMessage(const Message& m) override {
        if (m.code == kMsgLButtonDown) clicks.push_back(m.pos);
        return true;
    }
    Color color = rgb(0, 90, 200);
    std::vector<Point> clicks;
};

TEST_F(DialogControls, AHostedWindowLiesOverItsControlAndFollowsIt) {
    Painter painter;
    Window hosted(&painter, nullptr);
    dialog_->hostWindow(kPlaceholder, &hosted);
    const Rect place = dialog_->controlRect(kPlaceholder);
    EXPECT_EQ(place, Rect::fromSize(292, 10, 136, 144));
    // The hosted window's rectangle equals the control's, so both are measured in the dialog's
    // coordinates.
    EXPECT_EQ(hosted.rect(), place);
    EXPECT_TRUE(hosted.isVisible());

    // The click goes 20 right and 30 down from the placeholder's corner, at (312, 40) in the
    // dialog. The hosted window must hear it as (20, 30), in its own coordinates.
    Point inside = dialog_->window()->mapToScreen({place.left + 20, place.top + 30});
    MouseInput::send(kMsgLButtonDown, inside);
    EXPECT_EQ(painter.clicks, (std::vector<Point>{{20, 30}}));

    PixelImage shot = dialog_->window()->grab();
    EXPECT_EQ(shot.pixel(place.left + 60, place.top + 60), painter.color) << "it paints there";

    const Rect moved = Rect::fromSize(300, 170, 120, 80);
    // Moving the control is enough; the hosted window is not told separately.
    dialog_->moveControl(kPlaceholder, moved);
    EXPECT_EQ(dialog_->controlRect(kPlaceholder), moved);
    EXPECT_EQ(hosted.rect(), moved);
}

struct Plain : WindowHandler {
    void onWindowPaint(Canvas&) override {}
};

TEST_F(DialogControls, CentresOverItsOwner) {
    Plain plain;
    auto owner = Window::createTopLevel(&plain, "owner");
    owner->setRect(Rect::fromSize(100, 120, 700, 500));
    owner->show(true);
    processEvents();
    Log log;
    Dialog d(&log, kControlsDialog, owner.get());
    EXPECT_EQ(d.owner(), owner.get());
    // The dialog is not shown here, so centring has to work from the layout's size alone.
    d.centerOverOwner();
    Rect r = d.window()->rect();
    EXPECT_EQ(r.width(), 440);
    // The owner's centre is at x = 100 + 700 / 2 = 450, so a dialog 440 wide starts at 230.
    EXPECT_EQ(r.left + r.width() / 2, 100 + 350);
    EXPECT_EQ(r.top + r.height() / 2, 120 + 250);
}

TEST(MessageBoxFlags, TopmostAndSystemModalAreRecorded) {
    MessageBoxRecorder recorder;
    // The answer is queued before the call because showMessageBox returns it in place of a user's
    // choice.
    recorder.queueAnswer(kIdYes);
    const uint32_t flags = kMbYesNo | kMbIconQuestion | kMbTopmost | kMbSystemModal;
    EXPECT_EQ(showMessageBox(nullptr, "Cancel the order?", "Orders", flags), kIdYes);
    ASSERT_EQ(recorder.boxes().size(), 1u);
    // The mask drops the button and icon bits, leaving 0x41000 when both flags were recorded.
    EXPECT_EQ(recorder.boxes()[0].flags & (kMbTopmost | kMbSystemModal),
              kMbTopmost | kMbSystemModal);
    // The values are pinned because they equal the Win32 MB_TOPMOST and MB_SYSTEMMODAL.
    EXPECT_EQ(kMbTopmost, 0x40000u);
    EXPECT_EQ(kMbSystemModal, 0x1000u);
}

}  // namespace
}  // namespace lh
