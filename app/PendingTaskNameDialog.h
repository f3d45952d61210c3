#pragma once

#include <cstdint>
#include <string>

#include "library/LibraryUi.h"
#include "platform/qt/Dialog.h"

namespace lh {

class Window;

// Asks for the name under which photos the user leaves in a tray are kept as
// a pending task: edit 644 starts with the proposed name (cut to the limit)
// and takes at most `maxLength` characters. The library cuts, stores and
// remembers the "don't ask" setting; this only asks. User-interface thread only.
class PendingTaskNameDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = LibraryUi::kTaskNameDialog;
    static constexpr int32_t kNameEdit = 644;
    static constexpr int32_t kDontAskBox = 580;

    PendingTaskNameDialog(std::string initialName, int32_t maxLength);

    // Shows the dialog modally, centred over `owner` (null: the screen): OK
    // or Cancel, the name in the edit and whether box 580 was ticked.
    LibraryUi::TaskNameAnswer run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    std::string initialName_;
    int32_t maxLength_;
    LibraryUi::TaskNameAnswer answer_;
};

}  // namespace lh
