/*
 * Checks how an order's lines become quantities, a subtotal, shipping, discounts, tax and a grand
 * total. Most cases run on the small configuration from PricingConfigKit.h, changed through the
 * fixture before it is loaded; the last two parse the built-in configuration instead. The calls
 * build on one another in the order resetPricing, computeAmounts, computeShippingOptions,
 * recomputeAdjustments, so that shipping can use the order's weight and tax can use the subtotal
 * and the shipping charge. The usage list is filled by the merge and later holds the amount
 * applied per discount code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PricingConfigKit.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/PriceInfo.h"
#include "resources/ResourceLibrary.h"
#include "shared/soap/SOAPParamBool.h"
#include "wizard/OrderPricing.h"

namespace lh {
namespace {

using namespace test;
using Lines = std::vector<std::pair<std::string, std::string>>;

// Holds what one pricing run is built from. Members are destroyed in reverse order, so pricing
// goes before the configuration, the document and the usage list handed to its constructor. Tests
// that need several independent runs build these objects locally instead.
class Pricing : public ::testing::Test {
protected:
    // Loads the fixture, merges its discounts into a fresh usage list and
    // prices the document's quantities.
    OrderPricing& price() {
        // The XML is built at this moment, so changes to fixture count if they are made before
        // price(); a later change needs another call.
        fixture.load(config);
        usage.mergeAppDiscounts(config);
        // A second call replaces the pricing object, and a reference returned earlier then
        // dangles. Config, document and usage stay the same objects, so quantities edited in the
        // document between two calls are priced by the second.
        pricing = std::make_unique<OrderPricing>(config, document, usage);
        pricing->resetPricing();
        pricing->computeAmounts();
        return *pricing;
    }
    // Uses one address for both billing and shipping, so the configured tax source makes no
    // difference here. The adjustments come last because the total and the tax take in the
    // shipping charge chosen just before.
    OrderPricing& priceFor(const CustomerInfo& shipping) {
        price();
        pricing->computeShippingOptions(shipping);
        pricing->recomputeAdjustments(shipping, shipping);
        return *pricing;
    }
    // Gives the options in list order as code=amount with four decimals, for example FIRST=1.9900,
    // so one comparison covers which options are offered, their order and their prices. It reads
    // pricing, so price() has to run first.
    std::vector<std::string> offered() const {
        std::vector<std::string> out;
        for (const auto& o : pricing->shipOptions())
            out.push_back(o.shipMethodCode + "=" + money(o.amount));
        return out;
    }

    PricingConfig fixture;
    ApplicationConfig config;
    OrderDefinition document;
    DiscountUsageList usage;
    std::unique_ptr<OrderPricing> pricing;
};

TEST_F(Pricing, QuantitiesPricesAndAmountsFollowTheSkuLines) {
    // Quantities are summed by resource id over the photos. Id 2 has 3 on the first photo and the
    // non-numeric abc on the second, which adds nothing, so 3 remain. Id 42 is not among the
    // fixture's products, and its 7 pieces appear in none of the figures below.
    addSkuAsset(document, {{"2", "3"}, {"3", "2"}, {"42", "7"}});
    addSkuAsset(document, {{"2", "abc"}, {"5", "1"}, {"9", "1"}, {"10", "4"}});
    // The CD is ordered through this flag on the order header and not through a line with its id
    // 7; that gives quantity 1, the price 6.99 and the weight 4 below.
    document.header().pod().setValue(true);
    OrderPricing& p = price();

    struct Case {
        OrderPricing::Kind kind;
        int32_t quantity;
        double price, amount;
    };
    // Products 9 and 10 cost nothing but are still counted: 1 and 4 pieces with amounts of 0.
    const Case cases[] = {
        {OrderPricing::k4x6, 3, 0.29, 0.87},    {OrderPricing::k5x7, 2, 0.99, 1.98},
        {OrderPricing::k8x10, 1, 3.99, 3.99},   {OrderPricing::kPhotoCd, 1, 6.99, 6.99},
        {OrderPricing::kWebAlbum, 1, 0.0, 0.0}, {OrderPricing::kEmail, 4, 0.0, 0.0}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.quantity(c.kind), c.quantity) << c.kind;
        // Read through the four-decimal text: exactly the catalogue's decimal.
        EXPECT_EQ(p.unitPrice(c.kind), c.price) << c.kind;
        EXPECT_NEAR(p.amount(c.kind), c.amount, 1e-12) << c.kind;
    }
    // The sum is 13.83. It is compared with a tolerance because binary doubles do not hold these
    // decimals exactly.
    EXPECT_NEAR(p.subtotal(), 0.87 + 1.98 + 3.99 + 6.99, 1e-9);
    // 1.5 + 2 + 2 + 4 = 9.5; the web album and the e-mail pieces weigh 0 in the fixture.
    EXPECT_DOUBLE_EQ(p.totalWeight(), 3 * 0.5 + 2 * 1.0 + 1 * 2.0 + 4.0);
}

TEST_F(Pricing, TheFirstOrderedKindChoosesTheDeliveryType) {
    // No 4x6 prints: the 5x7 product's delivery type decides.
    fixture.product("3").delivery = "ELECTRONIC";
    fixture.product("3").weight = 0;  // online delivery offers weight 0 only
    // The line for id 2 exists with quantity 0, so a kind is passed over for its quantity and not
    // just for a missing line.
    addSkuAsset(document, {{"2", "0"}, {"3", "2"}});
    priceFor(address("WA", "United States"));
    EXPECT_EQ(offered(), std::vector<std::string>{"INTERNET=0.0000"});

    // One 4x6 print now comes first and its type is POSTAL, so the order goes by mail although the
    // 5x7 product is still electronic. The weight is 1 x 0.5 + 2 x 0 = 0.5, inside FIRST's range
    // of 0 to 100.
    document.assetAt(0)->skuArray().skuAt(0)->setQuantity(1);
    priceFor(address("WA", "United States"));
    EXPECT_EQ(offered(), std::vector<std::string>{"FIRST=1.9900"});
}

TEST_F(Pricing, ShipOptionsFollowTheWeightRules) {
    // Four 4x6 prints of 0.5 oz: W = 2 exactly.
    fixture.domesticOptions =
        PricingConfig::shipOption("ONMIN", 2, 5, {{0, 1.0}, {2, 2.5}, {3, 9.0}}) +
        PricingConfig::shipOption("ONMAX", 1, 2, {{1, 3.0}}) +
        PricingConfig::shipOption("NORANGE", 0, 9, {{2.5, 4.0}}) +
        PricingConfig::shipOption("TOOLIGHT", 2.5, 9, {{0, 5.0}}) +
        PricingConfig::shipOption("TOOHEAVY", 0, 1.5, {{0, 6.0}});
    // TOOLIGHT needs at least 2.5 and TOOHEAVY takes at most 1.5, so a weight of 2 rules both out
    // whatever their ranges say. For ONMIN the thresholds 0 and 2 apply and 3 does not, which
    // gives 2.50.
    addSkuAsset(document, {{"2", "4"}});
    OrderPricing& p = priceFor(address("WA", "United States"));
    // On MinWeight and on MaxWeight offered; a threshold equal to W applies and
    // the last applying range wins; no range applying leaves 0.
    EXPECT_EQ(offered(),
              (std::vector<std::string>{"ONMIN=2.5000", "ONMAX=3.0000", "NORANGE=0.0000"}));
    // No code was asked for yet, so the first offered option is selected and its code becomes the
    // wanted one.
    EXPECT_EQ(p.selectedIndex(), 0);
    EXPECT_DOUBLE_EQ(p.shipping(), 2.5);
    EXPECT_EQ(p.wantedShipCode(), "ONMIN");

    // The new code takes effect through computeShippingOptions, which looks it up among the
    // offered options and moves the charge from 2.50 to 3.00.
    p.setWantedShipCode("ONMAX");
    p.computeShippingOptions(address("WA", "United States"));
    EXPECT_EQ(p.selectedOption()->shipMethodCode, "ONMAX");
    EXPECT_DOUBLE_EQ(p.shipping(), 3.0);
    // The fallback also rewrites the stored code: GONE is replaced by ONMIN, so selection and
    // wanted code agree afterwards.
    p.setWantedShipCode("GONE");
    p.computeShippingOptions(address("WA", "United States"));
    EXPECT_EQ(p.selectedIndex(), 0) << "an unknown wanted code takes the first";
    EXPECT_EQ(p.wantedShipCode(), "ONMIN");
}

// Mexico is a supported country in the fixture but belongs to no shipping area. The outcome is an
// empty list, a null selected option and a charge of 0, so callers have to test selectedOption()
// before using it.
TEST_F(Pricing, AnAddressWithoutShipOptionsSelectsNothing) {
    addSkuAsset(document, {{"2", "4"}});
    OrderPricing& p = priceFor(address("", "Mexico"));
    EXPECT_TRUE(p.shipOptions().empty());
    EXPECT_EQ(p.selectedOption(), nullptr);
    EXPECT_EQ(p.shipping(), 0.0);
}

TEST_F(Pricing, OrderDiscountsAreCutToTheRoomLeft) {
    // 23 prints at 1.00: subtotal 23.
    fixture.product("2").price = 1.0;
    // The list order matters, because an earlier order discount leaves less room for the next. A
    // rule applies where the subtotal lies between its thresholds, which 23 does not for OUTSIDE
    // with 50 to 100. An increment of 0 takes the amount once: SHIP gives its 0.50 a single time.
    fixture.discounts =
        PricingConfig::discount("STEP5", "ORDER", PricingConfig::priceRule(0, 100, 5, 1.0)) +
        PricingConfig::discount("BIG", "ORDER", PricingConfig::priceRule(0, 100, 0, 100.0)) +
        PricingConfig::discount("MORE", "ORDER", PricingConfig::priceRule(0, 100, 0, 2.0)) +
        PricingConfig::discount("OUTSIDE", "ORDER", PricingConfig::priceRule(50, 100, 0, 7.0)) +
        PricingConfig::discount("SHIP", "SHIPPING", PricingConfig::priceRule(0, 100, 0, 0.5)) +
        PricingConfig::discount("ITEM", "PRODUCT", PricingConfig::priceRule(0, 100, 0, 3.0));
    addSkuAsset(document, {{"2", "23"}});
    OrderPricing& p = priceFor(address("WA", "United States"));

    struct Case {
        const char* code;
        double amount;
    };
    // STEP5: Increment 5 into 23 goes 4 times, 4.00. BIG is cut to the 19.00
    // left; MORE then finds no room and applies nothing.
    const Case cases[] = {{"STEP5", 4.0},   {"BIG", 19.0}, {"MORE", 0.0},
                          {"OUTSIDE", 0.0}, {"SHIP", 0.5}, {"ITEM", 0.0}};
    // ITEM applies to PRODUCT, and its 3.00 goes into neither the order nor the shipping discount,
    // so its entry stays at 0. The result of find() is dereferenced directly, which relies on
    // price() having merged these codes into usage.
    for (const Case& c : cases) EXPECT_NEAR(usage.find(c.code)->amount, c.amount, 1e-9) << c.code;
    // 4.00 + 19.00 = 23.00: together the order discounts reach the subtotal and stop there.
    EXPECT_NEAR(p.orderDiscount(), 23.0, 1e-9);
    EXPECT_NEAR(p.shippingDiscount(), 0.5, 1e-9);
    // 23 - 23 leaves nothing for the goods, so the total is the shipping charge of 1.99 less 0.50,
    // which is 1.49.
    EXPECT_NEAR(p.total(), 1.99 - 0.5, 1e-6);
    EXPECT_EQ(p.orderDiscountText(), "$23.00");
    EXPECT_EQ(p.shippingDiscountText(), "$0.50");

    // Computing again gives the same result and counts no use.
    p.recomputeAdjustments(address("WA", "United States"), address("WA", "United States"));
    p.recomputeAdjustments(address("WA", "United States"), address("WA", "United States"));
    EXPECT_NEAR(p.shippingDiscount(), 0.5, 1e-9);
    EXPECT_NEAR(p.orderDiscount(), 23.0, 1e-9);
    for (const DiscountUsage& entry : usage.entries())
        EXPECT_EQ(entry.usageCount, "0") << entry.code;
}

// With no discount configured, the texts show the word No in place of $0.00.
TEST_F(Pricing, NoDiscountReadsNo) {
    addSkuAsset(document, {{"2", "2"}});
    OrderPricing& p = priceFor(address("WA", "United States"));
    EXPECT_EQ(p.orderDiscountText(), "No");
    EXPECT_EQ(p.shippingDiscountText(), "No");
}

TEST_F(Pricing, TaxFollowsTheAddressCountryAndSubdivision) {
    // Oregon has its own entry with rate 0 and a note, while New York has none and falls back to
    // the entry for US. Canada is taxed at country level.
    const std::string countries =
        PricingConfig::taxCountry("CA", 0.05, "GST") +
        PricingConfig::taxCountry(
            "US", 0.0, "Sales tax",
            PricingConfig::taxSubdivision("WA", 0.10, "WA tax") +
                PricingConfig::taxSubdivision("OR", 0.0, "No sales tax in Oregon"));
    // source names the address that decides the tax: SHIPTO takes the shipping address, BILL and
    // CUST take the billing one. In the second row Oregon therefore decides although the order
    // ships to Washington, and in the third row it is the other way round. The taxed sum is
    // subtotal plus shipping, so Canada pays 0.05 x (10 + 9.99) = 0.9995.
    struct Case {
        const char* source;
        std::string billingState, billingCountry, shippingState, shippingCountry;
        double tax;
        std::string note;
    };
    // Subtotal 10 x 1.00 = 10, shipping 1.99 (the fixture's single option).
    const Case cases[] = {
        {"SHIPTO", "OR", "United States", "WA", "United States", 0.10 * 11.99, ""},
        {"BILL", "OR", "United States", "WA", "United States", 0, "No sales tax in Oregon"},
        {"CUST", "WA", "United States", "OR", "United States", 0.10 * 11.99, ""},
        {"SHIPTO", "", "", "NY", "United States", 0, "Sales tax"},
        {"SHIPTO", "", "", "ON", "Canada", 0.05 * (10 + 9.99), ""},
        {"SHIPTO", "", "", "", "Mexico", 0, "No tax"},
    };
    for (const Case& c : cases) {
        // Works on a copy, so the price and tax changes of one row do not reach the fixture or the
        // next row.
        PricingConfig local = fixture;
        local.product("2").price = 1.0;
        local.setTaxes(c.source, countries);
        ApplicationConfig localConfig;
        local.load(localConfig);
        OrderDefinition doc;
        addSkuAsset(doc, {{"2", "10"}});
        DiscountUsageList none;
        OrderPricing p(localConfig, doc, none);
        p.resetPricing();
        p.computeAmounts();
        CustomerInfo billing = address(c.billingState, c.billingCountry);
        CustomerInfo shipping = address(c.shippingState, c.shippingCountry);
        p.computeShippingOptions(shipping);
        p.recomputeAdjustments(billing, shipping);
        EXPECT_NEAR(p.tax(), c.tax, 1e-6) << c.source << " " << c.shippingState;
        // The note is empty when tax is charged. Without a matching tax country, as for Mexico, it
        // is the default message No tax.
        EXPECT_EQ(p.taxNote(), c.note) << c.source << " " << c.shippingState;
        EXPECT_NEAR(p.grandTotal(), p.total() + p.tax(), 1e-12);
        EXPECT_EQ(p.taxText(), c.tax > 0 ? wizardMoneyText(p.tax()) : c.note);
    }
}

TEST_F(Pricing, TinyTaxesAndPointOfSaleRates) {
    struct Case {
        double price;
        double rate;
        bool pointOfSale;
        double tax;
    };
    // In the last row, multiplying would give 1.25 x 2.00 = 2.50, so a tax of 1.25 shows that the
    // rate is taken as a sum of money.
    const Case cases[] = {
        {0.004, 0.5, false, 0.0},  // subtotal below 0.01: no tax at all
        {1.0, 0.002, false, 0.0},  // 0.002 x 2.00 (no shipping) = 0.004: below 0.01
        {1.0, 0.25, false, 0.5},   // the rate over subtotal and shipping
        {1.0, 1.25, true, 1.25},   // the point-of-sale rate is the tax itself
    };
    for (const Case& c : cases) {
        PricingConfig local = fixture;
        local.product("2").price = c.price;
        // Weight 0 and a free option keep shipping at 0, so the taxed sum is price times quantity
        // alone.
        local.product("2").weight = 0;
        local.domesticOptions = PricingConfig::shipOption("FREE", 0, 100, {{0, 0.0}});
        // The same rate goes into the US entry and the point-of-sale field, so the flag alone
        // decides how it is used.
        local.setTaxes("SHIPTO", PricingConfig::taxCountry("US", c.rate, "US tax"), c.pointOfSale,
                       c.rate);
        ApplicationConfig localConfig;
        local.load(localConfig);
        OrderDefinition doc;
        // One print at 0.004 keeps the subtotal under 0.01. The kit writes four decimals, so the
        // price arrives as 0.0040 and is not rounded away.
        addSkuAsset(doc, {{"2", c.price < 0.01 ? "1" : "2"}});
        DiscountUsageList none;
        OrderPricing p(localConfig, doc, none);
        p.resetPricing();
        p.computeAmounts();
        p.computeShippingOptions(address("WA", "United States"));
        p.recomputeAdjustments(address("WA", "United States"), address("WA", "United States"));
        EXPECT_NEAR(p.tax(), c.tax, 1e-6) << c.price << " " << c.rate;
    }
}

TEST(WizardMoneyText, RoundsToCentsWithTheFormatString) {
    struct Case {
        double amount;
        const char* digits;
    };
    // Negative amounts show as 0.00, and thousands get no separator.
    const Case cases[] = {{-3, "0.00"},  {0, "0.00"},     {0.0009, "0.00"},     {0.05, "0.05"},
                          {0.5, "0.50"}, {12.5, "12.50"}, {1234.567, "1234.57"}};
    for (const Case& c : cases) {
        EXPECT_EQ(wizardMoneyDigits(c.amount), c.digits) << c.amount;
        EXPECT_EQ(wizardMoneyText(c.amount), std::string("$") + c.digits) << c.amount;
    }
}

TEST_F(Pricing, AWorkedOrderCheckedByHand) {
    // The built-in configuration, as the service delivers it.
    ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
    // Forty photos with one print apiece, so the quantity of 40 comes from adding up the lines of
    // separate photos.
    for (int i = 0; i < 40; ++i) addSkuAsset(document, {{"2", "1"}});
    addSkuAsset(document, {{"3", "2"}, {"5", "1"}});
    // Built here and not through price(), which would load the fixture over the configuration just
    // parsed.
    OrderPricing p(config, document, usage);
    p.resetPricing();
    p.computeAmounts();
    const CustomerInfo home = address("WA", "United States");
    p.computeShippingOptions(home);
    p.recomputeAdjustments(home, home);
    // 40 x 0.29 + 2 x 0.99 + 3.99 = 17.57; 40 x 0.1 + 2 x 0.2 + 0.4 = 4.8 oz:
    // first-class mail, 1.99; Washington's 6.5 % over 19.56.
    EXPECT_NEAR(p.subtotal(), 17.57, 1e-9);
    EXPECT_NEAR(p.totalWeight(), 4.8, 1e-9);
    // Stops the test before selectedOption() is dereferenced, since that is null when nothing is
    // offered.
    ASSERT_EQ(p.shipOptions().size(), 2u);
    EXPECT_EQ(p.selectedOption()->displayName, "First-Class Mail");
    EXPECT_NEAR(p.shipping(), 1.99, 1e-6);
    EXPECT_NEAR(p.total(), 19.56, 1e-6);
    EXPECT_NEAR(p.tax(), 1.2714, 1e-6);
    // 19.56 + 1.2714 = 20.8314; the amounts keep their fractions of a cent and the texts round
    // them.
    EXPECT_EQ(wizardMoneyText(p.grandTotal()), "$20.83");
    EXPECT_EQ(p.taxText(), "$1.27");
}

// What the price windows list for shipping is what an order is charged: for
// the built-in configuration, every option the pricing offers a one-photo
// order and a heavy one, at every address it ships to, is a row of the
// overview with the same name and price, and a light order is offered every row.
TEST_F(Pricing, ThePriceWindowsShippingRowsAreWhatOrdersPay) {
    ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
    for (const auto& [state, country] :
         {std::pair{"WA", "United States"}, std::pair{"HI", "United States"},
          std::pair{"ON", "Canada"}}) {
        const CustomerInfo home = address(state, country);
        // The rows depend on the configuration and the address, not on an order, so one list
        // serves both print counts.
        const std::vector<PriceInfo::ShipRow> rows = PriceInfo::postalShipRows(config, home);
        ASSERT_FALSE(rows.empty()) << state;
        for (int prints : {1, 300}) {
            SCOPED_TRACE(std::string(state) + ", " + std::to_string(prints) + " prints");
            OrderDefinition order;
            addSkuAsset(order, {{"2", std::to_string(prints)}});
            OrderPricing p(config, order, usage);
            p.resetPricing();
            p.computeAmounts();
            p.computeShippingOptions(home);
            ASSERT_FALSE(p.shipOptions().empty());
            for (const OrderPricing::ShipOptionEntry& option : p.shipOptions()) {
                // Rows are matched by display name. Reaching end() means that an order is offered
                // something the price windows do not list, and the assertion below then stops
                // before row is dereferenced.
                const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
                    return r.name == option.displayName;
                });
                ASSERT_NE(row, rows.end()) << option.displayName;
                EXPECT_TRUE(row->hasPrice) << option.displayName;
                // Prices are compared as cent texts, the way they are shown, so tiny differences
                // between the doubles do not count.
                EXPECT_EQ(wizardMoneyDigits(row->amount), wizardMoneyDigits(option.amount))
                    << option.displayName;
                EXPECT_GT(option.amount, 0) << option.displayName << " ships free";
            }
            // A heavier order may lose options to their maximum weight, so the full count is asked
            // of the one-print order alone.
            if (prints == 1) {
                EXPECT_EQ(p.shipOptions().size(), rows.size());
            }
        }
    }
}

}  // namespace
}  // namespace lh
