// A screenshot of the launcher's new-pictures prompt on a real X server (run
// under xvfb-run): shown with its settings, grabbed and written to the build
// tree's screenshots/ folder for a person to look at; its size, background,
// picture and texts are checked.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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
#include "ui/AppGlobals.h"

namespace lh {
namespace {

bool isDark(Color c) {
    return c != kColorNone && redOf(c) < 110 && greenOf(c) < 110 && blueOf(c) < 110;
}

int darkPixels(const PixelImage& image, const Rect& area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += isDark(image.pixel(x, y));
    return n;
}

TEST(ImportPromptScreenshot, PromptWithItsSettings) {
    startAppGlobals();
    ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"));
    char folder[] = "/tmp/lh-shot-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    Registry registry(Registry::Hive{std::string(folder) + "/user.reg", 0600},
                      Registry::Hive{std::string(folder) + "/machine.reg", 0600});
    SettingsStore settings(registry, "Software\\Lumenhaven\\Lumenhaven Image Companion");
    settings.writeString("DefaultFolderName", "Holiday in Lisbon");
    settings.writeString("DefaultImportFolder", "/home/ada/Pictures");
    settings.writeDword("DeleteAfterCopying", 1);

    PixelImage shot;
    Rect nameRect, messageRect, folderRect, pictureRect;
    ModalRecorder modal;
    modal.onDialog([&](Dialog& dialog) {
        for (int i = 0; i < 5; ++i) processEvents();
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
    const std::string shots = LH_BINARY_DIR "/screenshots";
    ::mkdir(shots.c_str(), 0755);
    EXPECT_TRUE(shot.save(shots + "/import-prompt-1249.png"));

    EXPECT_EQ(shot.width(), 311);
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
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lh
