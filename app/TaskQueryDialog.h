#pragma once

#include <cstdint>
#include <string>

#include "library/LibraryUi.h"
#include "platform/qt/Dialog.h"

namespace lh {

class Window;

// Asks whether to go to a tray that still holds the photos of an unfinished
// task: the layout's text of kTextControl is the question, with the number of
// photos and the tray's name put into its two "%s". The library keeps the
// "don't ask" setting and the main frame's current dialog; this only asks.
// User-interface thread only.
class TaskQueryDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = LibraryUi::kTaskQueryDialog;
    static constexpr int32_t kTextControl = 643;
    static constexpr int32_t kDontAskBox = 580;

    TaskQueryDialog(int32_t photoCount, std::string trayName);

    // Shows the question modally, centred over `owner` (null: the screen):
    // OK or Cancel, and whether box 580 was ticked when it closed.
    LibraryUi::TaskQueryAnswer run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    int32_t photoCount_;
    std::string trayName_;
    bool dontAsk_ = false;
};

}  // namespace lh
