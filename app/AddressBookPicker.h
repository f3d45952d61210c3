#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"
#include "shared/contacts/VCardBook.h"

namespace lh {

class SettingsAccess;
struct AppServices;
class Window;

// Lets the user pick recipients from the address book: the vCard file named
// by the setting "AddressBookFile", else "contacts.vcf" in the program's
// data folder. A missing or damaged file leaves the picker closed, and
// picking then does nothing. User-interface thread only.
class AddressBookPicker : private DialogHandler {
public:
    static constexpr int32_t kDialog = 4020;
    static constexpr int32_t kList = 4021;
    static constexpr const char* kFileSetting = "AddressBookFile";
    static constexpr const char* kDefaultFile = "contacts.vcf";
    static constexpr uint32_t kNoBookString = 763;
    static constexpr uint32_t kUnreadableString = 764;
    static constexpr uint32_t kChooseTitleString = 765;
    static constexpr const char* kFileFilter = "vCard (*.vcf *.VCF *.vcard)";

    // The book the settings name, for the user's address-book button: when
    // it is missing or cannot be read, the user is told where it was looked
    // for and may choose a vCard file, which "AddressBookFile" then names.
    // Null when there is no book to pick from. The boxes, the file chooser's
    // owner and the file query are the services'.
    static std::unique_ptr<AddressBookPicker> openForUser(SettingsAccess& settings,
                                                          const AppServices& services);

    // Reads the address book named by the settings.
    explicit AddressBookPicker(SettingsAccess& settings);
    // Reads the address book at `path`.
    explicit AddressBookPicker(const std::string& path);

    bool isOpen() const { return open_; }
    // The file the settings name.
    static std::string bookPath(SettingsAccess& settings);

    // The entries with an address in a modal list over `owner` (several rows
    // may be chosen), one row each: "name <address>", the addresses joined
    // with ", ". OK with rows chosen answers every address of those entries
    // joined with ", "; Cancel, no choice or a closed picker answers false.
    bool pick(Window* owner, std::string& addresses);

    const std::vector<Contact>& contacts() const { return contacts_; }

private:
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

    bool open_ = false;
    std::vector<Contact> contacts_;
    std::vector<const Contact*> rows_;
    std::string picked_;
};

}  // namespace lh
