/*
 * Gives SetupPage the welcome dialog with Next as its button.
 */
#include "setup/WelcomePage.h"

#include "platform/qt/WizardSheet.h"
#include "setup/SetupStrings.h"

namespace lh {

WelcomePage::WelcomePage(SetupSheet& sheet) : SetupPage(sheet, kDlgWelcome, kWizNext) {}

}  // namespace lh
