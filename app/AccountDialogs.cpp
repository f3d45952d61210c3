/*
 * Runs three modal dialogs that edit records passed in by reference: an address, a payment card
 * with its e-mail address, and the express options. Each run() makes a Dialog that reports to the
 * object's dialogProc, which fills the controls on the init message and stores the input when OK
 * is clicked. The address and card dialogs stay open while a check refuses the input. Stored
 * values are selected in the combos by text prefix, so a list has to be filled before its value is
 * selected. The configuration may be null, and the lists built from it then stay empty.
 */
#include "app/AccountDialogs.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/PreferencesSheet.h"
#include "core/TextHelpers.h"
#include "core/Utf8.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/Clock.h"
#include "platform/LocalTime.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/FieldValidator.h"

namespace lh {

namespace {

bool valid(const char* rule, const std::string& value) {
    return FieldValidator::instance().validateField(rule, value);
}

std::vector<std::string> comboItems(const Dialog& dialog, int32_t id) {
    std::vector<std::string> items;
    for (int32_t i = 0; i < dialog.comboCount(id); ++i) items.push_back(dialog.comboText(id, i));
    return items;
}

// A negative index means that nothing is selected and gives empty text.
std::string selectedText(const Dialog& dialog, int32_t id) {
    const int32_t index = dialog.comboSelection(id);
    return index >= 0 ? dialog.comboText(id, index) : std::string();
}

// Selects the first item beginning with `value`; nothing changes when none does.
void selectPrefix(Dialog& dialog, int32_t id, const std::string& value) {
    const int32_t index = findPrefixIgnoringCase(comboItems(dialog, id), value);
    if (index >= 0) dialog.comboSelect(id, index);
}

}  // namespace

// Counts the characters of the text, cuts each item to that many and compares without regard to
// case. For "alas" the length is 4: "Alabama" is cut to "Alab" and fails, "Alaska" is cut to
// "Alas" and matches. The first match wins, so the order of the items matters when several share a
// prefix. Empty text matches the first item.
int32_t findPrefixIgnoringCase(const std::vector<std::string>& items, const std::string& text) {
    size_t length = 0;
    for (char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (equalsIgnoringCase(cutToCharacters(items[i], length), text))
            return static_cast<int32_t>(i);
    return -1;
}

// Addresses.

AddressDialog::AddressDialog(CustomerInfo& record, bool billing, const ApplicationConfig* config,
                             const ResourceLibrary& resources)
    : record_(record), billing_(billing), config_(config), resources_(resources) {}

int32_t AddressDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

// Runs at init with the record's state and again after each change of country. The old codes are
// cleared first, or those of the former country would stay in the list. The first code is selected
// before the prefix search, so it remains the choice when no code begins with the state.
void AddressDialog::fillStates(Dialog& dialog, const std::string& country,
                               const std::string& state) {
    dialog.comboClear(kState);
    if (config_) {
        std::vector<std::string> codes;
        std::string name = country;
        config_->listSubdivisionCodes(codes, name);
        for (const std::string& code : codes) dialog.comboAdd(kState, code);
    }
    dialog.comboSelect(kState, 0);
    selectPrefix(dialog, kState, state);
}

bool AddressDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kInit) {
        dialog.window()->setTitle(resources_.string(billing_ ? 304 : 301));
        dialog.setControlText(kHeader, resources_.string(billing_ ? 306 : 302));
        dialog.showControl(kPhone, billing_);
        dialog.showControl(kPhoneLabel, billing_);
        for (int32_t id : {kFirstName, kLastName, kAddress1, kAddress2, kCity, kPostalCode})
            dialog.setEditLimit(id, 64);
        dialog.setEditLimit(kPhone, 36);
        dialog.setControlText(kFirstName, record_.firstName());
        dialog.setControlText(kLastName, record_.lastName());
        dialog.setControlText(kAddress1, record_.address1());
        dialog.setControlText(kAddress2, record_.address2());
        dialog.setControlText(kCity, record_.city());
        dialog.setControlText(kPostalCode, record_.zip());
        dialog.setControlText(kPhone, record_.phone());
        std::vector<std::string> countries;
        if (config_) config_->listCountryNames(countries);
        for (const std::string& name : countries) dialog.comboAdd(kCountry, name);
        std::string country = record_.country();
        if (country.empty() && config_) country = config_->defaultCountryName();
        // The first country is the fallback, since selectPrefix changes nothing when the wanted
        // name is not in the list.
        dialog.comboSelect(kCountry, 0);
        if (!country.empty()) selectPrefix(dialog, kCountry, country);
        // The country is read back from the combo, not taken from the record, so that the states
        // belong to the country really shown.
        fillStates(dialog, selectedText(dialog, kCountry), record_.state());
        dialog.centerOverOwner();
        return true;
    }
    if (message.code != DialogMessage::kCommand) return false;
    if (message.control == kCountry && message.notification == DialogMessage::kSelChange) {
        // No state is passed on, because the record's state belongs to the country chosen before;
        // the new list starts at its first code.
        fillStates(dialog, selectedText(dialog, kCountry), {});
        return true;
    }
    if (message.control == Dialog::kOk && message.notification == DialogMessage::kClicked) {
        if (checkAndStore(dialog)) dialog.end(Dialog::kOk);
        return true;
    }
    return false;
}

// Checks the fields one after another and stops at the first that is refused, so the user gets one
// message at a time, with the focus on the field it is about. True only when every check passed,
// which is what lets dialogProc end the dialog.
bool AddressDialog::checkAndStore(Dialog& dialog) {
    auto refuse = [&](int32_t control) {
        // The message of each field has the field's number.
        showPreferencesMessage(dialog.window(), resources_, static_cast<uint32_t>(control));
        dialog.focusControl(control);
        return false;
    };
    const std::string first = dialog.controlText(kFirstName);
    if (!valid("NamePartData", first)) return refuse(kFirstName);
    record_.setFirstName(first);
    const std::string last = dialog.controlText(kLastName);
    if (!valid("NamePartData", last)) return refuse(kLastName);
    record_.setLastName(last);
    const std::string line1 = dialog.controlText(kAddress1);
    if (!valid("PostalLineData", line1)) return refuse(kAddress1);
    record_.setAddress1(line1);
    // The second address line has no rule and may be empty.
    record_.setAddress2(dialog.controlText(kAddress2));
    const std::string city = dialog.controlText(kCity);
    if (!valid("PostalLineData", city)) return refuse(kCity);
    record_.setCity(city);
    const std::string phone = dialog.controlText(kPhone);
    if (!valid("TelephoneNumberData", phone)) return refuse(kPhone);
    record_.setPhone(phone);
    const std::string country = selectedText(dialog, kCountry);
    // State and country are picked from lists, so no rule is applied to them; a list without a
    // selection gives empty text.
    record_.setState(selectedText(dialog, kState));
    record_.setCountry(country);
    const std::string zip = dialog.controlText(kPostalCode);
    // The rule for the postal code depends on the country's code, not its displayed name. Only
    // "US" takes the US rule; any other code, or a missing configuration, takes the Canadian one.
    const bool us = config_ && config_->countryCodeForName(country) == "US";
    if (!valid(us ? "PostalUSCodeData" : "PostalCanadianCodeData", zip)) return refuse(kPostalCode);
    record_.setZip(zip);
    return true;
}

// Payment card.

PaymentCardDialog::PaymentCardDialog(PaymentCard& card, CustomerInfo& billing,
                                     const ApplicationConfig* config, const Clock* clock,
                                     const ResourceLibrary& resources)
    : card_(card), billing_(billing), config_(config), clock_(clock), resources_(resources) {}

int32_t PaymentCardDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

void PaymentCardDialog::init(Dialog& dialog) {
    numberEdited_ = false;
    const int32_t emailLimit = config_ ? config_->senderEmailMaxLength() : 0;
    dialog.setEditLimit(kEmail, emailLimit);
    dialog.setEditLimit(kEmailAgain, emailLimit);
    dialog.setEditLimit(kNumber,
                        config_ ? static_cast<int32_t>(config_->maxCardNumberLength()) : 0);
    // The control gets only the masked number. The real one stays in the card, and check() goes
    // back to it unless the text was edited.
    dialog.setControlText(kNumber, maskCardNumber(card_.number()));

    const Clock& clock = clock_ ? *clock_ : Clock::system();
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count();
    const int thisYear = LocalTime::toLocal(now).year;
    // Ten years, beginning with the current one in local time: in 2030 the list runs from 2030 to
    // 2039.
    for (int year = thisYear; year < thisYear + 10; ++year)
        dialog.comboAdd(kYear, std::to_string(year));
    for (int month = 1; month <= 12; ++month) dialog.comboAdd(kMonth, formatTwoDigits(month));

    if (config_) {
        // Each type at its configured place, counted from 1.
        const ConfigArray& types = config_->cardTypes();
        std::vector<std::pair<int32_t, const ConfigElement*>> ordered;
        for (size_t i = 0; i < types.itemCount(); ++i)
            ordered.emplace_back(types.item(i)->integer("DisplayIndex"), types.item(i));
        // The sort is stable, so types with the same DisplayIndex keep the order they have in the
        // configuration.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string defaultName;
        for (const auto& [index, type] : ordered) {
            dialog.comboAdd(kType, type->text("DisplayName"));
            // Of several types marked as default, the first in display order is taken.
            if (type->boolean("IsDefaultEnabled") && defaultName.empty())
                defaultName = type->text("DisplayName");
        }
        if (!defaultName.empty()) selectPrefix(dialog, kType, defaultName);
        // Selected after the default, so the card's own type replaces it. When the code has no
        // name in the configuration, the default stays.
        if (!card_.typeCode().empty()) {
            const std::string name = config_->cardTypeName(card_.typeCode());
            if (!name.empty()) selectPrefix(dialog, kType, name);
        }
    }
    // The stored month has to be written like the items, with two digits: "01" finds the first
    // month, while "1" would match "10".
    if (!card_.expiryMonth().empty()) selectPrefix(dialog, kMonth, card_.expiryMonth());
    if (!card_.expiryYear().empty()) selectPrefix(dialog, kYear, card_.expiryYear());
    dialog.setControlText(kEmail, billing_.email());
    if (!billing_.email().empty()) dialog.setControlText(kEmailAgain, billing_.email());
    dialog.centerOverOwner();
}

// Shows the message first, then puts the focus on the control and selects its text, so that typing
// replaces the refused input.
void PaymentCardDialog::refuse(Dialog& dialog, uint32_t stringId, int32_t focus) {
    showPreferencesMessage(dialog.window(), resources_, stringId);
    dialog.focusControl(focus);
    dialog.selectAllText(focus);
}

// Works on a copy of the card, so card_ keeps its old values until the e-mail and card checks have
// both passed. The e-mail is checked first, and a failure there returns before the card is looked
// at.
bool PaymentCardDialog::check(Dialog& dialog) {
    PaymentCard card = card_;
    // An unedited control still holds the masked text, which must not be stored as the number.
    card.setNumber(numberEdited_ ? dialog.controlText(kNumber) : card_.number());
    card.setExpiryMonth(selectedText(dialog, kMonth));
    card.setExpiryYear(selectedText(dialog, kYear));
    card.setTypeName(selectedText(dialog, kType));
    // The code is derived from the chosen display name, the reverse of the lookup in init().
    card.setTypeCode(config_ ? config_->cardTypeCode(card.typeName()) : std::string());

    const std::string email = dialog.controlText(kEmail);
    // Both checks speak: a mistyped confirmation of a bad address hears of both.
    const bool differ = !equalsIgnoringCase(email, dialog.controlText(kEmailAgain));
    if (differ) refuse(dialog, kMismatchString, kEmailAgain);
    // Blanks around the address do not count for the rule, and an address that is empty or all
    // blanks skips it, so the e-mail may be left out.
    const std::string address(trimWhiteSpace(email));
    const bool bad = !address.empty() && !valid("EmailAddressData", address);
    // When both checks fail, the focus stays on the confirmation, where the first message put it.
    if (bad) refuse(dialog, kBadEmailString, differ ? kEmailAgain : kEmail);
    if (differ || bad) return false;
    billing_.setEmail(email);
    // An empty number is accepted without asking isValid(), so the dialog can be closed with OK
    // without entering a card.
    if (card.number().empty() || card.isValid()) {
        card_ = card;
        return true;
    }
    // Asked before the number is blamed: a card that is expired and also has a bad number is
    // reported as expired.
    if (card.isExpired())
        refuse(dialog, kExpiredString, kMonth);
    else
        refuse(dialog, kBadNumberString, kNumber);
    return false;
}

bool PaymentCardDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kInit) {
        init(dialog);
        return true;
    }
    if (message.code != DialogMessage::kCommand) return false;
    if (message.control == kNumber && message.notification == DialogMessage::kTextChanged) {
        // From here on check() reads the number from the control, even if the user types the old
        // one again.
        numberEdited_ = true;
        return true;
    }
    if (message.control == Dialog::kOk && message.notification == DialogMessage::kClicked) {
        if (check(dialog)) dialog.end(Dialog::kOk);
        return true;
    }
    return false;
}

// Express options.

ExpressOptionsDialog::ExpressOptionsDialog(ExpressOptions& options, const CustomerInfo& shipping,
                                           const ApplicationConfig* config)
    : options_(options), shipping_(shipping), config_(config) {}

int32_t ExpressOptionsDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

bool ExpressOptionsDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kInit) {
        // Both -1 and 1 show one set, and any other value shows two. OK then stores 1 or 2, so -1
        // becomes 1 once the dialog is confirmed.
        const bool two = options_.sets != -1 && options_.sets != 1;
        dialog.checkRadio(kOneSet, kTwoSets, two ? kTwoSets : kOneSet);
        dialog.setChecked(kPod, options_.pod);
        // Emptied on each init, because the combo's data are indexes into this list and have to
        // start again from 0.
        codes_.clear();
        if (config_) {
            const std::string country = config_->countryCodeForName(shipping_.country());
            // The ship methods offered depend on the shipping address: its state and country code
            // choose a group, and the group chooses the options. A null result leaves the combo
            // empty.
            const std::string group =
                config_->shipOptionGroupFor(shipping_.state(), country, "POSTAL");
            if (const ConfigArray* options = config_->shipOptionsFor(group, "POSTAL")) {
                for (size_t i = 0; i < options->itemCount(); ++i) {
                    const std::string code = options->item(i)->text("ShipMethodCode");
                    // Each item carries its index in codes_ as data, so the code is found on OK
                    // without relying on the position in the combo.
                    dialog.comboAdd(kShipMethod, config_->shipMethodName(code),
                                    static_cast<int64_t>(i));
                    codes_.push_back(code);
                }
            }
        }
        // The first method is the fallback; a stored ship code replaces it when its name is in the
        // list.
        dialog.comboSelect(kShipMethod, 0);
        if (!options_.shipCode.empty() && config_)
            selectPrefix(dialog, kShipMethod, config_->shipMethodName(options_.shipCode));
        dialog.centerOverOwner();
        return true;
    }
    if (message.code == DialogMessage::kCommand && message.control == Dialog::kOk &&
        message.notification == DialogMessage::kClicked) {
        options_.sets = dialog.isChecked(kOneSet) ? 1 : 2;
        options_.pod = dialog.isChecked(kPod);
        const int32_t index = dialog.comboSelection(kShipMethod);
        // Without a selection, or with data outside codes_, the stored ship code is kept as it
        // was.
        if (index >= 0) {
            const int64_t option = dialog.comboData(kShipMethod, index);
            if (option >= 0 && static_cast<size_t>(option) < codes_.size())
                options_.shipCode = codes_[static_cast<size_t>(option)];
        }
        dialog.end(Dialog::kOk);
        return true;
    }
    return false;
}

}  // namespace lh
