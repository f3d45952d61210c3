#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/WizardSheet.h"

namespace lh {

class DestinationPage;
class LicensePage;
class WelcomePage;

// What the destination page asks of the machine: the megabytes free for a
// folder (which need not exist yet); negative when that cannot be told.
using FreeSpaceQuery = std::function<int64_t(const std::string& folder)>;

// The megabytes an ordinary user may still write where `folder` would lie:
// the nearest existing folder on its path is asked.
int64_t freeMegabytes(const std::string& folder);

// The setup wizard: welcome, licence and destination pages on the wizard
// sheet, on the setup's ground colour. The result is kCancelled until Finish
// sets kFinished.
class SetupSheet {
public:
    static constexpr int32_t kFinished = 1;
    static constexpr int32_t kCancelled = 2;
    static constexpr int32_t kDestinationIndex = 2;

    // `sourceFolder` holds the licence file; `defaultFolder` is the
    // destination offered first.
    SetupSheet(const std::string& sourceFolder, const std::string& defaultFolder,
               FreeSpaceQuery freeSpace);
    ~SetupSheet();
    SetupSheet(const SetupSheet&) = delete;
    SetupSheet& operator=(const SetupSheet&) = delete;

    // Leaves the destination page out (an existing installation is
    // overwritten in place; the licence page then offers Finish) or puts it back.
    void useDestinationPage(bool use);
    bool hasDestinationPage() const;

    // Runs the wizard until Finish or Cancel; answers the result.
    int32_t run();
    int32_t result() const { return result_; }
    void setResult(int32_t result) { result_ = result; }

    // The destination page's folder when it has 10 MB or more free, else "Error".
    std::string destinationFolder() const;

    WizardSheet& wizard() { return *wizard_; }
    const WizardSheet& wizard() const { return *wizard_; }
    WelcomePage& welcomePage() { return *welcome_; }
    LicensePage& licensePage() { return *license_; }
    DestinationPage& destinationPage() { return *destination_; }
    // The caption of page layout `number`; empty when it has none.
    std::string pageCaption(int32_t number) const;

private:
    // The pages outlive the sheet, which talks to them until it goes.
    std::unique_ptr<WelcomePage> welcome_;
    std::unique_ptr<LicensePage> license_;
    std::unique_ptr<DestinationPage> destination_;
    std::unique_ptr<WizardSheet> wizard_;
    FreeSpaceQuery freeSpace_;
    int32_t result_ = kCancelled;
};

}  // namespace lh
