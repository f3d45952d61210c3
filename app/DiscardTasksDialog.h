#pragma once

#include <cstdint>

#include "platform/qt/Dialog.h"

namespace lh {

class PhotoLibrary;
class Window;

// The home pane's dialog for discarding tasks: every task of the library's
// list by name, in list order, several selectable; OK is enabled exactly
// while a row is selected and discards the selected tasks. While it runs it
// is the frame's current dialog. Modal; user-interface thread only.
class DiscardTasksDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = 402;
    static constexpr int32_t kTaskList = 646;

    // `library` must outlive the dialog.
    explicit DiscardTasksDialog(PhotoLibrary& library);

    // Dialog::kOk after tasks were discarded, else Dialog::kCancel.
    int32_t run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    void discardSelected(Dialog& dialog);

    PhotoLibrary& library_;
};

}  // namespace lh
