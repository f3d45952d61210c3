/*
 * Runs the general preferences page and the small dialog that edits its list of ignored folders.
 * The check boxes live in their controls until they are applied, while the import folder and the
 * ignored folders are held in members, because their controls only display or open them. Loading
 * fills both from the settings or from defaults; applying writes both back, hands the ignored
 * folders to the library and starts or closes the import launcher.
 */
#include "app/GeneralPage.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "library/PhotoLibrary.h"
#include "platform/Launcher.h"
#include "platform/MimeApps.h"
#include "platform/MountTable.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/FolderChooser.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

// Ties a check box to its setting. Loading, defaults and applying all walk the table below, so a
// new plain check box needs only a row there. The first row has a second duty: load() takes its
// name as the sign that settings were ever stored.
struct CheckSetting {
    int32_t control;
    const char* name;
};

// In the order they are written.
constexpr CheckSetting kChecks[] = {
    {GeneralPage::kScanForNewImages, "ScanForNewImages"},
    {GeneralPage::kAutoCopyImages, "AutoCopyImages"},
    {GeneralPage::kWatchIgnoreFolders, "WatchIgnoreFolders"},
    {GeneralPage::kStoreUserInfo, "StoreUserInfo"},
    {GeneralPage::kAutoStartWithCamera, "AutoStartWithCamera"},
    {GeneralPage::kPromptPrintToBuy, "PromptPrintToBuy"},
    {GeneralPage::kUseDefaultFolderName, "UseDefaultFolderName"},
    {GeneralPage::kAutoConnectInet, "AutoConnectInet"},
};

constexpr const char* kUploadPref = "UploadPref";
constexpr const char* kDefaultImportFolder = "DefaultImportFolder";
constexpr const char* kIgnoreFolders = "IgnoreFolders";

// Loads the handler library by its full path, calls one of its entry points
// when it has it, and unloads it. A missing library or entry is no error.
void callHandlerEntry(const std::string& path, const char* entry) {
    // RTLD_NOW resolves the library's symbols at once, so a missing one shows up as a null handle
    // here and not in the middle of the call. RTLD_LOCAL keeps its symbols out of the lookups of
    // libraries loaded later.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using Entry = int32_t (*)();
    if (auto call = reinterpret_cast<Entry>(::dlsym(library, entry))) call();
    ::dlclose(library);
}

// Characters as the list shows them: every byte that does not continue one.
size_t characterCount(const std::string& text) {
    // In UTF-8 a continuation byte has the top bits 10. For the two bytes C3 A9, C3 & C0 gives C0
    // and is counted, A9 & C0 gives 80 and is not, so they make one character.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

// The resources are kept by reference and must outlive the dialog; the folders are taken into the
// dialog's own list.
IgnoredFoldersDialog::IgnoredFoldersDialog(const StringList& folders,
                                           const ResourceLibrary& resources)
    : folders_(";"), resources_(resources) {
    folders_.assign(folders);
}

int32_t IgnoredFoldersDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

int32_t IgnoredFoldersDialog::extentFor(const StringList& folders, int32_t averageCharWidth) {
    size_t longest = 0;
    for (const std::string& folder : folders.items())
        longest = std::max(longest, characterCount(folder));
    // With a longest entry of 40 characters and an average width of 6 this is 1.25 * 40 * 6 = 300.
    // The cast drops fractions, so 5 characters at width 7 give 43 and not 43.75. An empty list
    // gives 0.
    return static_cast<int32_t>(1.25 * static_cast<double>(longest) * averageCharWidth);
}

// Rebuilds the control from folders_ after every change, since the longest entry, and with it the
// scroll width, may have changed. The remove button is set again here because refilling can change
// the selection without passing through the kSelChange case.
void IgnoredFoldersDialog::fillList(Dialog& dialog) {
    dialog.listClear(kList);
    for (const std::string& folder : folders_.items()) dialog.listAdd(kList, folder);
    dialog.setListHorizontalExtent(kList, extentFor(folders_, dialog.averageCharWidth()));
    dialog.enableControl(kRemove, dialog.listSelection(kList) >= 0);
}

bool IgnoredFoldersDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kInit) {
        fillList(dialog);
        dialog.centerOverOwner();
        return true;
    }
    if (message.code != DialogMessage::kCommand) return false;
    switch (message.control) {
        case kList:
            if (message.notification == DialogMessage::kSelChange)
                dialog.enableControl(kRemove, dialog.listSelection(kList) >= 0);
            return true;
        case kAdd:
            if (std::optional<std::string> folder = chooseFolder(
                    dialog.window(), resources_.string(GeneralPage::kChooseFolderTitle), {})) {
                // The control is refilled only when add() returns true; otherwise the rows and the
                // selection stay as they are.
                if (folders_.add(*folder)) fillList(dialog);
            }
            return true;
        case kRemove: {
            const int32_t row = dialog.listSelection(kList);
            // Without a selected row there is no text to look up, so the command ends here as
            // handled.
            if (row < 0) return true;
            // The entry is found by its text and not by its row number, so this does not depend on
            // the control showing the rows in the order of folders_.
            folders_.remove(dialog.listText(kList, row));
            fillList(dialog);
            return true;
        }
        default:
            return false;
    }
}

bool GeneralPage::importFolderAllowed(const std::string& folder) {
    const std::optional<MountEntry> mount = MountTable::holding(folder);
    // A folder for which no mount is found is allowed; only a drive known to be removable or a CD
    // is refused.
    if (!mount) return true;
    return mount->type != DriveType::Removable && mount->type != DriveType::CdRom;
}

void GeneralPage::onInitDialog() {
    dialog()->setPathEllipsis(kImportFolder, true);
    load();
}

void GeneralPage::load() {
    SettingsAccess& settings = this->settings();
    // One missing name puts the whole page on its defaults, whatever other settings are stored.
    // This relies on onApplyValues() writing all of them together.
    if (!settings.exists(kChecks[0].name)) {
        setDefaults();
        return;
    }
    Dialog& d = *dialog();
    for (const CheckSetting& check : kChecks)
        d.setChecked(check.control, settings.readBool(check.name));
    importFolder_ = settings.readString(kDefaultImportFolder);
    // An empty stored folder is replaced at once, so the page shows a real folder and the next
    // apply stores it.
    if (importFolder_.empty()) importFolder_ = PhotoLibrary::myPicturesFolder();
    ignored_.clear();
    ignored_.split(settings.readString(kIgnoreFolders));
    // A stored true selects sending later; onApplyValues() writes 1 for later and 0 for now to
    // match.
    d.checkRadio(kSendNow, kSendLater, settings.readBool(kUploadPref) ? kSendLater : kSendNow);
    showImportFolder();
}

// Changes only the controls and the page's members. Nothing reaches the settings, the library or
// the launcher until onApplyValues() runs, so the defaults can still be abandoned.
void GeneralPage::setDefaults() {
    Dialog& d = *dialog();
    for (const CheckSetting& check : kChecks) d.setChecked(check.control, true);
    d.checkRadio(kSendNow, kSendLater, kSendNow);
    importFolder_ = PhotoLibrary::myPicturesFolder();
    ignored_.clear();
    showImportFolder();
}

void GeneralPage::showImportFolder() {
    dialog()->setControlText(kImportFolder, importFolder_);
}

bool GeneralPage::onCommand(int32_t control, int32_t notification) {
    if (notification != DialogMessage::kClicked) return false;
    switch (control) {
        case kDefaults:
            setDefaults();
            return true;
        case kChooseFolder:
            chooseImportFolder();
            return true;
        case kIgnoredFolders:
            editIgnoredFolders();
            return true;
        default:
            return false;
    }
}

void GeneralPage::chooseImportFolder() {
    std::optional<std::string> folder =
        chooseFolder(window(), resources().string(kChooseFolderTitle), importFolder_);
    if (!folder) return;
    // Checked before the member is changed, so a refused folder leaves both the previous choice
    // and its display in place.
    if (!importFolderAllowed(*folder)) {
        showPreferencesMessage(window(), resources(), kNotFixedDrive);
        return;
    }
    importFolder_ = *folder;
    showImportFolder();
}

void GeneralPage::editIgnoredFolders() {
    IgnoredFoldersDialog editor(ignored_, resources());
    // The editor works on its own list, so anything but OK drops the edits. After OK they are
    // still only in the page, until it is applied.
    if (editor.run(window()) == Dialog::kOk) ignored_.assign(editor.folders());
}

void GeneralPage::onApplyValues() {
    Dialog& d = *dialog();
    SettingsAccess& settings = this->settings();
    for (const CheckSetting& check : kChecks) {
        const bool on = d.isChecked(check.control);
        // Written before applyAutoStart() is called, so the stored choice is already the new one
        // when the launcher is started or closed.
        settings.writeBool(check.name, on);
        // On every OK, changed or not.
        if (check.control == kAutoStartWithCamera) applyAutoStart(on);
    }
    settings.writeDword(kUploadPref, d.isChecked(kSendLater) ? 1 : 0);
    settings.writeString(kDefaultImportFolder, importFolder_);
    settings.writeString(kIgnoreFolders, ignored_.join());
    // A running library gets the list directly, besides the stored copy. Without a library only
    // the setting is written.
    if (services().library) services().library->setIgnoreFolders(ignored_);
}

void GeneralPage::applyAutoStart(bool on) {
    const std::string& folder = services().programFolder;
    // The names are joined with no separator, here and for the launcher, so the slash has to come
    // from the program folder or the resource string.
    const std::string library = folder + resources().string(kHandlerLibrary);
    if (on) {
        // A launcher that does not start is not reported.
        services().app.launcher->start(folder + resources().string(kLauncherName), {});
        callHandlerEntry(library, "DllRegisterServer");
        // The desktop hands camera cards to our entry, where setup put one.
        if (MimeApps::entryInstalled(MimeApps::kMediaArrivalId))
            MimeApps::setDefault(MimeApps::userFile(), MimeApps::kCameraContent,
                                 MimeApps::kMediaArrivalId);
    } else {
        // Close needs a bus: the shared one when the services have it, otherwise a temporary one
        // that lives just for this call. Both use the same limit of 2000 ms.
        const std::chrono::milliseconds limit(kCloseLimitMs);
        if (services().bus) {
            BusClient(*services().bus).close(kLauncherClass, limit);
        } else {
            MessageBus bus;
            BusClient(bus).close(kLauncherClass, limit);
        }
        // The launcher is asked to close before its handler is unregistered, and the default for
        // camera content is withdrawn last. Unlike the branch above, this is done without asking
        // whether the desktop entry is installed.
        callHandlerEntry(library, "DllUnregisterServer");
        MimeApps::takeBackDefault(MimeApps::userFile(), MimeApps::kCameraContent,
                                  MimeApps::kMediaArrivalId);
    }
}

}  // namespace lh
