#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/Dialog.h"

namespace lh {

class Window;

// The notice that the ordering service is closed for maintenance
// (kDialogId): a heading in kHeadingControl, the service's own text in
// kMessageControl, kSpareControl left empty; kept on top. OK and Cancel end it.
class MaintenanceDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 4003;
    static constexpr int32_t kHeadingControl = 4000;
    static constexpr int32_t kMessageControl = 4001;
    static constexpr int32_t kSpareControl = 4002;
    static constexpr uint32_t kHeadingString = 57666;

    // An empty title leaves the layout's.
    MaintenanceDialog(std::string title, std::string heading, std::string message);

    // Shows the dialog modally over `owner` (may be null); Dialog::kOk or kCancel.
    int32_t run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    std::string title_;
    std::string heading_;
    std::string message_;
};

}  // namespace lh
