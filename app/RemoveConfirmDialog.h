#pragma once

#include <cstdint>

#include "platform/qt/Dialog.h"

namespace lh {

class ResourceLibrary;
class Window;

// The confirmation before photos are removed from a collection or deleted
// (layout kDialog), with its do-not-ask-again box. The delete form keeps the
// layout's texts; the remove form, for collections that only hold references,
// takes its text, button and title from the string table.
class RemoveConfirmDialog : public DialogHandler {
public:
    static constexpr int32_t kDialog = 705;
    static constexpr int32_t kDeleteVariant = 100;
    static constexpr int32_t kRemoveVariant = 101;
    static constexpr int32_t kTextControl = 699;
    static constexpr int32_t kDontAskControl = 580;
    static constexpr uint32_t kRemoveText = 206;
    static constexpr uint32_t kRemoveButton = 700;
    static constexpr uint32_t kRemoveTitle = 701;

    // The remove form's texts come from `resources`, which must outlive the dialog.
    RemoveConfirmDialog(int32_t variant, const ResourceLibrary& resources)
        : variant_(variant), resources_(resources) {}

    // Shows the dialog over `owner` until the user answers; true for OK.
    bool run(Window* owner);
    // Whether the box was ticked when the dialog ended, whatever the button.
    bool dontAskAgain() const { return dontAskAgain_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    int32_t variant_;
    const ResourceLibrary& resources_;
    bool dontAskAgain_ = false;
};

}  // namespace lh
