// The CreateOrder content of a checked-out order, read in the request text
// the transaction would send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OrderFileKit.h"
#include "PricingConfigKit.h"
#include "core/Base64.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/PaymentCard.h"
#include "resources/ResourceLibrary.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/order/AssetMeta.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamTrimmedString.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"
#include "testsupport/TextCount.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/CreateOrderContent.h"
#include "wizard/OrderPricing.h"
#include "wizard/QueuedOrder.h"

namespace lh {
namespace {

using namespace test;

// The first element named `name` (with its prefix) and everything in it;
// elements with members are written with a blank after their name.
std::string element(const std::string& text, const std::string& name, size_t from = 0) {
    // The blank after the name keeps a longer name from matching: "<m:Order " does not find
    // "<m:OrderAsset ". An element that is not there comes back as a marker text, so a failure
    // message shows which one was missing.
    const size_t start = text.find("<" + name + " ", from);
    if (start == std::string::npos) return "<missing " + name + ">";
    const size_t end = text.find("</" + name + ">", start);
    if (end == std::string::npos) return text.substr(start, text.find('>', start) + 1 - start);
    return text.substr(start, end + name.size() + 3 - start);
}

// Holds one order and all that CreateOrderContent reads with it. A test sets the order's type and
// addresses, adds photos with photo() and then calls build(), which prices the order, fills the
// request and returns its XML text for the checks to search. Photos have to be added before
// build(), since the amounts are worked out from the order's document there.
class Content : public ::testing::Test {
protected:
    void SetUp() override {
        // The pricing member is built before the configuration is parsed here, so it is used only
        // from build() on.
        ASSERT_TRUE(config.parse(ResourceLibrary::instance().appConfig()));
        properties.loadFromResource();
        order->document().header().setOrderType("UPLOAD");
        billing = address("WA", "United States");
        billing.setEmail("ann@example.com");
        billing.setPhone("360-555-0101");
        shipping = address("OR", "United States");
        // Both records come from the same helper, so another state and first name tell the
        // recipient from the customer in the text.
        shipping.setFirstName("Bo");
        card.setTypeCode("VISA");
        card.setNumber("4111111111111111");
        card.setExpiryMonth("07");
        card.setExpiryYear("2029");
        card.setNameOnCard("Ann Lee");
    }
    // A photo file and its document asset with (sku, quantity) lines.
    OrderAsset& photo(int id, const std::vector<std::pair<std::string, std::string>>& lines,
                      const char* longSide = "1600", const char* shortSide = "1200") {
        const std::string path = folder.file("IMG_" + std::to_string(id) + ".JPG");
        // Each photo gets its own size, 1000 + id bytes, so photo 1 is sent with a file size of
        // 1001.
        writeFile(path, std::string(1000 + id, char('a' + id)));
        OrderAsset& asset = addSkuAsset(order->document(), lines);
        asset.setImageFile(path);
        asset.clientId().setValue(id);
        asset.displayIndex().setValue(id);
        asset.setAttribute("imageDimensionLong", longSide, false);
        asset.setAttribute("imageDimensionShort", shortSide, false);
        asset.setAttribute("Rotation", "90", false);
        return asset;
    }
    // Prices the order for the shipping address and builds the whole content.
    std::string build() {
        // Amounts come first, then the shipping options for the address, then the adjustments. The
        // summary and the payment show these figures, so pricing is finished before the content is
        // filled.
        pricing.resetPricing();
        pricing.computeAmounts();
        pricing.computeShippingOptions(shipping);
        pricing.recomputeAdjustments(billing, shipping);
        order->transaction().prepareOrder(properties, &config);
        CreateOrderContent content(inputs());
        content.addSupplementalData(properties);
        content.fillPayment();
        content.fillCustomer();
        content.fillRecipients();
        content.fillSummary();
        // Called for every order, after the card payment and the summary are in place: a total of
        // 7.43 keeps the card, a total of 0.00 gives a payment without it.
        content.payWithoutCard();
        content.addAssetsAndDiscounts();
        return text();
    }
    CreateOrderContent::Inputs inputs() {
        // The pointers lead to members of the fixture, which has to outlive the content. The flag
        // is copied, so a change to it counts only if made before this call.
        CreateOrderContent::Inputs in;
        in.config = &config;
        in.order = order.get();
        in.pricing = &pricing;
        in.discounts = &usage;
        in.billing = &billing;
        in.shipping = &shipping;
        in.card = &card;
        in.recipientSameAsCustomer = sameAsCustomer;
        return in;
    }
    std::string text() {
        std::string out;
        order->transaction().request(OrderMethod::CreateOrder).toXml(out, NameModeMember);
        return out;
    }

    ApplicationConfig config;
    ApplicationProperties properties;
    TempDir folder;
    RefPtr<QueuedOrder> order = makeRef<QueuedOrder>(testOrderSetup());
    DiscountUsageList usage;
    // Takes the configuration, the order's document and the usage list, so these are declared, and
    // thus built, before it.
    OrderPricing pricing{config, order->document(), usage};
    CustomerInfo billing, shipping;
    PaymentCard card;
    // Stays false in the tests here, so a recipient marked as the customer is so because of the
    // order's type or its email address.
    bool sameAsCustomer = false;
};

TEST_F(Content, AssetsItemsAndSummaryOfAnUploadOrder) {
    // Photo 1 names its sides the other way round, 1200 as long and 1600 as short; the request has
    // to give the larger as long and say PORT. Photo 2 has a global id, photo 3 no lines, and
    // photo 4 a sku, 77, without a product.
    photo(1, {{"2", "2"}}, "1200", "1600").hasInstantFix().setValue(true);
    photo(2, {{"2", "3"}}).globalAssetId().setValue("G-2");
    photo(3, {});
    photo(4, {{"5", "1"}, {"77", "4"}}, "3000", "2000");
    const std::string sent = build();

    // One OrderAsset per photo with sku lines.
    EXPECT_EQ(test::occurrences(sent, "<m:OrderAsset "), 3u) << sent;
    const std::string first = element(sent, "m:OrderAsset");
    EXPECT_NE(first.find("ClientAssetID=\"1\""), std::string::npos) << first;
    EXPECT_NE(first.find("ImageDimensionLong=\"1600\""), std::string::npos) << first;
    EXPECT_NE(first.find("ImageDimensionShort=\"1200\""), std::string::npos) << first;
    EXPECT_NE(first.find("Orientation=\"PORT\""), std::string::npos) << first;
    EXPECT_NE(first.find("Rotation=\"90\""), std::string::npos) << first;
    EXPECT_NE(first.find("ClientFileName=\"1.jpg\""), std::string::npos) << first;
    EXPECT_NE(first.find("ClientFileSize=\"1001\""), std::string::npos) << first;
    EXPECT_NE(first.find("<m:PropertyName>InstantFix</m:PropertyName>"), std::string::npos);
    EXPECT_NE(first.find("<m:PropertyValue>K7V1-ALL</m:PropertyValue>"), std::string::npos);
    // Photo 1 has no global id, so it is sent with its file's name and size; photo 2 below has one
    // and goes without an upload file.
    EXPECT_EQ(first.find("GlobalAssetID"), std::string::npos) << first;

    // Starting one character into the first element makes the search pass it and stop at the next.
    const std::string second = element(sent, "m:OrderAsset", sent.find(first) + 1);
    EXPECT_NE(second.find("<m:GlobalAssetID>G-2</m:GlobalAssetID>"), std::string::npos) << second;
    EXPECT_EQ(second.find("UploadFile"), std::string::npos) << second;
    EXPECT_NE(second.find("<m:PropertyValue>NONE</m:PropertyValue>"), std::string::npos);
    const size_t fourth = sent.find("ClientAssetID=\"4\"");
    ASSERT_NE(fourth, std::string::npos);
    // Searched from photo 4 on, since photo 2 before it has its sides in the same order and could
    // answer instead.
    EXPECT_NE(sent.find("Orientation=\"LAND\"", fourth), std::string::npos);

    // Both 4x6 photos share one item, its amount the sum of their lines; the
    // line without a catalogue product is skipped.
    EXPECT_EQ(test::occurrences(sent, "<m:SKU>"), 2u);
    const std::string prints = element(sent, "m:Item");
    EXPECT_NE(prints.find("<m:SKU>LH-P46</m:SKU>"), std::string::npos) << prints;
    // Photo 1 has two prints and photo 2 three: 5 x 0.29 = 1.45.
    EXPECT_NE(prints.find("<m:ItemTotalAmount>1.45</m:ItemTotalAmount>"), std::string::npos)
        << prints;
    EXPECT_EQ(test::occurrences(prints, "<m:ItemAsset "), 2u) << prints;
    EXPECT_EQ(test::occurrences(prints, "<m:ItemContent "), 1u) << "one content holds both";
    EXPECT_NE(prints.find("<m:ItemContentQuantity>2</m:ItemContentQuantity>"), std::string::npos);
    EXPECT_NE(sent.find("<m:SKU>LH-P810</m:SKU>"), std::string::npos);

    // 5 x 0.29 + 3.99 = 5.44; 7 x 0.1 + 0.4 = 1.1 oz by first-class mail,
    // 1.99; no tax in Oregon.
    const std::string summary = element(sent, "m:OrderSummary");
    EXPECT_NE(summary.find("<m:SubtotalAmount>5.44</m:SubtotalAmount>"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("<m:ShippingTotalAmount>1.99</m:ShippingTotalAmount>"),
              std::string::npos);
    EXPECT_NE(summary.find("<m:TotalAmount>7.43</m:TotalAmount>"), std::string::npos);
    EXPECT_NE(summary.find("<m:GrandTotalAmount>7.43</m:GrandTotalAmount>"), std::string::npos);

    // Customer from the billing record, recipient from the shipping record.
    const std::string customer = element(sent, "m:Customer");
    EXPECT_NE(customer.find("<m:Subdivision>WA</m:Subdivision>"), std::string::npos) << customer;
    EXPECT_NE(customer.find("<m:TelephoneNumber>360-555-0101</m:TelephoneNumber>"),
              std::string::npos);
    const std::string recipient = element(sent, "m:Recipient");
    EXPECT_NE(recipient.find("<m:FirstName>Bo</m:FirstName>"), std::string::npos) << recipient;
    EXPECT_NE(recipient.find("<m:IsRecipientSameAsCustomer>false"), std::string::npos);
    EXPECT_EQ(recipient.find("EmailAddress"), std::string::npos) << recipient;
    EXPECT_NE(sent.find("<m:ShipMethodCode>FIRST</m:ShipMethodCode>"), std::string::npos);

    // The card: number only in scrambled bytes, the payment amount the grand total.
    const std::string payment = element(sent, "m:Payment");
    EXPECT_NE(payment.find("<m:PaymentMethod>CRED</m:PaymentMethod>"), std::string::npos)
        << payment;
    EXPECT_NE(payment.find("<m:Amount>7.43</m:Amount>"), std::string::npos);
    EXPECT_EQ(sent.find("4111111111111111"), std::string::npos);
    const std::string number = element(payment, "m:EncryptedCreditCardNumber");
    const size_t open = number.find('>') + 1;
    std::string bytes = base64Decode(number.substr(open, number.find('<', open) - open));
    // Scrambling the decoded bytes once more, with a fresh scrambler, gives the number back, so
    // one call serves both directions.
    StreamScrambler().scramble(bytes);
    EXPECT_EQ(bytes, "4111111111111111");
    EXPECT_EQ(payment.find("PaymentReferenceCode"), std::string::npos);

    // The program's own supplemental data, once.
    const std::string form = element(sent, "m:OrderForm");
    // The properties go to prepareOrder() and to addSupplementalData() both, and the entry must
    // still appear only once.
    EXPECT_EQ(test::occurrences(form, "Name=\"Platform\""), 1u) << form;
    EXPECT_NE(form.find("Linux"), std::string::npos);

    // No discount entry: neither discount element.
    EXPECT_EQ(sent.find("OrderDiscount>"), std::string::npos);
    EXPECT_EQ(sent.find("ShippingDiscount>"), std::string::npos);
}

TEST_F(Content, EmailRecipientsAndSenderProperties) {
    order->document().header().setOrderType("EMAIL");
    // Two separators, a blank and a trailing comma: two addresses come out, and with one recipient
    // beside them that makes the 3 below, with no empty fourth.
    order->document().email().addresses().setValue("a@x.org; b@y.org,");
    order->document().email().subject().setValue("Our trip");
    // Empties the billing name. The card and the shipping record still have names, and neither may
    // be taken as the sender's.
    billing = CustomerInfo();
    billing.setEmail("me@z.org");
    photo(1, {{"10", "1"}});
    const std::string sent = build();

    EXPECT_EQ(test::occurrences(sent, "<m:Recipient "), 3u) << sent;
    EXPECT_EQ(test::occurrences(sent, "<m:AbilityToPurchaseEnabled>true"), 3u);
    EXPECT_NE(sent.find("<m:EmailAddress>a@x.org</m:EmailAddress>"), std::string::npos);
    EXPECT_NE(sent.find("<m:EmailAddress>b@y.org</m:EmailAddress>"), std::string::npos);
    EXPECT_NE(sent.find("<m:PropertyName>Subject</m:PropertyName>"), std::string::npos);
    EXPECT_EQ(sent.find("<m:PropertyName>Message</m:PropertyName>"), std::string::npos);
    EXPECT_EQ(sent.find("SenderName"), std::string::npos) << "no name anywhere: no property";
    EXPECT_NE(sent.find("<m:PropertyName>SenderEmail</m:PropertyName>\n<m:PropertyValue>me@z.org"),
              std::string::npos)
        << sent;
    EXPECT_NE(sent.find("<m:ShipMethodCode>INTERNET</m:ShipMethodCode>"), std::string::npos);
}

TEST_F(Content, TheSenderNameFallsBackToTheBillingName) {
    order->document().header().setOrderType("EMAIL");
    order->document().email().addresses().setValue("ME@z.org");
    billing.setEmail("me@z.org");
    photo(1, {{"10", "1"}});
    const std::string sent = build();
    EXPECT_NE(sent.find("<m:PropertyValue>Ann Lee</m:PropertyValue>"), std::string::npos);
    // The added recipient whose address is the customer's, ignoring case.
    EXPECT_EQ(test::occurrences(sent, "<m:IsRecipientSameAsCustomer>true"), 1u) << sent;
}

TEST_F(Content, AZeroTotalPaysWithoutACard) {
    order->document().header().setOrderType("ALBUM");
    photo(1, {{"9", "1"}});
    const std::string sent = build();
    const std::string payment = element(sent, "m:Payment");
    // The card from SetUp() is as complete as in the other tests; it is the total of 0.00 that
    // keeps its details out of the payment.
    EXPECT_NE(payment.find("<m:PaymentMethod>NONE</m:PaymentMethod>"), std::string::npos)
        << payment;
    EXPECT_NE(payment.find("<m:Amount>0.00</m:Amount>"), std::string::npos);
    EXPECT_EQ(payment.find("CreditCardInfo"), std::string::npos);
    // An album's recipient is the customer.
    EXPECT_NE(sent.find("<m:IsRecipientSameAsCustomer>true"), std::string::npos);
}

// Three photos of one album share one item content: the album's title is
// the content's, each caption travels with its own photo.
TEST_F(Content, EveryAlbumPhotoCarriesItsOwnCaption) {
    order->document().header().setOrderType("ALBUM");
    const std::string captions[] = {"At the quay", "Gulls", "Dusk & rain"};
    for (int i = 0; i < 3; ++i) {
        // The properties belong to the photo's sku line, not to the photo, and their names are
        // taken from the configuration.
        AssetMetaData& meta = photo(i + 1, {{"9", "1"}}).skuArray().skuAt(0)->metaData();
        meta.add(config.albumTitlePropertyName(), "Harbour");
        meta.add(config.albumDescriptionPropertyName(), "");
        meta.add(config.albumCaptionPropertyName(), captions[i]);
        meta.add(config.albumRotationPropertyName(), "0");
    }
    const std::string sent = build();
    const std::string item = element(sent, "m:Item");
    ASSERT_EQ(test::occurrences(item, "<m:ItemContent "), 1u) << item;
    ASSERT_EQ(test::occurrences(item, "<m:ItemAsset "), 3u) << item;
    // The title is set on all three photos and must be sent once, while the captions differ and
    // must all be there.
    EXPECT_EQ(test::occurrences(item, "<m:PropertyValue>Harbour</m:PropertyValue>"), 1u) << item;
    EXPECT_EQ(test::occurrences(item, "<m:PropertyName>Caption</m:PropertyName>"), 3u) << item;
    size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string asset = element(item, "m:ItemAsset", from);
        // Moves one character past the start of this asset, so the next round finds the following
        // one.
        from = item.find(asset, from) + 1;
        // An ampersand is escaped in XML text, so the third caption is looked for in that form.
        const std::string escaped = i == 2 ? "Dusk &amp; rain" : captions[i];
        EXPECT_NE(asset.find("<m:ClientAssetIDRef>" + std::to_string(i + 1)), std::string::npos)
            << asset;
        EXPECT_NE(asset.find("<m:PropertyName>Caption</m:PropertyName>\n<m:PropertyValue>" +
                             escaped + "</m:PropertyValue>"),
                  std::string::npos)
            << asset;
    }
}

TEST_F(Content, AppliedDiscountsBecomeDiscountElements) {
    photo(1, {{"2", "1"}});
    // Runs with an empty usage list, so the pricing cannot touch the amounts set by hand below.
    // The second content then adds only the discounts to the request already built.
    build();
    // The text before the first colon is sent as the code, and the last part tells order from
    // shipping discounts. NOTHING is given no amount, so of the two order discounts only ORDER10
    // becomes an element.
    DiscountUsage order10("ORDER10:0:0:ORDER"), free("SHIPFREE:0:0:SHIPPING"),
        none("NOTHING:0:0:ORDER");
    order10.amount = 0.25;
    free.amount = 1.5;
    for (auto* e : {&order10, &free, &none}) usage.addUnique(*e);
    CreateOrderContent content(inputs());
    content.addOrderDiscounts();
    content.addShippingDiscount();
    const std::string sent = text();
    EXPECT_EQ(test::occurrences(sent, "<m:OrderDiscount "), 1u) << sent;
    const std::string discount = element(sent, "m:OrderDiscount");
    EXPECT_NE(discount.find("<m:DiscountCode>ORDER10</m:DiscountCode>"), std::string::npos);
    EXPECT_NE(discount.find("<m:Amount>0.25</m:Amount>"), std::string::npos) << discount;
    const std::string ship = element(sent, "m:ShippingDiscount");
    EXPECT_NE(ship.find("<m:DiscountCode>SHIPFREE</m:DiscountCode>"), std::string::npos) << ship;
    EXPECT_NE(ship.find("<m:Amount>1.50</m:Amount>"), std::string::npos);
}

}  // namespace
}  // namespace lh
