#pragma once

#include <cstdint>
#include <string>

#include "app/PreferencesSheet.h"
#include "core/StringList.h"
#include "platform/qt/Dialog.h"

namespace lh {

// The folders the library leaves out, edited on a copy of the page's list.
class IgnoredFoldersDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 307;
    static constexpr int32_t kList = 677;
    static constexpr int32_t kAdd = 630;
    static constexpr int32_t kRemove = 631;

    IgnoredFoldersDialog(const StringList& folders, const ResourceLibrary& resources);

    // Modal over `owner`; Dialog::kOk or Dialog::kCancel.
    int32_t run(Window* owner);
    const StringList& folders() const { return folders_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

    // The list's scroll width: a quarter more than the longest entry's
    // characters at the font's average width, so the longest row is reached
    // whole.
    static int32_t extentFor(const StringList& folders, int32_t averageCharWidth);

private:
    void fillList(Dialog& dialog);

    StringList folders_;
    const ResourceLibrary& resources_;
};

// The general page: when the library looks for photos, where imports go,
// the folders left out, the import launcher at device arrival and the
// ordering choices.
class GeneralPage : public PreferencesPage {
public:
    static constexpr int32_t kDialogId = 291;
    static constexpr uint32_t kHelpTopic = 1050;
    // Controls.
    static constexpr int32_t kScanForNewImages = 600;
    static constexpr int32_t kAutoCopyImages = 601;
    static constexpr int32_t kWatchIgnoreFolders = 602;
    static constexpr int32_t kStoreUserInfo = 603;
    static constexpr int32_t kAutoStartWithCamera = 604;
    static constexpr int32_t kPromptPrintToBuy = 605;
    static constexpr int32_t kUseDefaultFolderName = 607;
    static constexpr int32_t kAutoConnectInet = 608;
    static constexpr int32_t kSendNow = 609;
    static constexpr int32_t kSendLater = 610;
    static constexpr int32_t kIgnoredFolders = 612;
    static constexpr int32_t kChooseFolder = 614;
    static constexpr int32_t kDefaults = 635;
    static constexpr int32_t kImportFolder = 675;
    // Strings.
    static constexpr uint32_t kChooseFolderTitle = 1;
    static constexpr uint32_t kNotFixedDrive = 771;
    static constexpr uint32_t kLauncherName = 416;
    static constexpr uint32_t kHandlerLibrary = 6003;
    // The import launcher's endpoint, and how long a close may take to hand over.
    static constexpr const char* kLauncherClass = "AcquireMainFrameWnd";
    static constexpr int kCloseLimitMs = 2000;

    explicit GeneralPage(const PreferencesServices& services)
        : PreferencesPage(kDialogId, kHelpTopic, services) {}

    const std::string& importFolder() const { return importFolder_; }
    const StringList& ignoredFolders() const { return ignored_; }

    // Whether imports may go to a folder on this medium: not onto removable
    // media or CDs, whose files leave with them.
    static bool importFolderAllowed(const std::string& folder);

protected:
    void onInitDialog() override;
    bool onCommand(int32_t control, int32_t notification) override;
    void onApplyValues() override;

private:
    void load();
    void setDefaults();
    void chooseImportFolder();
    void editIgnoredFolders();
    void showImportFolder();
    // Starts the import launcher and registers the device handler, or closes
    // the launcher and unregisters it.
    void applyAutoStart(bool on);

    std::string importFolder_;
    StringList ignored_{";"};
};

}  // namespace lh
