/*
 * The tests here ask a parsed ApplicationConfig questions and compare the answers with known
 * values. The BuiltinQueries tests take the configuration text out of the resource library, which
 * is loaded once for the suite, and parse it into a fresh config before each test. The
 * AppConfigQueries tests mostly build a tiny configuration through withText, so that one rule at a
 * time shows, such as which of two duplicates wins. Much of the checking concerns questions
 * without an answer: a lookup then gives null, an empty text, zero, -1 or an empty element, and
 * several out parameters keep the value they had.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/soap/SOAPParamStringArray.h"

namespace lh {
namespace {

// The built-in configuration answers every query the programs make.
class BuiltinQueries : public ::testing::Test {
protected:
    // Runs once before the suite's first test, because the library is needed by every SetUp below.
    // ASSERT_TRUE records a fatal failure when the library cannot be loaded.
    static void SetUpTestSuite() {
        ASSERT_TRUE(resources().load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
    }
    // The library is built at the first call and shared by the tests of the suite. A
    // function-local static avoids any dependence on the order in which globals are initialised.
    static ResourceLibrary& resources() {
        static ResourceLibrary library;
        return library;
    }
    // GoogleTest makes a new fixture object for each test, so config starts from the same text
    // every time and a change made in one test cannot reach the next.
    void SetUp() override { ASSERT_TRUE(config.parse(resources().appConfig())); }
    ApplicationConfig config;
};

// Follows six products from their own accessors to the SKU, name and price, then back again
// through the search by SKU. After the loop come the lookups by product id, where an id that does
// not exist must give zero values.
TEST_F(BuiltinQueries, ProductsByResourceId) {
    // The product is a callable that runs inside the loop, while sku, name and price are filled as
    // soon as the table is built.
    struct Case {
        std::function<ConfigElement*()> product;
        std::string sku, name, price;
    };
    // The rows must stay in the same order as names and prices below, since the three tables are
    // joined by index alone.
    const Case cases[] = {
        {[&] { return config.product4x6(); }, "LH-P46", config.name4x6(), config.price4x6Text()},
        {[&] { return config.product5x7(); }, "LH-P57", config.name5x7(), config.price5x7Text()},
        {[&] { return config.product8x10(); }, "LH-P810", config.name8x10(),
         config.price8x10Text()},
        {[&] { return config.productPhotoCD(); }, "LH-CD1", config.namePhotoCD(),
         config.pricePhotoCDText()},
        {[&] { return config.productWebAlbum(); }, "LH-WEB1", config.nameWebAlbum(),
         config.priceWebAlbumText()},
        {[&] { return config.productEmail(); }, "LH-EML1", config.nameEmail(),
         config.priceEmailText()},
    };
    // Both tables need at least as many entries as cases, because the loop takes its bound from
    // cases and indexes these without a check.
    const char* names[] = {"4x6 Print", "5x7 Print", "8x10 Print",
                           "Photo CD",  "Web Album", "E-mail"};
    const char* prices[] = {"$0.29", "$0.99", "$3.99", "$6.99", "$0.00", "$0.00"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        ConfigElement* product = cases[i].product();
        // A null product has to end the test here, as the next line dereferences it. The index in
        // the message tells which row failed.
        ASSERT_NE(product, nullptr) << i;
        EXPECT_EQ(product->text("SKU"), cases[i].sku);
        EXPECT_EQ(cases[i].name, names[i]);
        EXPECT_EQ(cases[i].price, prices[i]);
        // Compares addresses, not contents: the search by SKU has to return the very element that
        // the product's own accessor returned.
        EXPECT_EQ(config.findProductBySku(cases[i].sku), product);
    }
    // The out parameter starts with a text that is no delivery type, so finding "POSTAL" proves
    // that the call wrote it. The unknown SKU afterwards returns false and leaves "POSTAL" in
    // place.
    std::string delivery = "untouched";
    EXPECT_TRUE(config.deliveryTypeForSku("LH-P46", delivery));
    EXPECT_EQ(delivery, "POSTAL");
    EXPECT_FALSE(config.deliveryTypeForSku("NOPE", delivery));
    EXPECT_EQ(delivery, "POSTAL");
    EXPECT_EQ(config.maxQuantityAllowed("2"), 99);
    EXPECT_EQ(config.maxOrderQuantity("5"), 200);
    // An unknown product id gives 0 as its limit, so a caller cannot tell it from a product whose
    // limit is 0.
    EXPECT_EQ(config.maxOrderQuantity("99"), 0);
    ASSERT_NE(config.webAlbumContentTemplate(), nullptr);
    EXPECT_EQ(config.webAlbumContentTemplate()->text("ProductContentTemplateCode"), "ALBUM01");
    EXPECT_EQ(config.contentTemplateForProduct("10"), config.findContentTemplate("EMAIL01"));
    // The currency is passed in lower case on purpose. Id "2" gives the price that the 4x6 print
    // showed above, 0.29.
    EXPECT_FLOAT_EQ(config.productPrice("2", "usd"), 0.29f);
    // An unknown product still gets a formatted price, the same "$0.00" that the web album and the
    // e-mail show. The text alone therefore does not tell whether the product exists.
    EXPECT_EQ(config.productPriceText("99", "USD"), "$0.00");
    EXPECT_EQ(config.productArray().itemCount(), 6u);
}

// Covers texts looked up by id, discounts looked up by code, and the fixed facts about the
// organization.
TEST_F(BuiltinQueries, TextsDiscountsAndOrganization) {
    // Only checks that these ids have a text at all, so the wording can change without breaking
    // the test.
    for (const char* id : {"11", "12", "15", "16", "17"})
        EXPECT_FALSE(config.resourceText(id).empty()) << id;
    EXPECT_EQ(config.resourceText11(), config.resourceText("11"));
    EXPECT_EQ(config.resourceText("999"), "");

    // Both variables are passed by reference and overwritten when the code is known. They are
    // reused from call to call, so each check sees what the latest call left behind.
    std::string shortText = "s", longText = "l";
    config.discountTexts("BULK100", shortText, longText);
    EXPECT_EQ(shortText, "Print savings");
    config.discountTexts("CD2FREE", shortText, longText);
    EXPECT_EQ(shortText, "CD savings");
    // With an unknown code the call writes nothing, and a caller's default text survives. The
    // value is reset first so that "CD savings" from the call before cannot be mistaken for the
    // result.
    shortText = "kept";
    config.discountTexts("UNKNOWN", shortText, longText);
    EXPECT_EQ(shortText, "kept");
    EXPECT_EQ(config.firstAppDiscount().text("DiscountCode"), "FIRST20");
    EXPECT_EQ(config.findAppDiscount("CD2FREE").integer("OrderUsageLimit"), 1);
    // The search returns a reference even when nothing matches. The element behind it answers with
    // an empty text and 0, so callers need no null check but must look at a field such as
    // DiscountCode to know whether the discount exists.
    const ConfigElement& none = config.findAppDiscount("UNKNOWN");
    EXPECT_EQ(none.text("DiscountCode"), "");
    EXPECT_EQ(none.integer("CustomerUsageLimit"), 0);

    EXPECT_EQ(config.catalogCode(), "LH2026");
    EXPECT_EQ(config.orderFormCode(), "LHOF1");
    EXPECT_EQ(config.homePageUri(), "https://www.lumenhaven.com/");
    EXPECT_EQ(config.mailingLabelUri(), "https://www.lumenhaven.com/forms/mailinglabel.html");
    // Every address line ends with CR LF, the last one included. City and subdivision share one
    // line, joined by a comma and a space.
    EXPECT_EQ(
        config.organizationAddressText(),
        "Lumenhaven Photo Lab\r\n1200 Harbor Way\r\nSuite 300\r\nSeattle, WA\r\n98101\r\nUS\r\n");
}

TEST_F(BuiltinQueries, CountriesShippingAndCards) {
    // The vector is not empty at the start, to show that the call keeps existing entries:
    // "already" stays at index 0 and the first country lands at index 1.
    std::vector<std::string> names{"already"};
    EXPECT_EQ(config.listCountryNames(names), 3u);
    EXPECT_EQ(names[1], "United States");
    EXPECT_EQ(config.defaultCountryName(), "United States");
    EXPECT_EQ(config.countryCodeForName("Canada"), "CA");
    std::vector<std::string> codes;
    // The name is left empty, so the call chooses the default country itself and writes its name
    // back into the variable, as the next checks show.
    std::string country;
    EXPECT_EQ(config.listSubdivisionCodes(codes, country), 6u);
    EXPECT_EQ(country, "United States");
    EXPECT_EQ(codes.front(), "CA");
    // A country name that is not in the configuration gives six subdivisions as well, the same
    // number as the default country above.
    country = "Atlantis";
    EXPECT_EQ(config.listSubdivisionCodes(codes, country), 6u);

    // One address with a delivery type, and the group expected for it. An empty group means that
    // nothing matched.
    struct Ship {
        const char* subdivision;
        const char* country;
        const char* type;
        const char* group;
    };
    // Subdivision and country must match as a pair: "CA" is a known subdivision of the United
    // States, but with country "CA" it finds nothing. The electronic type gets its group without
    // any address, and an unknown type gets none even for a good address.
    const Ship ships[] = {
        {"WA", "US", "POSTAL", "DOMESTIC"},
        {"HI", "US", "POSTAL", "OUTLYING"},
        {"ON", "CA", "POSTAL", "INTERNATIONAL"},
        {"CA", "CA", "POSTAL", ""},
        {"ZZ", "US", "POSTAL", ""},
        {"", "", "ELECTRONIC", "ONLINE"},
        {"WA", "US", "PIGEON", ""},
    };
    for (const Ship& s : ships)
        EXPECT_EQ(config.shipOptionGroupFor(s.subdivision, s.country, s.type), s.group)
            << s.subdivision << s.type;
    ConfigArray* options = config.shipOptionsFor("DOMESTIC", "POSTAL");
    // The pointer is null when group and type do not go together, as the two checks further down
    // show, so it has to be tested before use.
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->itemCount(), 2u);
    EXPECT_EQ(config.shipMethodName(options->item(1)->text("ShipMethodCode")), "Priority Mail");
    EXPECT_EQ(config.shipOptionsFor("DOMESTIC", "ELECTRONIC"), nullptr);
    EXPECT_EQ(config.shipOptionsFor("", "POSTAL"), nullptr);
    EXPECT_EQ(config.taxes().array("TaxCountryArray").itemCount(), 2u);

    EXPECT_EQ(config.cardTypeName("AMER"), "American Express");
    EXPECT_EQ(config.cardTypeCode("MasterCard"), "MAST");
    CardNumberRules rules;
    ASSERT_TRUE(config.cardNumberRules("MAST", rules));
    EXPECT_EQ(rules.prefixCount, 2);
    // Each row of prefixRanges holds the start of a range at index 0 and its end at index 1. The
    // second range of this card therefore runs from 2221 to 2720.
    EXPECT_EQ(rules.prefixRanges[1][0], 2221);
    EXPECT_EQ(rules.prefixRanges[1][1], 2720);
    EXPECT_EQ(rules.lengthCount, 1);
    EXPECT_EQ(rules.lengths[0], 16);
    EXPECT_FALSE(config.cardNumberRules("XX", rules));
    // This is the longest number over the configured card types, not that of one card: MAST above
    // has 16 digits, yet the answer is 19.
    EXPECT_EQ(config.maxCardNumberLength(), 19u);
}

// Walks through the limits for images and texts, the names of the content properties and the
// version data.
TEST_F(BuiltinQueries, LimitsPropertiesAndVersion) {
    // The count goes in with a value of its own. Asked with 2, the call leaves the 7 alone, and
    // asked with kCD it replaces it by 400.
    int32_t count = 7;
    config.maxImages(count, 2);
    EXPECT_EQ(count, 7);
    config.maxImages(count, ApplicationConfig::kCD);
    EXPECT_EQ(count, 400);
    EXPECT_EQ(config.uploadMaxImages(), 500);
    // Starting from 0 shows that the first call really writes -1 into both variables when it has
    // no limits to give. The upload limits then overwrite both.
    int32_t minSide = 0, maxSide = 0;
    config.imageDimensionLimits(minSide, maxSide, 2);
    EXPECT_EQ(minSide, -1);
    EXPECT_EQ(maxSide, -1);
    config.uploadDimensionLimits(minSide, maxSide);
    EXPECT_EQ(minSide, 320);
    EXPECT_EQ(maxSide, 8000);
    EXPECT_EQ(config.uploadBitsPerPixel(), 24);
    EXPECT_EQ(config.uploadColorMode(), "YCBCR,G");
    // The variable is in and out at once: it still holds 90 after the upload call, and the CD call
    // changes it to 95.
    int32_t quality = 90;
    config.uploadJpegQuality(quality);
    EXPECT_EQ(quality, 90);
    config.cdJpegQuality(quality);
    EXPECT_EQ(quality, 95);
    // Uses a set here, while FormatsAndTemplates passes a vector to the same method, so both kinds
    // of container are covered.
    std::set<std::string> extensions{"png"};
    EXPECT_EQ(config.uploadFileExtensions(extensions), 3u);
    EXPECT_TRUE(extensions.count("jpeg"));
    EXPECT_EQ(config.imageStorageRootUri(), "Photos");
    EXPECT_EQ(config.serverUri(), "https://ordering.lumenhaven.com/services/ordering");

    struct Length {
        int32_t got;
        int32_t want;
    };
    // The accessors run while the table is being built, so the loop below only compares numbers.
    // The index is printed because a number alone would not tell which limit is wrong.
    const Length lengths[] = {
        {config.albumTitleMaxLength(), 60},     {config.albumCaptionMaxLength(), 120},
        {config.senderEmailMaxLength(), 128},   {config.emailSubjectMaxLength(), 100},
        {config.emailMessageMaxLength(), 2000}, {config.emailSubjectMinLength(), 1},
        {config.emailMessageMinLength(), 0},
    };
    for (size_t i = 0; i < std::size(lengths); ++i) EXPECT_EQ(lengths[i].got, lengths[i].want) << i;
    struct Name {
        std::string got;
        const char* want;
    };
    // The album and the e-mail have separate accessors that may give equal names, as "Caption",
    // "AlbumTitle" and "AlbumDescription" do. Both of each pair are listed so that one cannot
    // change unnoticed.
    const Name names[] = {
        {config.albumRotationPropertyName(), "ImageRotation"},
        {config.albumDescriptionPropertyName(), "AlbumDescription"},
        {config.albumTitlePropertyName(), "AlbumTitle"},
        {config.senderNamePropertyName(), "SenderName"},
        {config.senderEmailPropertyName(), "SenderEmail"},
        {config.emailSubjectPropertyName(), "Subject"},
        {config.emailMessagePropertyName(), "Message"},
        {config.emailAlbumDescriptionPropertyName(), "AlbumDescription"},
        {config.emailAlbumTitlePropertyName(), "AlbumTitle"},
        {config.emailCaptionPropertyName(), "Caption"},
        {config.albumCaptionPropertyName(), "Caption"},
        {config.printEffectPropertyName(), "PrintEffect"},
        {config.instantFixPropertyName(), "InstantFix"},
    };
    for (const Name& n : names) EXPECT_EQ(n.got, n.want);
    EXPECT_EQ(config.maxAssetsOfTemplate("IC01"), 500);
    // For a template that does not exist the answer is -1, which keeps it apart from a real limit
    // of 0.
    EXPECT_EQ(config.maxAssetsOfTemplate("NONE"), -1);

    EXPECT_FALSE(config.newVersionAvailable());
    EXPECT_FALSE(config.criticalSoftwareUpgrade());
    EXPECT_EQ(config.latestVersion(), "1.0");
    EXPECT_EQ(config.majorVersion(), "1");
    // The expected date is computed from its fields, so the test need not contain a raw OLE date
    // number. The comparison runs only if that conversion succeeds.
    double expected = 0;
    ASSERT_TRUE(oleDateFromFields({2026, 12, 1, 0, 0, 0}, expected));
    EXPECT_DOUBLE_EQ(config.lastModifiedDate(), expected);
    bool expired = true;
    EXPECT_EQ(config.expirationNotice({}, expired), "");  // the policy is off
}

// Small configurations for the edge cases.
ApplicationConfig& withText(ApplicationConfig& config, const std::string& body) {
    // Adds the root element around the body, so a test spells out only the parts it is about.
    // EXPECT_TRUE is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(
        config.parse("<GetApplicationConfigResult>" + body + "</GetApplicationConfigResult>"));
    return config;
}

// After release there is nothing to search, and still each query has to return. Pointers come back
// null, lengths and asset limits -1, counts 0 and prices "$0.00".
TEST(AppConfigQueries, EmptyModelAnswersAbsentValues) {
    ApplicationConfig config;
    config.release();  // no model at all
    EXPECT_EQ(config.product4x6(), nullptr);
    EXPECT_EQ(config.price4x6Text(), "$0.00");
    EXPECT_EQ(config.resourceText11(), "");
    EXPECT_EQ(config.albumTitleMaxLength(), -1);
    EXPECT_EQ(config.maxAssetsOfTemplate("ALBUM01"), -1);
    EXPECT_EQ(config.productArray().itemCount(), 0u);
    EXPECT_EQ(config.findAppDiscount("X").text("DisplayName"), "");
    // The two addresses must be equal, so the empty element is one lasting object and not a new
    // one for each call. A reference taken from it stays usable after the statement.
    EXPECT_EQ(&config.firstAppDiscount(), &config.firstAppDiscount());
    EXPECT_EQ(config.maxCardNumberLength(), 0u);
    EXPECT_EQ(config.configFileCreationDate(), 0);
    // With no model to read from, the quality handed in by the caller stands.
    int32_t quality = 90;
    config.uploadJpegQuality(quality);
    EXPECT_EQ(quality, 90);
}

// A resource id leads to a mapping, and the mapping names the product field to compare and the
// code to look for. The text below holds duplicates and differences in case to pin down each step.
TEST(AppConfigQueries, ResourceIdRules) {
    ApplicationConfig config;
    // Id "2" appears twice, first with the type "prod" and then with "PROD". SKU "S1" also belongs
    // to two products, so the order within the document decides both lookups.
    withText(config,
             "<Application><ResourceMapping>"
             "<Resource ApplicationResourceID=\"a1\" ResourceType=\"PROD\" "
             "MapToObjectReference=\"SKU\" MapToCode=\"S1\"/>"
             "<Resource ApplicationResourceID=\"2\" ResourceType=\"prod\" "
             "MapToObjectReference=\"SKU\" MapToCode=\"S1\"/>"
             "<Resource ApplicationResourceID=\"2\" ResourceType=\"PROD\" "
             "MapToObjectReference=\"SKU\" MapToCode=\"S1\"/>"
             "<Resource ApplicationResourceID=\"3\" ResourceType=\"PROD\" "
             "MapToObjectReference=\"DisplayName\" MapToCode=\"A &amp;amp; B\"/>"
             "</ResourceMapping></Application><Catalog><Products>"
             "<Product SKU=\"S1\" "
             "DisplayName=\"First\"><Exchange><ExchangeMethodCode>usd</"
             "ExchangeMethodCode><Amount>12.5</Amount></Exchange></Product>"
             "<Product SKU=\"S1\" DisplayName=\"Second\"/>"
             "<Product SKU=\"S3\" DisplayName=\"A &amp; B\"/>"
             "</Products></Catalog>");
    ASSERT_NE(config.findProductByResourceId("A1"), nullptr);  // ids compare without case
    // Of the two products with SKU "S1" the first in the document wins.
    EXPECT_EQ(config.findProductByResourceId("A1")->text("DisplayName"), "First");
    EXPECT_EQ(config.findProductByResourceId("2"), nullptr);  // the first "2" is "prod"
    // The id and the currency both match although their case differs, "a1" against "A1" above and
    // "USD" against "usd" here. The amount 12.5 is written with two decimals.
    EXPECT_EQ(config.productPriceText("a1", "USD"), "$12.50");
    // The mapping's "A &amp;amp; B" is read from the XML as "A &amp; B". The product's name is
    // read as "A & B", and escaping it gives "A &amp; B" again, so the two are equal only in that
    // form.
    ASSERT_NE(config.findProductByResourceId("3"),
              nullptr);  // compared with the field's escaped text
    EXPECT_EQ(config.findProductByResourceId("3")->text("SKU"), "S3");
}

// There is no second address line in this organization. It has to be left out completely instead
// of leaving a blank line between street and town.
TEST(AppConfigQueries, OrganizationWithoutExtraLines) {
    ApplicationConfig config;
    withText(config,
             "<Catalog><Organization PartyName=\"Lab\" Address1=\"1 Road\" City=\"Town\" "
             "Subdivision=\"OR\" PostalCode=\"97000\" CountryCode=\"US\"/></Catalog>");
    EXPECT_EQ(config.organizationAddressText(), "Lab\r\n1 Road\r\nTown, OR\r\n97000\r\nUS\r\n");
}

// Pins down how an address is matched to an area, and how the options are then found from the
// group code.
TEST(AppConfigQueries, ShippingAreaUsesOnlyItsFirstRegion) {
    ApplicationConfig config;
    // Area A has two regions and area B has none, so the search also has to pass over an area
    // without regions. Group G1 is defined twice, and only the second definition has a delivery
    // option. The delivery type names G9 as its default group.
    withText(
        config,
        "<Catalog><Shipping>"
        "<GeographicalShippingArea GeoAreaCode=\"A\" ShipOptionGroupCode=\"G1\">"
        "<CountryShipRegion><CountryCode>US</CountryCode><SubdivisionCode>WA</SubdivisionCode></"
        "CountryShipRegion>"
        "<CountryShipRegion><CountryCode>MX</CountryCode><SubdivisionCode>BC</SubdivisionCode></"
        "CountryShipRegion>"
        "</GeographicalShippingArea>"
        "<GeographicalShippingArea GeoAreaCode=\"B\" ShipOptionGroupCode=\"G2\"/>"
        "<ShipOptionGroup><ShipOptionGroupCode>G1</ShipOptionGroupCode></ShipOptionGroup>"
        "<ShipOptionGroup><ShipOptionGroupCode>G1</ShipOptionGroupCode><DeliveryOption>"
        "<DeliveryTypeCode>POSTAL</DeliveryTypeCode><ShipOption><ShipOptionCode>X</"
        "ShipOptionCode></ShipOption>"
        "</DeliveryOption></ShipOptionGroup>"
        "<DeliveryType><DeliveryTypeCode>POSTAL</DeliveryTypeCode><IsGeoShippingAreaEnabled>true"
        "</IsGeoShippingAreaEnabled><DefaultShipOptionGroup>G9</DefaultShipOptionGroup></"
        "DeliveryType>"
        "</Shipping></Catalog>");
    EXPECT_EQ(config.shipOptionGroupFor("WA", "US", "POSTAL"), "G1");
    EXPECT_EQ(config.shipOptionGroupFor("BC", "MX", "POSTAL"),
              "");  // second region is never looked at
    EXPECT_EQ(config.shipOptionGroupFor("OR", "US", "POSTAL"),
              "");  // no fallback to the default group
    ConfigArray* options = config.shipOptionsFor("G1", "POSTAL");  // the later group of that code
    // The first G1 group has no delivery option. A search that ended there would give null, so it
    // has to go on to the next group with the same code.
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->item(0)->text("ShipOptionCode"), "X");
}

// The rules have room for five lengths while the card type below lists six.
TEST(AppConfigQueries, CardRulesStopAtFive) {
    ApplicationConfig config;
    std::string lengths;
    // Produces the lengths 11 to 16 in rising order, six in all, so the one that does not fit is
    // 16.
    for (int n = 11; n <= 16; ++n)
        lengths += "<CreditCardLength NumberLength=\"" + std::to_string(n) + "\"/>";
    withText(config,
             "<Application><PaymentMethods><CreditCard><CreditCardType><CreditCardTypeCode>T"
             "</CreditCardTypeCode>" +
                 lengths + "</CreditCardType></CreditCard></PaymentMethods></Application>");
    CardNumberRules rules;
    // Puts a value into the last slot that no card has. Reading 15 there afterwards proves that
    // the fifth length was stored and that the sixth did not replace it.
    rules.lengths[4] = -5;
    ASSERT_TRUE(config.cardNumberRules("T", rules));
    EXPECT_EQ(rules.lengthCount, 5);
    EXPECT_EQ(rules.lengths[4], 15);
    EXPECT_EQ(rules.prefixCount, 0);
    // The longest length is taken from the configuration itself and not from the five stored ones,
    // so the sixth length, 16, still counts.
    EXPECT_EQ(config.maxCardNumberLength(), 16u);
}

// Repeated entries are the theme here: two JPEG formats and two image assets, where the first one
// alone would give a different answer.
TEST(AppConfigQueries, FormatsAndTemplates) {
    ApplicationConfig config;
    withText(
        config,
        "<Application><AssetExportRequirements><ImageUpload>"
        "<SupportedFormat><FormatName>jpeg</FormatName><FileExtensions>jpg,jpeg</"
        "FileExtensions><CompressionQualityFactor>10</CompressionQualityFactor></SupportedFormat>"
        "<SupportedFormat><FormatName>JPEG</FormatName><FileExtensions>jpe</"
        "FileExtensions><CompressionQualityFactor>80</CompressionQualityFactor></SupportedFormat>"
        "</ImageUpload></AssetExportRequirements></Application><Catalog><Products>"
        "<ProductContentTemplate><ProductContentTemplateCode>ALBUM01</ProductContentTemplateCode>"
        "<ProductAsset ObjectMappingCode=\"IMAGE\"><ContentProperty ObjectMappingCode=\"CAPTION\" "
        "ValueMaxLength=\"-1\"/></ProductAsset>"
        "<ProductAsset ObjectMappingCode=\"IMAGE\"><ContentProperty ObjectMappingCode=\"CAPTION\" "
        "ValueMaxLength=\"60\"/></ProductAsset>"
        "</ProductContentTemplate></Products></Catalog>");
    int32_t quality = 90;
    config.uploadJpegQuality(quality);
    // The first format has the factor 10 and the second 80, and the result is that of the second.
    EXPECT_EQ(quality, 80);
    std::vector<std::string> list;
    EXPECT_EQ(config.uploadFileExtensions(list), 3u);
    // "jpg,jpeg" is split at the comma and the other format's "jpe" follows, so the list keeps the
    // order of the document.
    EXPECT_EQ(list, (std::vector<std::string>{"jpg", "jpeg", "jpe"}));
    // The first asset gives -1 as the caption's length. That must not become the answer, since the
    // second asset has a real limit of 60.
    EXPECT_EQ(config.albumCaptionMaxLength(), 60);
    EXPECT_EQ(config.maxAssetsOfTemplate("ALBUM01"), -1);  // two assets
    EXPECT_EQ(config.emailSubjectMaxLength(), -1);         // no EMAIL01 template
}

// A year counts as 365 days and a month as 30, so P1Y1M1D is 365 + 30 + 1 = 396. The hours after
// the T add nothing, and a text without any number gives 0.
TEST(AppConfigQueries, DurationDays) {
    struct Case {
        const char* text;
        uint32_t days;
    };
    const Case cases[] = {{"P1M", 30}, {"P1Y1M1D", 396}, {"P7D", 7}, {"P10D", 0},
                          {"D", 0},    {"P1DT5H", 1},    {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationConfig::durationDays(c.text), c.days) << c.text;
}

}  // namespace
}  // namespace lh
