/*
 * Assembles the wizard from its pages and tells what the user settled on. The sheet owns the pages
 * and lends plain pointers to the wizard, so the destination page can leave and return without
 * being rebuilt and keeps its folder meanwhile. run() gives the outcome, and destinationFolder()
 * measures the chosen folder afresh through the query passed in.
 */
#include "setup/SetupSheet.h"

#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/qt/DialogLayouts.h"
#include "setup/DestinationPage.h"
#include "setup/LicensePage.h"
#include "setup/SetupStrings.h"
#include "setup/WelcomePage.h"

namespace lh {

int64_t freeMegabytes(const std::string& folder) {
    std::string path = folder;
    FileInfo info;
    // The folder may not exist yet: its nearest existing parent has the room.
    while (!path.empty() && FileSystem::standard().stat(path, &info) != 0) path = pathFolder(path);
    if (path.empty()) return -1;
    int64_t available = 0;
    if (FileSystem::standard().freeSpace(path, &available) != 0) return -1;
    // Shifting by 20 divides by 1,048,576 and drops the remainder, so 10,485,759 bytes count as 9
    // megabytes.
    return available >> 20;
}

SetupSheet::SetupSheet(const std::string& sourceFolder, const std::string& defaultFolder,
                       FreeSpaceQuery freeSpace)
    : freeSpace_(std::move(freeSpace)) {
    wizard_ = std::make_unique<WizardSheet>(setupString(kStrCaption), nullptr);
    welcome_ = std::make_unique<WelcomePage>(*this);
    license_ = std::make_unique<LicensePage>(*this, sourceFolder);
    destination_ = std::make_unique<DestinationPage>(*this, defaultFolder, freeSpace_);
    wizard_->setBackgroundColor(kSetupBackground);
    wizard_->addPage(welcome_.get(), kDlgWelcome);
    wizard_->addPage(license_.get(), kDlgLicense);
    wizard_->addPage(destination_.get(), kDlgDestination);
}

SetupSheet::~SetupSheet() = default;

bool SetupSheet::hasDestinationPage() const {
    return wizard_->indexOf(destination_.get()) >= 0;
}

void SetupSheet::useDestinationPage(bool use) {
    if (!use && hasDestinationPage()) {
        wizard_->removePage(kDestinationIndex);
        license_->setButtons(kWizBack | kWizFinish);
    } else if (use && !hasDestinationPage()) {
        // The page goes back behind welcome and licence, at the index that removal relies on.
        wizard_->addPage(destination_.get(), kDlgDestination);
        license_->setButtons(kWizBack);
    }
}

int32_t SetupSheet::run() {
    // Reset first, so a second run that ends without Finish does not report an earlier kFinished.
    result_ = kCancelled;
    wizard_->run();
    return result_;
}

std::string SetupSheet::destinationFolder() const {
    const std::string& folder = destination_->folder();
    // Without a query the space counts as -1, which is below the requirement, so the answer is
    // "Error".
    const int64_t megabytes = freeSpace_ ? freeSpace_(folder) : -1;
    return megabytes >= DestinationPage::kRequiredMegabytes ? folder : std::string("Error");
}

std::string SetupSheet::pageCaption(int32_t number) const {
    const std::string layout = DialogLayouts::find(number);
    const size_t property = layout.find("<property name=\"windowTitle\">");
    if (property == std::string::npos) return {};
    const size_t open = layout.find("<string>", property);
    const size_t close = layout.find("</string>", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    // The form's own title comes before any control's properties.
    if (layout.find("<widget", layout.find("<widget") + 1) < property) return {};
    // Eight is the length of "<string>", so the text starts just behind the tag.
    return layout.substr(open + 8, close - open - 8);
}

}  // namespace lh
