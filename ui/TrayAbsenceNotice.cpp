#include "ui/TrayAbsenceNotice.h"

#include "platform/qt/MessageBoxService.h"
#include "platform/qt/SystemTrayIcon.h"
#include "shared/settings/SettingsStore.h"

namespace lh {

bool tellOnceTrayIsMissing(SettingsStore& settings, const std::string& toldValue,
                           const std::string& text, const std::string& caption) {
    if (!SystemTrayIcon::isMissingOnDesktop() || settings.readBool(toldValue)) return false;
    // Noted first: a program ended while the box is up does not say it again.
    settings.writeDword(toldValue, 1);
    showMessageBox(nullptr, text, caption, kMbOk | kMbIconInformation | kMbSetForeground);
    return true;
}

}  // namespace lh
