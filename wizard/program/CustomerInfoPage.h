#pragma once

#include <cstdint>
#include <string>

#include "wizard/program/CheckoutSheet.h"

namespace lh {

// The sender of an e-mail or a web album (kDialogId): every address field
// optional, the e-mail address required and typed twice, the account's logon.
class CustomerInfoPage : public CheckoutPage {
public:
    static constexpr int32_t kDialogId = 889;
    static constexpr int32_t kCountry = 946;
    static constexpr int32_t kState = 924;
    static constexpr int32_t kEmail = 951;
    static constexpr int32_t kEmailAgain = 954;
    static constexpr int32_t kAccount = 961;
    static constexpr int32_t kNoAccount = 949;
    static constexpr int32_t kLogonName = 958;
    static constexpr int32_t kPassword = 963;
    static constexpr int32_t kKeepDetails = 1033;
    static constexpr uint32_t kMismatchString = 842;

    explicit CustomerInfoPage(CheckoutSheet& owner);

    bool onWizardFinish(Sheet& sheet) override;

    const std::string& country() const { return country_; }

protected:
    void onInit(Dialog& dialog) override;
    void onActivate(Dialog& dialog) override;
    void onCommand(Dialog& dialog, int32_t control, int32_t notification) override;

private:
    void onAccountChoice(Dialog& dialog, int32_t button);
    bool validate(Dialog& dialog);

    std::string country_;
};

}  // namespace lh
