// Screenshots of the Qt layer's windows on a real X server (run under
// xvfb-run): each window is shown, grabbed and written to the build tree's
// screenshots/ folder for a person to look at, and its size and a few pixels
// are checked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>

#include <string>
#include <vector>

#include "../../platform/qt/ControlsLayout.h"
#include "../../platform/qt/SheetPages.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogLayouts.h"
#include "platform/qt/FolderChooser.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WizardSheet.h"
#include "resources/ResourceLibrary.h"
#include "testsupport/Screenshots.h"
#include "ui/AppGlobals.h"
#include "ui/WaitDialog.h"

namespace lh {
namespace {

using namespace test;

// ASSERT_FALSE leaves only this helper, not the test that called it. After a null image the caller
// carries on, and its size and pixel checks then run on that same image.
void save(const PixelImage& shot, const std::string& name) {
    ASSERT_FALSE(shot.isNull()) << name;
    EXPECT_TRUE(shot.save(screenshotPath(name))) << name;
}

class Screens : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the tests share one set of app globals and one loaded
    // resource library. The teardown undoes the two in reverse: the library is unloaded while the
    // globals still stand.
    static void SetUpTestSuite() {
        startAppGlobals();
        ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
            << ResourceLibrary::instance().loadError();
    }
    static void TearDownTestSuite() {
        ResourceLibrary::instance().unload();
        stopAppGlobals();
    }
};

TEST_F(Screens, WaitDialogWithItsText) {
    WaitDialog wait("Preparing your order. Please wait...");
    wait.show();
    settleOnScreen();
    wait.pump();
    PixelImage shot = wait.dialog()->window()->grab();
    save(shot, "wait-dialog-892");
    EXPECT_EQ(shot.width(), 320);
    EXPECT_EQ(shot.height(), 96);
    // The rectangle from controlRect is applied straight to the grab, so both count from the
    // window's top left corner. Counting dark pixels only inside it keeps anything drawn elsewhere
    // in the dialog from passing for the text.
    EXPECT_GT(darkPixels(shot, wait.dialog()->controlRect(WaitDialog::kTextControl)), 40);
    EXPECT_FALSE(isDark(shot.pixel(4, 4))) << "a light background";
}

// Fills whatever part is being repainted with one flat colour, then centres white text in a fixed
// 136 x 144 box. Because the text sits in the middle, a pixel near the top left corner shows the
// plain fill, which the layout test relies on.
struct Swatch : WindowHandler {
    void onWindowPaint(Canvas& canvas) override {
        Rect all = canvas.clipBox();
        canvas.fillRect(all, rgb(40, 110, 190));
        canvas.setTextColor(rgb(255, 255, 255));
        canvas.drawText("hosted element", Rect::fromSize(0, 0, 136, 144),
                        kTextCenter | kTextVCenter | kTextSingleLine);
    }
};

TEST_F(Screens, EveryControlOfTheTestLayout) {
    DialogLayoutTable layouts;
    layouts.add(kControlsDialog, kControlsLayout);
    // Declared after the table it points to, so the scope ends before the table is destroyed.
    ScopedDialogLayouts scope(&layouts);
    struct NoOp : DialogHandler {
        bool dialogProc(Dialog&, const DialogMessage&) override { return false; }
    } handler;
    Dialog d(&handler, kControlsDialog, nullptr);
    d.show();
    d.setChecked(kCheck, true);
    d.checkRadio(kRadioSmall, kRadioLarge, kRadioMedium);
    for (const char* size : {"4x6", "5x7", "8x10", "Wallet"}) {
        d.listAdd(kSingleList, size);
        d.listAdd(kMultiList, size);
    }
    d.listSelect(kSingleList, 1);
    d.listSetSelected(kMultiList, 0, true);
    d.listSetSelected(kMultiList, 2, true);
    d.comboAdd(kCombo, "Tonight, 8 pm", 20);
    d.comboSelect(kCombo, 0);
    d.setControlText(kEdit, "Ada Lovelace");
    d.setProgressRange(kProgress, 0, 100);
    d.setProgressPos(kProgress, 60);
    d.setLink(kLink, "Print the mailing label", "https://orders.example.com/label");
    Swatch swatch;
    // The order of declaration matters: the window is destroyed before the swatch that paints it
    // and before the dialog that hosts it.
    Window hosted(&swatch, nullptr);
    d.hostWindow(kPlaceholder, &hosted);
    settleOnScreen();
    PixelImage shot = d.window()->grab();
    save(shot, "dialog-every-control");
    EXPECT_EQ(shot.width(), 440);
    EXPECT_EQ(shot.height(), 300);
    const Rect place = d.controlRect(kPlaceholder);
    // Six pixels in from the placeholder's corner is clear of the centred text, so the swatch's
    // exact fill colour here shows that the hosted window was placed in the placeholder and
    // painted.
    EXPECT_EQ(shot.pixel(place.left + 6, place.top + 6), rgb(40, 110, 190));
    EXPECT_GT(darkPixels(shot, d.controlRect(kEdit)), 20) << "the edit's text";
}

TEST_F(Screens, FolderChooser) {
    // The chooser is the desktop's own dialog, not a window of ours: it is
    // grabbed as Qt has it.
    PixelImage shot;
    // The timer has to be armed before chooseFolder, which does not return while its dialog is
    // open. The lambda runs from the dialog's own event loop about 200 ms later, so `shot`,
    // captured by reference, is still in scope and is filled by the time the call returns.
    QTimer::singleShot(200, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->resize(640, 420);
        settleOnScreen();
        shot = fromQImage(dialog->grab().toImage());
        // Closing the dialog lets chooseFolder return, so this comes after the grab. The chosen
        // folder is of no interest here and the result is dropped.
        dialog->reject();
    });
    chooseFolder(nullptr, "Choose the import folder", LH_SOURCE_DIR "/resources",
                 [](const std::string& f) { return f.find("art") == std::string::npos; });
    save(shot, "folder-chooser");
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 420);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(0, 0, 640, 420)), 200) << "names are drawn";
}

TEST_F(Screens, PropertySheetOverItsTestPages) {
    std::vector<std::string> log;
    LoggingPage general("general", log), layout("layout", log), colour("colour", log);
    PropertySheet sheet("Options", nullptr);
    sheet.addPage(&general, pageLayout("General", 320, 150));
    sheet.addPage(&layout, pageLayout("Layout"));
    sheet.addPage(&colour, pageLayout("Colour"));
    ModalRecorder hook;
    PixelImage shot;
    // The callback is set before run(), since it does its work while the sheet is up: it fills a
    // field, grabs, then cancels to end the run. If it never ran, `shot` would stay null and
    // save() would report it.
    hook.onSheet([&](Sheet& s) {
        s.pageDialog(0)->setControlText(1101, "My Pictures");
        settleOnScreen();
        shot = s.window()->grab();
        s.clickButton(SheetButton::Cancel);
    });
    sheet.run();
    save(shot, "property-sheet");
    EXPECT_GE(shot.width(), 320);
    EXPECT_GE(shot.height(), 150);
    // Only the top 40 rows are counted, so the text put into the page's field lower down cannot
    // stand in for missing tab titles.
    EXPECT_GT(darkPixels(shot, Rect::fromSize(0, 0, shot.width(), 40)), 30) << "tab titles";
}

TEST_F(Screens, WizardSheetOverItsTestPages) {
    std::vector<std::string> log;
    LoggingPage address("address", log), review("review", log);
    WizardSheet wizard("Checkout", nullptr);
    wizard.addPage(&address, pageLayout("Shipping address", 360, 160));
    wizard.addPage(&review, pageLayout("Review"));
    ModalRecorder hook;
    PixelImage shot;
    hook.onSheet([&](Sheet& s) {
        // Moves on from the first page, so that page 1, the one filled in next, is the one in the
        // picture.
        s.clickButton(SheetButton::Next);
        s.pageDialog(1)->setControlText(1101, "2 prints, 4x6");
        settleOnScreen();
        shot = s.window()->grab();
        s.clickButton(SheetButton::Cancel);
    });
    wizard.run();
    save(shot, "wizard-sheet");
    // The lower bounds are the size given to the first page's layout, 360 x 160; the sheet's own
    // buttons and margins may only add to it.
    EXPECT_GE(shot.width(), 360);
    EXPECT_GE(shot.height(), 160);
    EXPECT_GT(darkPixels(shot, Rect::fromSize(0, 0, shot.width(), shot.height())), 100);
}

}  // namespace
}  // namespace lh
