// A screenshot of the launcher's new-pictures prompt on a real X server (run
// under xvfb-run): shown with its settings, grabbed and written to the build
// tree's screenshots/ folder for a person to look at; its size, background,
// picture and texts are checked.

#include <gtest/gtest.h>

#include <string>

#include "acquire/launcher/ImportPromptDialog.h"
#include "platform/Registry.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Screenshots.h"
#include "testsupport/TempDir.h"
#include "ui/AppGlobals.h"

namespace lh {
namespace {

using namespace test;

TEST(ImportPromptScreenshot, PromptWithItsSettings) {
    startAppGlobals();
    ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"));
    TempDir folder;
    Registry registry(Registry::Hive{folder.file("user.reg"), 0600},
                      Registry::Hive{folder.file("machine.reg"), 0600});
    SettingsStore settings(registry, "Software\\Lumenhaven\\Lumenhaven Image Companion");
    settings.writeString("DefaultFolderName", "Holiday in Lisbon");
    settings.writeString("DefaultImportFolder", "/home/ada/Pictures");
    settings.writeDword("DeleteAfterCopying", 1);

    PixelImage shot;
    Rect nameRect, messageRect, folderRect, pictureRect;
    ModalRecorder modal;
    modal.onDialog([&](Dialog& dialog) {
        settleOnScreen();
        shot = dialog.window()->grab();
        nameRect = dialog.controlRect(ImportPromptDialog::kFolderName);
        messageRect = dialog.controlRect(ImportPromptDialog::kMessage);
        folderRect = dialog.controlRect(ImportPromptDialog::kImportFolder);
        pictureRect = dialog.controlRect(ImportPromptDialog::kPicture);
        dialog.clickControl(ImportPromptDialog::kCancel);
    });
    {
        ImportPromptDialog prompt(settings);
        EXPECT_EQ(prompt.run(nullptr), ImportPromptDialog::kCancel);
    }
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(screenshotPath("import-prompt-1249")));

    EXPECT_EQ(shot.width(), 390) << "as wide as its title needs";
    EXPECT_EQ(shot.height(), 348);
    // The prompt's own ground, RGB(212, 208, 200).
    EXPECT_EQ(shot.pixel(4, shot.height() - 4), rgb(212, 208, 200));
    EXPECT_EQ(shot.pixel(shot.width() - 4, 4), rgb(212, 208, 200));
    EXPECT_GT(darkPixels(shot, messageRect), 100) << "the message";
    EXPECT_GT(darkPixels(shot, nameRect), 30) << "the folder name";
    EXPECT_GT(darkPixels(shot, folderRect), 30) << "the import folder";
    // The picture: the card is dark blue, the arrow orange.
    int orange = 0;
    for (int y = pictureRect.top; y < pictureRect.bottom; ++y)
        for (int x = pictureRect.left; x < pictureRect.right; ++x) {
            const Color c = shot.pixel(x, y);
            orange += redOf(c) > 230 && greenOf(c) > 120 && greenOf(c) < 170 && blueOf(c) < 60;
        }
    EXPECT_GT(orange, 200) << "the arrow of the picture";

    ResourceLibrary::instance().unload();
    stopAppGlobals();
}

}  // namespace
}  // namespace lh
