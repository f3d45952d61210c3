#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Counted.h"
#include "platform/qt/Dialog.h"
#include "ui/CommandHandler.h"

namespace lh {

class ApplicationConfig;
class ContainerElement;
class DialogElementHost;
class ImageButton;
class ResourceLibrary;
class SettingsAccess;
class SettingsStore;
class Window;

// The price overview shown before ordering (layout kDialog): what prints and the
// photo CD cost, what postal shipping costs for the stored shipping address,
// and the discounts the customer can still use. A close button of the element
// framework ends it with 1; the window's close request with Cancel.
class PriceInfoDialog : public DialogHandler, public CommandHandler {
public:
    static constexpr int32_t kDialog = 200;
    // Controls.
    static constexpr int32_t kCloseButton = 101;
    static constexpr int32_t kTitle = 512;
    static constexpr int32_t kPricesText = 577;
    static constexpr int32_t kDiscountsHeading = 578;
    static constexpr int32_t kName4x6 = 559, kPrice4x6 = 566;
    static constexpr int32_t kName5x7 = 561, kPrice5x7 = 567;
    static constexpr int32_t kName8x10 = 562, kPrice8x10 = 568;
    static constexpr int32_t kNamePhotoCD = 585, kPricePhotoCD = 595;
    static constexpr int32_t kShipNames[4] = {647, 648, 649, 314};
    static constexpr int32_t kShipPrices[4] = {741, 742, 743, 744};
    static constexpr int32_t kShippingHeading = 745;
    static constexpr int32_t kNote = 6008;
    static constexpr int32_t kDiscountText = 530;
    // Resources.
    static constexpr uint32_t kPriceFormat = 246;
    static constexpr uint32_t kNoteString = 6010;
    static constexpr int32_t kCloseBitmap = 6011;

    // `settings` null: the program's settings for "OptionsData" and the
    // shipping address. The configuration and `resources` must outlive the
    // dialog.
    PriceInfoDialog(const ApplicationConfig& config, const ResourceLibrary& resources,
                    SettingsAccess* settings = nullptr, SettingsStore* store = nullptr);
    ~PriceInfoDialog() override;

    // Shows the dialog modally over `owner`; its result (1 from the close
    // button, Cancel from the window's close request).
    int32_t run(Window* owner);

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;
    bool handleCommand(UiElement* sender, int32_t code) override;

    void onInitDialog(Dialog& dialog);
    void showPrices(Dialog& dialog);
    void showShipping(Dialog& dialog);
    // `text` followed by the discounts still open to the customer, read from
    // "OptionsData"; unchanged when the value is absent or empty.
    std::string discountText(const std::string& text);
    static std::string formatAmount(double amount);

    // The close button while the dialog is shown; null otherwise.
    ImageButton* closeButton() const { return close_.get(); }

private:
    SettingsAccess& settings();

    const ApplicationConfig& config_;
    const ResourceLibrary& resources_;
    SettingsAccess* settings_;
    SettingsStore* store_;
    std::unique_ptr<SettingsAccess> ownSettings_;
    Dialog* dialog_ = nullptr;
    RefPtr<ContainerElement> closeHost_;
    RefPtr<ImageButton> close_;
    std::unique_ptr<DialogElementHost> host_;
};

}  // namespace lh
