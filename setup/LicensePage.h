#pragma once

#include <string>

#include "setup/SetupPage.h"

namespace lh {

// The licence agreement: the licence text of the distribution as plain text,
// and the choice to accept it. Accepting adds Next (or keeps Finish when the
// destination page is left out); not accepting leaves Back alone.
class LicensePage : public SetupPage {
public:
    static constexpr int32_t kText = 1000;
    static constexpr int32_t kAccept = 1004;
    static constexpr int32_t kDecline = 1005;

    // The licence is "eula.txt" of `sourceFolder`, else "eula.rtf" there.
    LicensePage(SetupSheet& sheet, std::string sourceFolder);

    // The text shown: the licence file's, or kStrNoLicense when none can be read.
    const std::string& text() const { return text_; }
    void loadText();

protected:
    void activated(Dialog& dialog) override;
    bool command(Dialog& dialog, int32_t control) override;

private:
    std::string sourceFolder_;
    std::string text_;
};

}  // namespace lh
