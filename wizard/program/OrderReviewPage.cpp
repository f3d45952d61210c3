/*
 * Shows the order's products, ship method, tax, totals and addresses, and refuses to go on while
 * an order to be shipped has no ship method. onActivate drives the page: it runs fillPrices on the
 * first showing or after a change of state, then fillAddresses, which records the states for the
 * next comparison. fillPrices and a change in the ship method list both lead to applyShipMethod,
 * which puts the choice into the controller's OrderPricing and shows the new figures. The amounts
 * live in that shared pricing object; the page keeps flags, a counter and the two states last
 * shown.
 */
#include "wizard/program/OrderReviewPage.h"

#include "ordering/CustomerInfo.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WizardSheet.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/soap/SOAPParamBool.h"
#include "wizard/OrderPricing.h"
#include "wizard/OrderTransaction.h"
#include "wizard/QueuedOrder.h"
#include "wizard/program/CheckoutFields.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/OrderTrayWindow.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {

using namespace checkout;

// fillPrices pairs these rows by index with its products table, so both must keep the same order:
// 4x6, 5x7, 8x10, photo CD. In the first row 973 is the name, 980 the unit price, 976 the quantity
// and 983 the amount.
const OrderReviewPage::Row OrderReviewPage::kRows[4] = {
    {973, 980, 976, 983}, {974, 981, 978, 985}, {975, 982, 979, 986}, {1004, 994, 998, 996}};

OrderReviewPage::OrderReviewPage(CheckoutSheet& owner)
    : CheckoutPage(owner, kDialogId, kWizBack | kWizNext, 1101) {}

// The receiver is a plain pointer to this page and must be cleared before the page goes. A page
// whose onInit never ran has registered nothing and leaves the receiver alone.
OrderReviewPage::~OrderReviewPage() {
    if (receiving_) controller().ui().setProgressReceiver(nullptr);
}

void OrderReviewPage::onInit(Dialog& dialog) {
    const WizardTextStyle style = wizardTextStyle(10);
    // wizardTextStyle answers a default style when there is no tray window or its font table is
    // gone. With a null font the controls keep the font they have.
    for (int32_t control : {kTotalLabel, kGrandTotal, kDiscountLine})
        if (!style.font.isNull()) dialog.setControlFont(control, style.font);
    dialog.setControlColors(kDiscountLine, kCheckoutOrange, kCheckoutWhite);
    // The page hears the transaction's connection reports until a run shows
    // its own progress window.
    controller().ui().setProgressReceiver(this);
    receiving_ = true;
}

void OrderReviewPage::onActivate(Dialog& dialog) {
    const std::string& shipState = controller().shippingInfo().state();
    const std::string& billState = controller().billingInfo().state();
    // The shown states are those fillAddresses stored on the previous activation, so this test
    // must come before that call. A ship state changed from OH to NY prices the order again; a new
    // street alone refreshes just the summaries.
    if (!filled_ || shipState != shownShipState_ || billState != shownBillState_) {
        fillPrices(dialog);
        // Set after fillPrices, which reads the flag to tell the first fill from a later one.
        filled_ = true;
    }
    fillAddresses(dialog);
}

// Rebuilds the list and selects the pricing's current option by its text. Without a match the
// first entry is selected, and the applyShipMethod call that ends fillPrices then takes that entry
// over as the choice.
void OrderReviewPage::fillShipMethods(Dialog& dialog) {
    OrderPricing& pricing = controller().pricing();
    dialog.comboClear(kShipMethod);
    for (const OrderPricing::ShipOptionEntry& option : pricing.shipOptions())
        dialog.comboAdd(kShipMethod, option.displayName);
    const OrderPricing::ShipOptionEntry* selected = pricing.selectedOption();
    const int32_t found = selected ? findComboText(dialog, kShipMethod, selected->displayName) : -1;
    dialog.comboSelect(kShipMethod, found >= 0 ? found : 0);
}

void OrderReviewPage::fillPrices(Dialog& dialog) {
    ++pricingCount_;
    OrderCompletionController& c = controller();
    OrderPricing& pricing = c.pricing();
    const ApplicationConfig& config = configOf(c);
    // The options depend on the shipping address and must be computed before fillShipMethods lists
    // them.
    pricing.computeShippingOptions(c.shippingInfo());
    fillShipMethods(dialog);

    struct Product {
        OrderPricing::Kind kind;
        bool present;
        std::string name;
    };
    const Product products[4] = {
        {OrderPricing::k4x6, config.product4x6() != nullptr, config.name4x6()},
        {OrderPricing::k5x7, config.product5x7() != nullptr, config.name5x7()},
        {OrderPricing::k8x10, config.product8x10() != nullptr, config.name8x10()},
        {OrderPricing::kPhotoCd, config.productPhotoCD() != nullptr, config.namePhotoCD()},
    };
    for (int i = 0; i < 4; ++i) {
        const Row& row = kRows[i];
        const Product& product = products[i];
        for (int32_t control : {row.name, row.unitPrice, row.quantity, row.amount})
            dialog.showControl(control, product.present);
        // A product the configuration lacks has its four controls hidden above and needs no
        // values.
        if (!product.present) continue;
        int32_t quantity = pricing.quantity(product.kind);
        // The photo CD's quantity comes from the order document's header, not from the pricing: 1
        // when the flag is set, else 0.
        if (product.kind == OrderPricing::kPhotoCd)
            quantity = c.order().document().header().pod().value() ? 1 : 0;
        dialog.setControlText(row.name, product.name);
        dialog.setControlText(row.unitPrice, wizardMoneyText(pricing.unitPrice(product.kind)));
        dialog.setControlText(row.quantity, std::to_string(quantity));
        dialog.setControlText(row.amount, wizardMoneyText(pricing.amount(product.kind)));
    }
    // filled_ is still false during the first fill, which therefore works with the amounts the
    // pricing already holds; later fills recompute them.
    if (filled_) pricing.computeAmounts();
    pricing.recomputeAdjustments(c.billingInfo(), c.shippingInfo());
    applyShipMethod(dialog);
}

// Takes the list's text as the user's choice and carries it through the pricing. The steps build
// on each other: the option is selected before its shipping is applied, and tax and adjustments
// are renewed before showTotals adds up and displays the result.
void OrderReviewPage::applyShipMethod(Dialog& dialog) {
    OrderCompletionController& c = controller();
    OrderPricing& pricing = c.pricing();
    const std::string chosen = comboCurrentText(dialog, kShipMethod);
    const auto& options = pricing.shipOptions();
    // Options are matched by display name, and the first of two equal names wins. A text that
    // matches none, such as that of an empty list, leaves the pricing's selection as it was.
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].displayName == chosen) {
            pricing.selectShipOption(static_cast<int>(i));
            break;
        }
    // The list is set from the pricing's selection, so that both agree even when the text matched
    // no option.
    if (const OrderPricing::ShipOptionEntry* selected = pricing.selectedOption())
        selectComboText(dialog, kShipMethod, selected->displayName);
    pricing.applySelectedShipping();
    pricing.computeTax(c.billingInfo(), c.shippingInfo());
    pricing.recomputeAdjustments(c.billingInfo(), c.shippingInfo());
    showTax(dialog);
    showTotals(dialog);
}

void OrderReviewPage::showTax(Dialog& dialog) {
    OrderPricing& pricing = controller().pricing();
    // The amount is shown again explicitly because an earlier call with a note may have hidden it.
    // The label stays visible in both cases.
    if (pricing.taxNote().empty()) {
        dialog.showControl(kTax, true);
        dialog.setControlText(kTax, pricing.taxText());
    } else {
        // The note replaces the amount; none of the page's controls shows it.
        dialog.showControl(kTax, false);
    }
    dialog.showControl(kTaxLabel, true);
}

void OrderReviewPage::showTotals(Dialog& dialog) {
    OrderPricing& pricing = controller().pricing();
    // Must come before the getters below, or the grand total would be that of the previous choice.
    pricing.computeTotals();
    dialog.setControlText(kShipping, wizardMoneyText(pricing.shipping()));
    dialog.setControlText(kGrandTotal, wizardMoneyText(pricing.grandTotal()));
    dialog.setControlText(kTotalBeforeTax,
                          wizardMoneyText((pricing.shipping() - pricing.shippingDiscount()) +
                                          (pricing.subtotal() - pricing.orderDiscount())));
    dialog.setControlText(kDiscounts,
                          wizardMoneyText(pricing.shippingDiscount() + pricing.orderDiscount()));
    dialog.setControlText(kDiscountLine,
                          fillText(wizardString(kDiscountLineString),
                                   {pricing.orderDiscountText(), pricing.shippingDiscountText()}));
}

void OrderReviewPage::fillAddresses(Dialog& dialog) {
    // The parts given, in order, each empty one left out with its separator:
    // no double blanks and no empty lines.
    auto joined = [](std::initializer_list<std::string> parts, const char* separator) {
        std::string text;
        for (const std::string& part : parts) {
            if (part.empty()) continue;
            if (!text.empty()) text += separator;
            text += part;
        }
        return text;
    };
    // Nested joins build the city line: Austin, TX and 78701 give "Austin, TX 78701", without the
    // state "Austin 78701", and with all three empty the line disappears. The phone is asked for
    // in the billing summary only.
    auto summary = [&joined](const CustomerInfo& who, bool phone) {
        return joined(
            {joined({who.firstName(), who.lastName()}, " "), who.address1(), who.address2(),
             joined({joined({who.city(), who.state()}, ", "), who.zip()}, " "),
             phone ? who.phone() : std::string(), who.country()},
            "\n");
    };
    const CustomerInfo& bill = controller().billingInfo();
    const CustomerInfo& ship = controller().shippingInfo();
    dialog.setControlText(kBillingSummary, summary(bill, true));
    dialog.setControlText(kShippingSummary, summary(ship, false));
    shownShipState_ = ship.state();
    shownBillState_ = bill.state();
}

void OrderReviewPage::onCommand(Dialog& dialog, int32_t control, int32_t notification) {
    if (control != kShipMethod || notification != DialogMessage::kSelChange) return;
    const OrderPricing::ShipOptionEntry* selected = controller().pricing().selectedOption();
    // Choosing the entry already in effect needs no new prices. Without a selected option the
    // choice is applied in any case.
    if (!selected || comboCurrentText(dialog, kShipMethod) != selected->displayName)
        applyShipMethod(dialog);
}

bool OrderReviewPage::onWizardNext(Sheet&) {
    OrderCompletionController& c = controller();
    // A disc written here ships nothing; any other order needs a ship method
    // for its address, or it could never be completed.
    if (c.order().orderType() != "CDBURN" && !c.pricing().selectedOption()) {
        owner().message(OrderCompletionController::kTextNoShipOption);
        return false;
    }
    return true;
}

// A wParam of zero means the connection is lost, any other value that it is back. Other messages
// are answered 0, for not handled, and the text is not used.
uint32_t OrderReviewPage::onProgress(uint32_t message, uint32_t wParam, const std::string*) {
    if (message != kMsgProgressFlag) return 0;
    onProgressFlag(wParam);
    return 1;
}

void OrderReviewPage::onProgressFlag(uint32_t flag) {
    if (flag != 0) {
        owner().message(kConnectionBackString, kConnectionCaption);
        return;
    }
    const std::string& fault = controller().order().transaction().lastFaultText();
    if (fault.empty())
        owner().message(kConnectionLostString);
    else
        owner().messageText(fault);
}

}  // namespace lh
