/*
 * Reads a vCard file into contacts and turns the rows chosen in a modal list into one string of
 * addresses. The constructor reads the file once. pick then lists the contacts that have an
 * address, dialogProc leaves the chosen addresses in picked_ on OK, and pick hands them out after
 * the dialog has ended. openForUser adds the messages and the file chooser for a book that can't
 * be opened.
 */
#include "app/AddressBookPicker.h"

#include "app/AppServices.h"
#include "app/Application.h"
#include "core/TextHelpers.h"
#include "platform/PathHelpers.h"
#include "platform/qt/FileChooser.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {
namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        // The separator depends on the text so far, not on the position: "a" and "b" give "a, b",
        // and empty parts at the start add no comma.
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

}  // namespace

AddressBookPicker::AddressBookPicker(SettingsAccess& settings)
    : AddressBookPicker(bookPath(settings)) {}

AddressBookPicker::AddressBookPicker(const std::string& path) {
    open_ = VCardBook::read(path, contacts_);
}

std::unique_ptr<AddressBookPicker> AddressBookPicker::openForUser(SettingsAccess& settings,
                                                                  const AppServices& services) {
    const std::string path = bookPath(settings);
    auto picker = std::make_unique<AddressBookPicker>(path);
    if (picker->isOpen()) return picker;
    const ResourceLibrary& strings = *services.resources;
    // The constructor reports only that reading failed; this check tells a file that is there but
    // unreadable from one that is missing.
    const uint32_t problem =
        fileExists(path, false, *services.fileSystem) ? kUnreadableString : kNoBookString;
    // The box asks for confirmation: OK goes on to the file chooser, Cancel ends without a picker.
    if (!services.ui->messageBox(formatText(strings.string(problem), {path}), true)) return nullptr;
    const std::optional<std::string> chosen =
        chooseFile(services.ui->mainWindow(), strings.string(kChooseTitleString), pathFolder(path),
                   kFileFilter);
    if (!chosen) return nullptr;
    picker = std::make_unique<AddressBookPicker>(*chosen);
    if (!picker->isOpen()) {
        services.ui->messageBox(formatText(strings.string(kUnreadableString), {*chosen}));
        return nullptr;
    }
    // Written only once the chosen file has opened, so a cancelled or unreadable choice leaves the
    // earlier setting as it was.
    settings.writeString(kFileSetting, *chosen);
    return picker;
}

std::string AddressBookPicker::bookPath(SettingsAccess& settings) {
    if (settings.exists(kFileSetting)) {
        const std::string named = settings.readString(kFileSetting);
        // A setting that exists but is empty falls through to the default file.
        if (!named.empty()) return named;
    }
    return getAppDataFolder() + "/" + kDefaultFile;
}

bool AddressBookPicker::pick(Window* owner, std::string& addresses) {
    if (!open_) return false;
    rows_.clear();
    // The rows point into contacts_, which only the constructor fills, so they stay valid while
    // the dialog runs.
    for (const Contact& contact : contacts_)
        if (!contact.emails.empty()) rows_.push_back(&contact);
    // Cleared so that an earlier pick can't be answered again; OK with no row chosen leaves it
    // empty and counts as no choice.
    picked_.clear();
    Dialog dialog(this, kDialog, owner);
    if (dialog.runModal() != Dialog::kOk || picked_.empty()) return false;
    addresses = picked_;
    return true;
}

bool AddressBookPicker::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            for (size_t i = 0; i < rows_.size(); ++i) {
                const Contact& contact = *rows_[i];
                const std::string address = joined(contact.emails);
                // Each row carries its index in rows_ as item data, and OK goes back to the
                // contact through that index rather than the row's position.
                dialog.listAdd(kList,
                               contact.name.empty() ? address : contact.name + " <" + address + ">",
                               static_cast<int64_t>(i));
            }
            dialog.centerOverOwner();
            dialog.focusControl(kList);
            return true;
        case DialogMessage::kCommand:
            if (message.control == Dialog::kOk) {
                std::vector<std::string> chosen;
                for (int32_t row : dialog.listSelectedRows(kList)) {
                    const int64_t index = dialog.listData(kList, row);
                    if (index < 0 || index >= static_cast<int64_t>(rows_.size())) continue;
                    for (const std::string& email : rows_[index]->emails) chosen.push_back(email);
                }
                picked_ = joined(chosen);
            }
            // False even for OK: the addresses are stored by now, and ending the dialog is left to
            // Dialog.
            return false;
        default:
            return false;
    }
}

}  // namespace lh
