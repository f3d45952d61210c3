/*
 * These tests check the table of element shapes and the generic elements built from it. A typical
 * test builds a ConfigElement from a named shape, fills it from a short XML text with readInto,
 * looks at its members, and often writes it out again through written. Besides its value a member
 * has a set state, which starts out depending on its kind and decides whether the member is
 * written. Reading accepts more forms than writing produces, so several tests compare the two
 * directions.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <tinyxml.h>

#include "core/Exception.h"
#include "core/OleDate.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"
#include "shared/config/GetApplicationConfigResult.h"
#include "shared/soap/SOAPParamStringArray.h"
#include "shared/soap/XmlSearch.h"

namespace lh {
namespace {

// Parses the text and hands its first element to the given object. The result is false when the
// text is no XML or when fromXml refuses it. The document is destroyed on return, so whatever a
// test checks later must already be stored in the element.
bool readInto(ConfigElement& element, const std::string& text) {
    TiXmlDocument doc;
    if (!parseXmlText(doc, text)) return false;
    return element.fromXml(doc.FirstChildElement());
}

// Returns the XML of one object as text. In the default mode the root's own fields come out with
// an "m_" prefix, while the members of a ConfigElement keep their plain names.
std::string written(const SOAPParamBase& p, int mode = NameModeMember) {
    std::string out;
    p.writeXml(out, mode, false);
    return out;
}

// Shapes refer to each other by name only, so a misspelled class would not show up when compiling.
// This test walks through the whole table to find one.
TEST(AppConfigSchema, EveryClassNamedByAMemberExists) {
    std::set<std::string> names;
    for (const ElementShape& s : ConfigSchema::shapes())
        EXPECT_TRUE(names.insert(s.name).second) << s.name;
    // Needs a second pass, because a member may name a class that stands later in the table than
    // its own shape.
    for (const ElementShape& s : ConfigSchema::shapes())
        for (const SchemaMember& m : s.members) {
            // Elements and arrays are the kinds whose itemClass is looked up here. The message
            // gives shape and member, which is enough to find the wrong entry.
            if (m.kind == MemberKind::Element || m.kind == MemberKind::Array) {
                EXPECT_TRUE(names.count(m.itemClass)) << s.name << "." << m.element;
            }
        }
    // An unknown name throws instead of returning some empty shape, so a wrong name in the code
    // fails at once.
    EXPECT_THROW(ConfigSchema::shape("NoSuchClass"), Error);
}

// Looks at objects into which nothing has been read yet.
TEST(AppConfigSchema, StartValuesAndSetStates) {
    GetApplicationConfigResult root;
    // A new item is made by the array but not kept by it: release hands the bare pointer to this
    // test. The cast is needed because newItem is declared with a more general type.
    ConfigElement& country = *static_cast<ConfigElement*>(root.application()
                                                              .element("SupportedCountries")
                                                              .array("GeoCountryArray")
                                                              .newItem()
                                                              .release());
    // Takes over the item so that it is deleted when the test ends.
    std::unique_ptr<ConfigElement> owner(&country);
    EXPECT_TRUE(country.member("IsDefaultEnabled").isSet());  // boolean: set
    EXPECT_FALSE(country.member("DisplayIndex").isSet());     // integer: unset
    EXPECT_FALSE(country.member("CountryCode").isSet());      // text: unset
    ConfigElement exchange(ConfigSchema::shape("Exchange"));
    EXPECT_TRUE(exchange.member("Amount").isSet());
    EXPECT_FALSE(root.member("LastModifiedDate").isSet());
    // The amount counts as set from the start and is written as 0.00, while the currency code is
    // unset and does not appear. The space in "<Exchange >" belongs to the format, so the
    // comparison includes it.
    EXPECT_EQ(written(exchange), "<Exchange ><Amount>0.00</Amount></Exchange>");
}

// Writes the root in member mode and reads the result back, which shows that reading also
// understands the names with the "m_" prefix.
TEST(AppConfigSchema, RootWrittenInMemberModeReadsBack) {
    GetApplicationConfigResult root;
    ASSERT_TRUE(readInto(root,
                         "<GetApplicationConfigResult><MajorVersion>7</MajorVersion>"
                         "<LastModifiedDate>2026-03-04T05:06:07.000</LastModifiedDate>"
                         "<ApplicationCode>LH</ApplicationCode></GetApplicationConfigResult>"));
    const std::string text = written(root);
    // The schema location contains the host name from ConfigSchema, so the expected text is put
    // together from the same source.
    EXPECT_NE(text.find("xsi:schemaLocation=\"urn:" + ConfigSchema::webHost() +
                        ":XML-Interface/vizo/OVRA/Method/GetApplicationConfigResponse/01.."),
              std::string::npos);
    EXPECT_NE(text.find("<m_MajorVersion>7</m_MajorVersion>"), std::string::npos);
    // Only the beginning of the date is compared, up to the seconds, which leaves the form of the
    // fraction open.
    EXPECT_NE(text.find("<m_LastModifiedDate >2026-03-04T05:06:07"), std::string::npos) << text;
    EXPECT_NE(text.find("<m_ApplicationCode>LH</m_ApplicationCode>"), std::string::npos);
    GetApplicationConfigResult again;
    ASSERT_TRUE(readInto(again, text));
    EXPECT_EQ(again.text("MajorVersion"), "7");
    EXPECT_EQ(again.text("ApplicationCode"), "LH");
    EXPECT_TRUE(again.member("LastModifiedDate").isSet());
    // The second text has to equal the first one completely. That also catches a loss in members
    // which the checks above do not name.
    EXPECT_EQ(written(again), text);
}

// The reader looks at the first element and at that element's children. In the third case the root
// is two levels down, so it is not found and the object keeps its empty values.
TEST(AppConfigSchema, RootFoundAsFirstElementOrItsChildOnly) {
    struct Case {
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"<GetApplicationConfigResult><MajorVersion>1</MajorVersion></GetApplicationConfigResult>",
         true},
        {"<R><GetApplicationConfigResult><MajorVersion>1</MajorVersion></"
         "GetApplicationConfigResult></R>",
         true},
        {"<R><S><GetApplicationConfigResult><MajorVersion>1</MajorVersion></"
         "GetApplicationConfigResult></S></R>",
         false},
    };
    for (const Case& c : cases) {
        GetApplicationConfigResult root;
        EXPECT_EQ(readInto(root, c.text), c.found) << c.text;
        EXPECT_EQ(root.text("MajorVersion"), c.found ? "1" : "") << c.text;
    }
}

// Both texts describe the same resource, once with attributes and once with child elements, and
// have to give the same three values.
TEST(AppConfigSchema, ResourceReadFromAttributesOrChildElements) {
    for (const char* text :
         {"<Resource ApplicationResourceID=\"2\" ResourceType=\"PROD\" MapToCode=\"P46\"/>",
          "<Resource><ApplicationResourceID>2</ApplicationResourceID><ResourceType>PROD</"
          "ResourceType>"
          "<MapToCode>P46</MapToCode></Resource>"}) {
        ConfigElement r(ConfigSchema::shape("Resource"));
        readInto(r, text);
        EXPECT_EQ(r.text("ApplicationResourceID"), "2") << text;
        EXPECT_EQ(r.text("ResourceType"), "PROD") << text;
        EXPECT_EQ(r.text("MapToCode"), "P46") << text;
    }
}

// The subdivisions stand directly in the country, without an element around them, and are still
// collected into one array in document order.
TEST(AppConfigSchema, CountryKeepsSubdivisionOrderAndWritesItsDefaults) {
    ConfigElement c(ConfigSchema::shape("GeoCountry"));
    readInto(c,
             "<GeoCountry><CountryCode>US</CountryCode><GeoSubdivision><SubdivisionCode>WA"
             "</SubdivisionCode></GeoSubdivision><GeoSubdivision><SubdivisionCode>OR"
             "</SubdivisionCode></GeoSubdivision></GeoCountry>");
    ConfigArray& subs = c.array("GeoSubdivision");
    ASSERT_EQ(subs.itemCount(), 2u);
    EXPECT_EQ(subs.item(0)->text("SubdivisionCode"), "WA");
    EXPECT_EQ(subs.item(1)->text("SubdivisionCode"), "OR");
    const std::string text = written(c);
    // The input says nothing about this flag. It is written all the same, because a boolean counts
    // as set from the start, whereas the integer DisplayIndex stays unset and is left out.
    EXPECT_NE(text.find("<IsDefaultEnabled>false</IsDefaultEnabled>"), std::string::npos);
    EXPECT_EQ(text.find("DisplayIndex"), std::string::npos);
}

// Repeated children become arrays of two sorts, plain texts or whole elements, and an array whose
// children are absent is simply empty.
TEST(AppConfigSchema, TextArraysAndRepeatedItems) {
    ConfigElement group(ConfigSchema::shape("DiscountGroup"));
    readInto(
        group,
        "<DiscountGroup><DiscountGroupCode>G1</DiscountGroupCode><DiscountCode>A</DiscountCode>"
        "<DiscountCode>B</DiscountCode><DiscountCode>C</DiscountCode></DiscountGroup>");
    SOAPParamStringArray& codes = group.textArray("DiscountCode");
    ASSERT_EQ(codes.itemCount(), 3u);
    EXPECT_EQ(codes.text(2), "C");
    // Items point back to the array that holds them, which matters to code that walks upwards from
    // an item.
    EXPECT_EQ(codes.itemAt(0)->parent(), &codes);

    ConfigElement card(ConfigSchema::shape("CreditCardType"));
    readInto(card,
             "<CreditCardType><CreditCardTypeCode>VISA</CreditCardTypeCode>"
             "<CreditCardLength NumberLength=\"13\"/><CreditCardLength NumberLength=\"16\"/>"
             "</CreditCardType>");
    // There must be two items before item(1) is touched, so a wrong count ends the test here.
    ASSERT_EQ(card.array("CreditCardLength").itemCount(), 2u);
    EXPECT_EQ(card.array("CreditCardLength").item(1)->integer("NumberLength"), 16);
    EXPECT_EQ(card.array("CreditCardPrefix").itemCount(), 0u);

    ConfigElement region(ConfigSchema::shape("CountryShipRegion"));
    readInto(region, "<CountryShipRegion><CountryCode>US</CountryCode></CountryShipRegion>");
    // The array can be asked for although the input has no such child, so callers need no check
    // before they count.
    EXPECT_EQ(region.textArray("SubdivisionCode").itemCount(), 0u);
}

// A product mixes both notations: its own fields are attributes, while prices and image
// requirements are child elements.
TEST(AppConfigSchema, ProductFromAttributesAndPriceElements) {
    ConfigElement p(ConfigSchema::shape("Product"));
    readInto(p,
             "<Product SKU=\"S1\" DisplayName=\"4x6 print\" ShippingWeight=\"0.5\" "
             "DeliveryTypeCode=\"POSTAL\" MaxOrderQuantity=\"99\"><Exchange><ExchangeMethodCode>USD"
             "</ExchangeMethodCode><Amount>0.29</Amount></Exchange><ImageRequirements "
             "MinimumDimension=\"640\"/></Product>");
    EXPECT_EQ(p.text("SKU"), "S1");
    EXPECT_EQ(p.text("DisplayName"), "4x6 print");
    EXPECT_FLOAT_EQ(p.number("ShippingWeight"), 0.5f);
    EXPECT_EQ(p.integer("MaxOrderQuantity"), 99);
    // The Exchange child stands directly in the product, but the member that collects it is called
    // ExchangeArray. Code has to ask for the member's name and not for the element's name.
    ASSERT_EQ(p.array("ExchangeArray").itemCount(), 1u);
    EXPECT_FLOAT_EQ(p.array("ExchangeArray").item(0)->number("Amount"), 0.29f);
    EXPECT_FLOAT_EQ(p.element("ImageRequirements").number("MinimumDimension"), 640.f);
}

// The first text has an ExchangeArray element around the price and the second does not. Both must
// give exactly one price of 2.5.
TEST(AppConfigSchema, ShipOptionPricesWrappedOrNot) {
    for (const char* text :
         {"<ShipOption><ShipOptionCode>STD</"
          "ShipOptionCode><ExchangeArray><Exchange><ExchangeMethodCode>"
          "USD</ExchangeMethodCode><Amount>2.5</Amount></Exchange></ExchangeArray></ShipOption>",
          "<ShipOption><ShipOptionCode>STD</ShipOptionCode><Exchange><ExchangeMethodCode>"
          "USD</ExchangeMethodCode><Amount>2.5</Amount></Exchange></ShipOption>"}) {
        ConfigElement o(ConfigSchema::shape("ShipOption"));
        readInto(o, text);
        ASSERT_EQ(o.array("ExchangeArray").itemCount(), 1u) << text;
        EXPECT_FLOAT_EQ(o.array("ExchangeArray").item(0)->number("Amount"), 2.5f);
    }
    ConfigElement o(ConfigSchema::shape("ShipOption"));
    readInto(o,
             "<ShipOption><Exchange><ExchangeMethodCode>USD</ExchangeMethodCode></Exchange></"
             "ShipOption>");
    // Writing has one form only: the price was read without a wrapper and comes out inside
    // ExchangeArray.
    EXPECT_NE(written(o).find("<ExchangeArray ><Exchange ><ExchangeMethodCode>USD"),
              std::string::npos)
        << written(o);
}

// The member named ContentProperty holds the meta contents found inside a nested ContentProperty
// element. The one with code OUT stands directly in the outer element and is passed over, so only
// IN is left.
TEST(AppConfigSchema, MetaContentUnderContentPropertyChildOnly) {
    ConfigElement p(ConfigSchema::shape("ContentProperty"));
    readInto(p,
             "<ContentProperty PropertyName=\"Title\"><TemplateMetaContent><MetaContentCode>OUT"
             "</MetaContentCode></TemplateMetaContent><ContentProperty><TemplateMetaContent>"
             "<MetaContentCode>IN</MetaContentCode></TemplateMetaContent></ContentProperty>"
             "</ContentProperty>");
    ConfigArray& meta = p.array("ContentProperty");
    ASSERT_EQ(meta.itemCount(), 1u);
    EXPECT_EQ(meta.item(0)->text("MetaContentCode"), "IN");

    ConfigElement m(ConfigSchema::shape("TemplateMetaContent"));
    readInto(m,
             "<TemplateMetaContent><ObjectMappingCode>X</ObjectMappingCode></TemplateMetaContent>");
    EXPECT_EQ(m.text("ObjectMappingCode"), "X");
    // The value is read from ObjectMappingCode but written as MetaContentTypeCode. Code that
    // searches the written text has to use the second name.
    EXPECT_NE(written(m).find("<MetaContentTypeCode>X</MetaContentTypeCode>"), std::string::npos);
}

// The namespace belongs to certain members and passes from an array to the members of its new
// items. The catalog is checked as a counterexample, so the namespace is not simply given to
// everything.
TEST(AppConfigSchema, GlobalTypesNamespaceOnSupplementalData) {
    GetApplicationConfigResult root;
    EXPECT_EQ(root.array("SupplementalData").namespaceUri(), ConfigSchema::globalTypesNamespace());
    EXPECT_EQ(root.assetDefinition().namespaceUri(), ConfigSchema::globalTypesNamespace());
    auto item = root.array("SupplementalData").newItem();
    EXPECT_EQ(static_cast<ConfigElement&>(*item).member("CharacterData").namespaceUri(),
              ConfigSchema::globalTypesNamespace());
    EXPECT_EQ(root.catalog().namespaceUri(), "");
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

// Copies are made of an element with plain values, one with arrays of elements and one with an
// array of texts. Comparing the written XML covers values, order and set states together.
TEST(AppConfigSchema, CopiesKeepValuesAndSetStates) {
    ConfigElement format(ConfigSchema::shape("SupportedFormat"));
    readInto(format,
             "<SupportedFormat><FormatName>JPEG</FormatName><CompressionQualityFactor>85"
             "</CompressionQualityFactor></SupportedFormat>");
    const ConfigElement copy(format);
    EXPECT_EQ(copy.text("FormatName"), "JPEG");
    EXPECT_EQ(copy.integer("CompressionQualityFactor"), 85);
    // A copy that took over the values but not the set states would write other members than its
    // source, so one set and one unset member are checked.
    EXPECT_TRUE(copy.member("CompressionQualityFactor").isSet());
    EXPECT_FALSE(copy.member("MIMEType").isSet());
    EXPECT_EQ(written(copy), written(format));

    ConfigElement card(ConfigSchema::shape("CreditCardType"));
    readInto(card,
             "<CreditCardType><CreditCardTypeCode>V</CreditCardTypeCode><CreditCardPrefix "
             "PrefixRangeStart=\"4\" PrefixRangeEnd=\"4\"/><CreditCardLength NumberLength=\"16\"/>"
             "</CreditCardType>");
    const ConfigElement cardCopy(card);
    EXPECT_EQ(written(cardCopy), written(card));
    // The items must be different objects. If both elements pointed to the same item, changing or
    // deleting one would affect the other.
    EXPECT_NE(cardCopy.array("CreditCardLength").item(0), card.array("CreditCardLength").item(0));

    ConfigElement group(ConfigSchema::shape("DiscountGroup"));
    readInto(group,
             "<DiscountGroup><DiscountCode>A</DiscountCode><DiscountCode>B</DiscountCode></"
             "DiscountGroup>");
    EXPECT_EQ(written(ConfigElement(group)), written(group));
}

// The date member starts with the time at which the root was built, and reading a text without a
// date does not change it.
TEST(AppConfigSchema, AbsentDateKeepsTheBuildTime) {
    // Taken before the root exists, so that it forms the lower end of the allowed range.
    const double before = currentLocalOleDate();
    GetApplicationConfigResult root;
    readInto(
        root,
        "<GetApplicationConfigResult><MajorVersion>1</MajorVersion></GetApplicationConfigResult>");
    // OLE dates count in days, so 1.0 / 86400 is one second. The second of slack on either side
    // allows for rounding of the stored time.
    EXPECT_GE(root.dateTime("LastModifiedDate"), before - 1.0 / 86400);
    EXPECT_LE(root.dateTime("LastModifiedDate"), currentLocalOleDate() + 1.0 / 86400);
    // The date has a value but is not set, so it is not written. Otherwise a file without a date
    // would get one merely by being read and saved.
    EXPECT_EQ(written(root).find("LastModifiedDate"), std::string::npos);
}

}  // namespace
}  // namespace lh
