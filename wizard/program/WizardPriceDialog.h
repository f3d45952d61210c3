#pragma once

#include <cstdint>
#include <memory>

#include "core/Counted.h"
#include "platform/qt/Dialog.h"
#include "ui/CommandHandler.h"

namespace lh {

class ContainerElement;
class DialogElementHost;
class ImageButton;
class OrderCompletionController;

// The wizard's price information (kDialogId), opened from every checkout
// page: the catalogue prices of the prints and the photo CD, up to four
// postal ship methods for the stored shipping address, and the notes of the
// discounts the customer can still use. It takes no input; its one button,
// kOkButton, closes it.
class WizardPriceDialog : public DialogHandler, public CommandHandler {
public:
    static constexpr int32_t kDialogId = 841;
    static constexpr int32_t kOkButton = 888;
    static constexpr int32_t kHost = 6399;
    static constexpr int32_t kTitle = 863;
    static constexpr int32_t kNote = 4010;
    static constexpr int32_t kDiscountNotes = 932;
    static constexpr int32_t kDiscountLabel = 1040;
    static constexpr uint32_t kNoteString = 57667;
    static constexpr uint32_t kShipPriceString = 1060;
    // From the bottom of the client area to the top of button kOkButton.
    static constexpr int32_t kButtonRise = 50;

    explicit WizardPriceDialog(OrderCompletionController& controller);
    ~WizardPriceDialog() override;

    // Modal over `owner`: Dialog::kOk from button kOkButton, kCancel from the close box.
    int32_t run(Window* owner);
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;
    bool handleCommand(UiElement* sender, int32_t code) override;

    ImageButton* okButton() const { return ok_.get(); }

private:
    void onInitDialog(Dialog& dialog);
    void showPrices(Dialog& dialog);
    void showShipping(Dialog& dialog);

    OrderCompletionController& controller_;
    Dialog* dialog_ = nullptr;
    RefPtr<ContainerElement> root_;
    RefPtr<ImageButton> ok_;
    std::unique_ptr<DialogElementHost> host_;
};

}  // namespace lh
