#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

namespace lh {

class ApplicationConfig;
class Clock;
class CustomerInfo;
class PaymentCard;
class ResourceLibrary;

// The options of express orders as the account page keeps them.
struct ExpressOptions {
    int32_t sets = 1;  // -1 when none was ever stored
    bool pod = false;
    std::string shipCode;
};

// The first of `items` that begins with `text`, ignoring case; -1 when none
// does. An empty text finds the first item.
int32_t findPrefixIgnoringCase(const std::vector<std::string>& items, const std::string& text);

// A shipping or billing address. OK checks the fields in order and stores
// each into the record as soon as it passes, so fields that passed before a
// refused one stay in the record even when the user then cancels.
class AddressDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 300;
    static constexpr int32_t kHeader = 517;
    static constexpr int32_t kFirstName = 518;
    static constexpr int32_t kLastName = 519;
    static constexpr int32_t kAddress1 = 520;
    static constexpr int32_t kAddress2 = 521;
    static constexpr int32_t kCity = 522;
    static constexpr int32_t kState = 523;
    static constexpr int32_t kPostalCode = 524;
    static constexpr int32_t kCountry = 537;
    static constexpr int32_t kPhone = 789;
    static constexpr int32_t kPhoneLabel = 5998;

    // `config` may be null: no countries to choose from.
    AddressDialog(CustomerInfo& record, bool billing, const ApplicationConfig* config,
                  const ResourceLibrary& resources);
    int32_t run(Window* owner);
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    void fillStates(Dialog& dialog, const std::string& country, const std::string& state);
    bool checkAndStore(Dialog& dialog);

    CustomerInfo& record_;
    bool billing_;
    const ApplicationConfig* config_;
    const ResourceLibrary& resources_;
};

// The payment card and the e-mail address receipts go to. The card shown is
// masked; it counts as changed only once the user edits the number.
class PaymentCardDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 303;
    static constexpr int32_t kType = 538;
    static constexpr int32_t kNumber = 539;
    static constexpr int32_t kMonth = 541;
    static constexpr int32_t kYear = 542;
    static constexpr int32_t kEmail = 544;
    static constexpr int32_t kEmailAgain = 623;
    static constexpr uint32_t kMismatchString = 309;
    static constexpr uint32_t kBadEmailString = 688;
    static constexpr uint32_t kExpiredString = 308;
    static constexpr uint32_t kBadNumberString = 375;

    // `card` becomes the new card on OK; `billing` gets the e-mail address.
    // `config` and `clock` may be null (no card types; the system's clock).
    PaymentCardDialog(PaymentCard& card, CustomerInfo& billing, const ApplicationConfig* config,
                      const Clock* clock, const ResourceLibrary& resources);
    int32_t run(Window* owner);
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    void init(Dialog& dialog);
    bool check(Dialog& dialog);
    void refuse(Dialog& dialog, uint32_t stringId, int32_t focus);

    PaymentCard& card_;
    CustomerInfo& billing_;
    const ApplicationConfig* config_;
    const Clock* clock_;
    const ResourceLibrary& resources_;
    bool numberEdited_ = false;
};

// The express orders' number of sets, print on demand and ship method, for
// the shipping record's country and state.
class ExpressOptionsDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 305;
    static constexpr int32_t kOneSet = 624;
    static constexpr int32_t kTwoSets = 625;
    static constexpr int32_t kPod = 626;
    static constexpr int32_t kShipMethod = 640;

    ExpressOptionsDialog(ExpressOptions& options, const CustomerInfo& shipping,
                         const ApplicationConfig* config);
    int32_t run(Window* owner);
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    ExpressOptions& options_;
    const CustomerInfo& shipping_;
    const ApplicationConfig* config_;
    std::vector<std::string> codes_;  // by the ship combo's item data
};

}  // namespace lh
