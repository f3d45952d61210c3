#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/AppServices.h"
#include "platform/qt/Sheet.h"

namespace lh {

class ApplicationConfig;
class Clock;
class Dialog;
class GeneralPage;
class AccountPage;
class EditingPage;
class InfoPage;
class MessageBus;
class PhotoLibrary;
class SettingsAccess;
class Window;

// What the preferences reach outside their own settings. Nothing is owned;
// everything must outlive the sheet.
struct PreferencesServices {
    AppServices app;  // the texts, and the launcher for links and the import launcher
    PhotoLibrary* library = nullptr;            // null: the library is not told
    const ApplicationConfig* config = nullptr;  // null: no countries, card types or ship methods
    MessageBus* bus = nullptr;                  // null: the user's bus
    std::string programFolder;                  // with a trailing '/'
    std::function<void(uint32_t topic)> showHelp;
    const Clock* clock = nullptr;        // null: the system's
    SettingsAccess* settings = nullptr;  // null: the program's settings store
};

// The base of the sheet's pages: a page of the layer's property sheet on one
// dialog layout with a help topic. The page's controls exist only once the
// user opened it; apply then writes what it shows, and does nothing before.
class PreferencesPage : public SheetPage {
public:
    PreferencesPage(int32_t dialogId, uint32_t helpTopic, const PreferencesServices& services)
        : dialogId_(dialogId), helpTopic_(helpTopic), services_(services) {}

    int32_t dialogId() const { return dialogId_; }
    uint32_t helpTopic() const { return helpTopic_; }
    // The page's dialog; null while the page has not been opened.
    Dialog* dialog() const { return dialog_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;
    bool onApply(Sheet&) override;
    void onHelp(Sheet&) override;

    // Writes the page's values; nothing when the page was never opened.
    void apply();

protected:
    virtual void onInitDialog() {}
    // A control of the page was used; true when handled.
    virtual bool onCommand(int32_t control, int32_t notification) {
        (void)control;
        (void)notification;
        return false;
    }
    virtual void onApplyValues() = 0;
    // The page's dialog is going away with the sheet.
    virtual void onDestroy() {}
    const PreferencesServices& services() const { return services_; }
    const ResourceLibrary& resources() const { return *services_.app.resources; }
    SettingsAccess& settings() const;
    // The page's window, for the dialogs and boxes it opens.
    Window* window() const;

private:
    int32_t dialogId_;
    uint32_t helpTopic_;
    const PreferencesServices& services_;
    Dialog* dialog_ = nullptr;
};

// Shows `stringId` in a task-modal box over `owner` under the program's caption.
void showPreferencesMessage(Window* owner, const ResourceLibrary& resources, uint32_t stringId);

// The program's options: a modal property sheet of four pages in this order,
// general, ordering account, editing and information, with OK, Cancel and
// Help. OK writes the pages the user opened, in that order; Cancel writes
// nothing. User-interface thread only.
class PreferencesSheet {
public:
    static constexpr uint32_t kCaptionString = 299;
    enum Page : int32_t { kGeneral = 0, kAccount = 1, kEditing = 2, kInformation = 3 };

    explicit PreferencesSheet(PreferencesServices services);
    ~PreferencesSheet();
    PreferencesSheet(const PreferencesSheet&) = delete;
    PreferencesSheet& operator=(const PreferencesSheet&) = delete;

    // Shows the sheet over `owner` (may be null) at `startPage` (-1: the
    // first) and waits until it ends; Dialog::kOk or Dialog::kCancel.
    int32_t run(Window* owner, int32_t startPage);

    GeneralPage& general() { return *general_; }
    AccountPage& account() { return *account_; }
    EditingPage& editing() { return *editing_; }
    InfoPage& info() { return *info_; }

private:
    PreferencesServices services_;
    std::unique_ptr<GeneralPage> general_;
    std::unique_ptr<AccountPage> account_;
    std::unique_ptr<EditingPage> editing_;
    std::unique_ptr<InfoPage> info_;
};

}  // namespace lh
