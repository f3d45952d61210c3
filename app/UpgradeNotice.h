#pragma once

#include <string>

#include "platform/qt/Dialog.h"

namespace lh {

class Launcher;
class Window;

// The notice of a newer version of the program: the text, and the address to
// get it from as a link. The address comes from the ordering service, so the
// link opens only a web address; any other text is shown and never opened.
// OK and Cancel both end it. User-interface thread only.
class UpgradeNotice : public DialogHandler {
public:
    static constexpr int32_t kDialog = 767;
    static constexpr int32_t kLinkControl = 794;
    static constexpr int32_t kTextControl = 795;

    // `launcher` opens the link and must outlive the notice.
    UpgradeNotice(std::string text, std::string link, Launcher& launcher);

    // Shows the notice modally, centred over `owner` (null: the screen), and
    // answers the button that ended it.
    int32_t run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    std::string text_;
    std::string link_;
    Launcher& launcher_;
};

}  // namespace lh
