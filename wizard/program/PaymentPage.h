#pragma once

#include <cstdint>
#include <string>

#include "wizard/program/CheckoutSheet.h"

namespace lh {

class CustomerInfo;

// The e-mail address, the account's logon and the payment card (kDialogId).
// Finish stores what the user allowed to be stored and completes the order.
class PaymentPage : public CheckoutPage {
public:
    static constexpr int32_t kDialogId = 879;
    static constexpr int32_t kEmail = 951;
    static constexpr int32_t kEmailAgain = 954;
    static constexpr int32_t kAccount = 961;
    static constexpr int32_t kNoAccount = 949;
    static constexpr int32_t kLogonName = 958;
    static constexpr int32_t kPassword = 963;
    static constexpr int32_t kKeepDetails = 1033;
    static constexpr int32_t kKeepCard = 952;
    static constexpr int32_t kCardType = 1038;
    static constexpr int32_t kCardNumber = 1039;
    static constexpr int32_t kNameOnCard = 1046;
    static constexpr int32_t kMonth = 1048;
    static constexpr int32_t kYear = 947;
    static constexpr uint32_t kMismatchString = 842;
    static constexpr uint32_t kExpiredString = 1095;
    static constexpr uint32_t kShortNumberString = 1273;
    static constexpr uint32_t kNoNameString = 1274;
    static constexpr uint32_t kBadCardString = 11530;

    explicit PaymentPage(CheckoutSheet& owner);

    bool onWizardBack(Sheet& sheet) override;
    bool onWizardFinish(Sheet& sheet) override;
    // The card as typed; false (with its message and focus) when refused.
    bool checkCard(Dialog& dialog);

protected:
    void onInit(Dialog& dialog) override;
    void onActivate(Dialog& dialog) override;
    void onCommand(Dialog& dialog, int32_t control, int32_t notification) override;
    int32_t movedControl() const override { return 1044; }

private:
    void fillCardLists(Dialog& dialog);
    void fill(Dialog& dialog);
    void onAccountChoice(Dialog& dialog, int32_t button);
    void storeCard(Dialog& dialog);

    bool filled_ = false;
    int32_t defaultType_ = -1;  // the combo's item of the default card type
};

// The full name as the payment page proposes it for the card: the first name
// cut to 31 characters, a blank when there is one, the last name cut to 32.
std::string defaultNameOnCard(const CustomerInfo& billing);

}  // namespace lh
