/*
 * Runs the modal options sheet and gives its pages their common behaviour. PreferencesSheet owns
 * the pages and the services they share, and run lends the pages to a property sheet for one
 * showing. Each page remembers its dialog between the init and destroy messages, and that pointer
 * decides whether applying writes anything.
 */
#include "app/PreferencesSheet.h"

#include "app/AccountPage.h"
#include "app/EditingPage.h"
#include "app/GeneralPage.h"
#include "app/InfoPage.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/PropertySheet.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr uint32_t kProgramCaptionString = 165;

}  // namespace

bool PreferencesPage::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            // Set before onInitDialog so that the page's own setup can already use dialog() and
            // window().
            dialog_ = &dialog;
            onInitDialog();
            return true;
        case DialogMessage::kCommand:
            return onCommand(message.control, message.notification);
        case DialogMessage::kDestroy:
            dialog_ = nullptr;
            return true;
        default:
            return false;
    }
}

bool PreferencesPage::onApply(Sheet&) {
    apply();
    return true;
}

void PreferencesPage::onHelp(Sheet&) {
    if (services_.showHelp) services_.showHelp(helpTopic_);
}

void PreferencesPage::apply() {
    // A page that was never opened has no controls to read, so its stored settings stay untouched.
    if (dialog_) onApplyValues();
}

SettingsAccess& PreferencesPage::settings() const {
    // One fallback store, built on the first call and shared by all pages that were given no
    // settings.
    static SettingsAccess programSettings;
    return services_.settings ? *services_.settings : programSettings;
}

Window* PreferencesPage::window() const {
    return dialog_ ? dialog_->window() : nullptr;
}

void showPreferencesMessage(Window* owner, const ResourceLibrary& resources, uint32_t stringId) {
    showMessageBox(owner, resources.string(stringId), resources.string(kProgramCaptionString),
                   kMbTaskModal);
}

// The pages keep a reference to the services_ member, not to the parameter, which has been moved
// from. services_ must therefore stay declared before the pages.
PreferencesSheet::PreferencesSheet(PreferencesServices services)
    : services_(std::move(services)),
      general_(std::make_unique<GeneralPage>(services_)),
      account_(std::make_unique<AccountPage>(services_)),
      editing_(std::make_unique<EditingPage>(services_)),
      info_(std::make_unique<InfoPage>(services_)) {}

PreferencesSheet::~PreferencesSheet() = default;

int32_t PreferencesSheet::run(Window* owner, int32_t startPage) {
    PropertySheet sheet(services_.app.resources->string(kCaptionString), owner);
    // Added in the order of the Page enum, because startPage is used as an index into the sheet.
    for (PreferencesPage* page : std::initializer_list<PreferencesPage*>{
             general_.get(), account_.get(), editing_.get(), info_.get()})
        sheet.addPage(page, page->dialogId());
    // With four pages, 0 to 3 are accepted; -1 or 4 leaves the sheet's own start page.
    if (startPage >= 0 && startPage < sheet.pageCount()) sheet.setStartPage(startPage);
    return sheet.run();
}

}  // namespace lh
