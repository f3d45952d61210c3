/*
 * Runs the modal prompt for new pictures and keeps the user's choices in the settings store. The
 * dialog is filled from the store, with defaults written back where a value is absent; OK checks
 * the typed name and saves everything, while Cancel records only the refusal. The caller learns
 * the outcome both from the result of run() and from the stored "MassStorage" value, so each
 * handler writes its settings before it ends the dialog. Two free helpers clean a folder name and
 * test a folder by making a file in it.
 */
#include "acquire/launcher/ImportPromptDialog.h"

#include <cerrno>
#include <random>

#include "acquire/launcher/ImportTrayApp.h"
#include "acquire/launcher/LauncherStrings.h"
#include "acquire/launcher/TrayIcon.h"
#include "library/SpecialFolder.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/qt/FolderChooser.h"
#include "platform/qt/Window.h"
#include "shared/settings/SettingsStore.h"
#include "ui/ContainerElement.h"
#include "ui/DialogElementHost.h"
#include "ui/ImageElement.h"

namespace lh {

namespace {

// Nine characters; the search in cleanFolderName passes that length, so both must change together.
constexpr const char* kForbidden = "\\/:*?\"<>|";

// Spelled out instead of using isspace, so the answer does not depend on the locale.
bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The UTF-8 no-break space and ideographic space count as white space too.
size_t blankLengthAt(const std::string& text, size_t i) {
    // Answers the length in bytes of the blank at `i`, or 0 when there is none. compare() stops at
    // the end of the text, so a sequence cut short there does not match.
    if (isBlank(static_cast<unsigned char>(text[i]))) return 1;
    if (text.compare(i, 2, "\xC2\xA0") == 0) return 2;
    if (text.compare(i, 3, "\xE3\x80\x80") == 0) return 3;
    return 0;
}

// Works on whole characters from both ends: a no-break space, a space, "Trip" and a space make 8
// bytes; begin moves to 3, end to 7, and "Trip" is left.
std::string trimBlanks(const std::string& text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t n = blankLengthAt(text, begin);
        if (n == 0) break;
        begin += n;
    }
    size_t end = text.size();
    // The tests against begin keep end from passing it. For text that is all blank, begin is
    // already at the size, so the loop stops at once and the result is empty.
    for (;;) {
        if (end > begin && isBlank(static_cast<unsigned char>(text[end - 1]))) {
            --end;
        } else if (end >= begin + 2 && text.compare(end - 2, 2, "\xC2\xA0") == 0) {
            end -= 2;
        } else if (end >= begin + 3 && text.compare(end - 3, 3, "\xE3\x80\x80") == 0) {
            end -= 3;
        } else {
            break;
        }
    }
    return text.substr(begin, end - begin);
}

}  // namespace

std::string cleanFolderName(const std::string& typed, bool& replaced) {
    replaced = false;
    std::string out = typed;
    for (char& c : out) {
        // Bytes of multibyte UTF-8 characters are all 0x80 and above, so
        // none of them is taken for one of these.
        if (c != '\0' && std::char_traits<char>::find(kForbidden, 9, c) != nullptr) {
            c = '_';
            replaced = true;
        }
    }
    // Trimming does not set `replaced`: " Trip " simply becomes "Trip", while "a:b " becomes "a_b"
    // with `replaced` true.
    return trimBlanks(out);
}

bool canWriteFolder(const std::string& path) {
    FileSystem& fs = FileSystem::standard();
    FileInfo info;
    if (fs.stat(path, &info) != 0 || !info.isFolder()) return false;
    std::random_device random;
    const std::string folder = path.empty() || path.back() == '/' ? path : path + "/";
    // Only a name that is already taken leads to another try; other errors end the test at once.
    // After 16 taken names the folder counts as not writable.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string probe = folder + "x###x-" + std::to_string(random());
        // The test relies on writeNewFile refusing an existing file with EEXIST, since a probe
        // that was written is deleted afterwards.
        const int result = fs.writeNewFile(probe, {}, 0600);
        if (result == EEXIST) continue;  // someone's file: leave it, try another name
        if (result != 0) return false;
        fs.removeFile(probe);  // only the file made just now
        return true;
    }
    return false;
}

ImportPromptDialog::ImportPromptDialog(SettingsStore& settings) : settings_(settings) {}

ImportPromptDialog::~ImportPromptDialog() {
    picture_.reset();
    dialog_.reset();
}

// Blocks until the dialog ends. The picture is released while its dialog still exists, but dialog_
// stays until the next run or the destructor, which is why cancel() has to ask whether it has
// ended.
int32_t ImportPromptDialog::run(Window* owner) {
    dialog_ = std::make_unique<Dialog>(this, kDlgImportPrompt, owner);
    const int32_t result = dialog_->runModal();
    picture_.reset();
    return result;
}

void ImportPromptDialog::cancel() {
    // Goes through onCancel so that "Ignore" is stored as if the button had been pressed.
    if (dialog_ && !dialog_->isEnded()) onCancel(*dialog_);
}

bool ImportPromptDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            onInitDialog(dialog);
            return true;
        case DialogMessage::kCommand:
            switch (message.control) {
                case kOk:
                    onOK(dialog);
                    return true;
                case kCancel:
                    onCancel(dialog);
                    return true;
                case kBrowse:
                    onBrowse(dialog);
                    return true;
                default:
                    // The check box needs nothing; Enter and Escape end nothing.
                    return true;
            }
        case DialogMessage::kClose:
            return true;  // only OK and Cancel end the prompt
        default:
            return false;
    }
}

void ImportPromptDialog::onInitDialog(Dialog& dialog) {
    if (!settings_.exists("DeleteAfterCopying")) settings_.writeBool("DeleteAfterCopying", false);

    folderName_ = settings_.readString("DefaultFolderName");
    // The default is stored at once, so it remains even when the prompt is then cancelled. The
    // import folder below is treated the same way.
    if (folderName_.empty()) {
        folderName_ = launcherString(kStrDefaultFolderName);
        settings_.writeString("DefaultFolderName", folderName_);
    }
    // The shortening and the removal of backslashes change only the shown name; the stored one
    // stays as it is until OK.
    folderName_ = cutToCharacters(folderName_, kMaxNameCharacters);
    std::erase(folderName_, '\\');

    dialog.setChecked(kDeleteAfter, settings_.readBool("DeleteAfterCopying"));
    dialog.setEditLimit(kFolderName, kMaxNameCharacters);
    dialog.setControlText(kFolderName, folderName_);

    importFolder_ = settings_.readString("DefaultImportFolder");
    if (importFolder_.empty()) {
        importFolder_ = specialFolderPath(kMyPictures);
        settings_.writeString("DefaultImportFolder", importFolder_);
    }
    dialog.setControlText(kImportFolder, importFolder_);

    // 0xC8D0D4 is blue 0xC8, green 0xD0, red 0xD4, as the layer packs colours.
    dialog.setBackgroundColor(kBackground);
    dialog.setDefaultKeys(false);
    if (Window* window = dialog.window()) window->setCloseBox(false);

    auto picture = makeRef<ContainerElement>(kPicture, true);
    picture->setBackgroundColor(kBackground);
    picture->addChild(
        makeRef<ImageElement>(kBmpPromptPicture, 1, -1, ImageElement::kNatural).get());
    picture_ = std::make_unique<DialogElementHost>(dialog, kPicture, picture.get());

    dialog.centerOverOwner();
    if (Window* window = dialog.window()) window->raiseAndActivate();
    dialog.focusControl(kFolderName);
}

void ImportPromptDialog::onOK(Dialog& dialog) {
    // The field was limited to 64 characters when the dialog opened; 255 is a wider bound on what
    // is read back.
    std::string typed = cutToCharacters(dialog.controlText(kFolderName), 255);
    bool replaced = false;
    const std::string cleaned = cleanFolderName(typed, replaced);
    // The prompt stays open with the changed name in the field, so "a/b" shows as "a_b" and is
    // accepted only by a second OK, which finds nothing left to replace.
    if (replaced) {
        dialog.setControlText(kFolderName, cleaned);
        ImportTrayApp::messageBox(launcherString(kStrNameCharsReplaced), false);
        return;
    }
    // Also reached by a name of blanks alone, which trimming has emptied.
    if (cleaned.empty()) {
        ImportTrayApp::messageBox(launcherString(kStrNameMissing), false);
        return;
    }
    // Nothing is saved before both checks have passed. The dialog ends last because DeviceListener
    // reads "MassStorage" as soon as run() returns.
    folderName_ = cleaned;
    settings_.writeString("DefaultFolderName", folderName_);
    settings_.writeString("MassStorage", "View");
    settings_.writeBool("DeleteAfterCopying", dialog.isChecked(kDeleteAfter));
    settings_.writeString("DefaultImportFolder", importFolder_);
    dialog.end(kOk);
}

void ImportPromptDialog::onCancel(Dialog& dialog) {
    // A folder picked with Browse is not saved on this path, since onBrowse changes only the
    // member and the field.
    settings_.writeString("MassStorage", "Ignore");
    dialog.end(kCancel);
}

void ImportPromptDialog::onBrowse(Dialog& dialog) {
    auto chosen = chooseFolder(dialog.window(), launcherString(kStrAcquireTitle), importFolder_);
    // No folder was chosen, so the earlier one stands.
    if (!chosen) return;
    // The write test runs now, while the user can still pick another folder. One that fails leaves
    // both importFolder_ and the field as they were.
    if (fileExists(*chosen, true) && canWriteFolder(*chosen)) {
        importFolder_ = *chosen;
        dialog.setControlText(kImportFolder, importFolder_);
    } else {
        ImportTrayApp::messageBox(launcherString(kStrFolderNotValid), false);
    }
}

}  // namespace lh
