/*
 * Checks the single-value fields of the messages: how each kind turns its value into XML text and
 * what it makes of text it reads. Three helpers write a field as an element, as an array item and
 * as an attribute, because the same value can look different in each. Setting a value or reading
 * text marks a field as set, and an unset field writes nothing. The reading tests matter most for
 * bad input, where the kinds differ: numbers fall to zero, booleans to false, and dates keep what
 * they had.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/OleDate.h"
#include "shared/crypto/ScramblerCodec.h"
#include "shared/soap/SOAPParamBinary.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamDateTime.h"
#include "shared/soap/SOAPParamFloat.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamMoney.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "shared/soap/SOAPParamTrimmedString.h"
#include "testsupport/CommaLocale.h"

namespace lh {
namespace {

// 2024-02-29 13:45:30
const double kLeapDayAfternoon = 45351 + (13 * 3600 + 45 * 60 + 30) / 86400.0;

// The form a field has as a member of its own. The name mode chooses between the element name and
// the member name for the tags.
std::string elementForm(const SOAPParamBase& field, int nameMode = NameModeElement) {
    std::string out;
    field.toXml(out, nameMode);
    return out;
}

// Goes through writeXml and not toXml, which changes some kinds: money gets four decimals here
// instead of two, and CDATA becomes escaped text.
std::string itemForm(const SOAPParamBase& field) {
    std::string out;
    field.writeXml(out, NameModeElement, false);
    return out;
}

// The same call as for an array item, with the last argument asking for the attribute form. The
// result ends with a blank, so several attributes can be strung together.
std::string attributeForm(const SOAPParamBase& field) {
    std::string out;
    field.writeXml(out, NameModeElement, true);
    return out;
}

TEST(Fields, WriteNothingUntilSet) {
    SOAPParamString text("Name", "Name");
    SOAPParamInt number("Count", "Count");
    SOAPParamMoney money("Total", "Total");
    SOAPParamCData cdata("Note", "Note");
    SOAPParamTimestamp stamp("When", "When");
    // The unique_ptr hands the codec over to the field, so each binary field has one of its own.
    SOAPParamBinary bytes("Card", "Card", "", nullptr, std::make_unique<ScramblerCodec>());
    for (const SOAPParamBase* f : std::initializer_list<const SOAPParamBase*>{
             &text, &number, &money, &cdata, &stamp, &bytes}) {
        EXPECT_FALSE(f->isSet()) << f->elementName();
        // The three forms are joined into one string, so a single comparison shows that none of
        // them writes anything.
        EXPECT_EQ(elementForm(*f) + itemForm(*f) + attributeForm(*f), "") << f->elementName();
    }
}

TEST(Fields, WriteTheirExactElementForm) {
    SOAPParamString text("Name", "Name");
    // The two bytes C3 A9 are the UTF-8 form of U+00E9. They are written as one character
    // reference, &#xE9;, and not as two.
    text.setValue("a<b & \"c\" \xC3\xA9");
    SOAPParamInt minusOne("Count", "Count");
    // Negative numbers are written as unsigned 32-bit values: -1 becomes 2 to the 32 minus 1,
    // which is 4294967295. The reading side wraps it back to -1.
    minusOne.setValue(-1);
    SOAPParamBool yes("Flag", "Flag");
    yes.setValue(true);
    SOAPParamBool no("Flag", "Flag");
    no.setValue(false);
    SOAPParamDateTime date("Date", "Date");
    date.setValue(kLeapDayAfternoon);
    SOAPParamDateTime zero("Date", "Date");
    // Zero is a date like any other, the start of OLE dates at midnight on 1899-12-30. It must not
    // be taken for a missing value.
    zero.setValue(0);
    SOAPParamTimestamp stamp("When", "When");
    stamp.setValue(kLeapDayAfternoon);
    SOAPParamFloat number("Ratio", "Ratio");
    number.setValue(3.14159f);
    SOAPParamMoney money("Total", "Total");
    money.setValue(12.5f);
    SOAPParamCData cdata("Note", "Note");
    cdata.setValue("x < y & \"z\"");
    SOAPParamBinary card("Card", "Card", "", nullptr, std::make_unique<ScramblerCodec>());
    card.setValue("4111111111111111");

    struct Case {
        const SOAPParamBase* field;
        std::string text;
    };
    // The small differences are part of the expected form. Timestamp and binary have a blank
    // before the end of the start tag even without attributes, and money, CDATA and binary end
    // without a line feed.
    const Case cases[] = {
        {&text, "<Name>a&lt;b &amp; &quot;c&quot; &#xE9;</Name>\n"},
        {&minusOne, "<Count>4294967295</Count>\n"},
        {&yes, "<Flag>true</Flag>\n"},
        {&no, "<Flag>false</Flag>\n"},
        {&date, "<Date>2024-02-29T13:45:30.000</Date>\n"},
        {&zero, "<Date>1899-12-30T00:00:00.000</Date>\n"},
        {&stamp, "<When >2024-02-29T13:45:30.000</When>\n"},
        {&number, "<Ratio>3.1416</Ratio>\n"},
        {&money, "<Total>12.50</Total>"},
        {&cdata, "<Note><![CDATA[x < y & \"z\"]]></Note>"},
        // The scrambled bytes match the independent vector in scrambler_vectors.txt.
        {&card, "<Card >QBMsCTpaKD8YECI8NBgXGA==</Card>"},
    };
    for (const auto& c : cases) EXPECT_EQ(elementForm(*c.field), c.text) << c.text;
}

TEST(Fields, WriteArrayItemAndAttributeForms) {
    SOAPParamMoney money("Total", "Total");
    money.setValue(12.5f);
    EXPECT_EQ(itemForm(money), "<Total>12.5000</Total>\n");
    EXPECT_EQ(attributeForm(money), "Total=\"12.5000\" ");

    SOAPParamCData cdata("Note", "Note");
    cdata.setValue("a<b");
    // The item and attribute forms escape the text instead of wrapping it in a section; XML does
    // not allow a CDATA section inside an attribute value.
    EXPECT_EQ(itemForm(cdata), "<Note>a&lt;b</Note>\n");
    EXPECT_EQ(attributeForm(cdata), "Note=\"a&lt;b\" ");

    SOAPParamString text("Name", "Name");
    text.setValue("  say \"hi\" there  ");
    // The attribute form drops the blanks at both ends and escapes the quotes, which would
    // otherwise end the attribute early.
    EXPECT_EQ(attributeForm(text), "Name=\"say &quot;hi&quot; there\" ");

    SOAPParamInt count("Count", "Count");
    count.setValue(7);
    EXPECT_EQ(attributeForm(count), "Count=\"7\" ");

    SOAPParamTimestamp stamp("When", "When");
    stamp.setValue(kLeapDayAfternoon);
    EXPECT_EQ(attributeForm(stamp), "When=\"2024-02-29T13:45:30.000\" ");
}

TEST(Fields, WriteDeclaredAttributesInTheStartTag) {
    SOAPParamMoney price("Price", "Price");
    price.addAttribute("currency", "USD");
    price.setValue(9.5f);
    // Each attribute is followed by a blank, so the start tag ends in a blank and a bracket once a
    // field has attributes.
    EXPECT_EQ(elementForm(price), "<Price currency=\"USD\" >9.50</Price>");
    SOAPParamTimestamp stamp("When", "When");
    stamp.addAttribute("zone", "");
    stamp.setValue(0);
    EXPECT_EQ(elementForm(stamp), "<When zone=\"\" >1899-12-30T00:00:00.000</When>\n");
}

TEST(Fields, UseTheMemberNameInNameMode1) {
    SOAPParamInt major("MajorVersion", "m_MajorVersion");
    major.setValue(3);
    EXPECT_EQ(elementForm(major, NameModeMember), "<m_MajorVersion>3</m_MajorVersion>\n");
    // Reading accepts either name, whichever mode the text was written in, but letter case has to
    // match.
    EXPECT_TRUE(major.nameMatches("MajorVersion"));
    EXPECT_TRUE(major.nameMatches("m_MajorVersion"));
    EXPECT_FALSE(major.nameMatches("majorversion"));
}

TEST(CDataField, SplitsTheSectionAroundItsEndMarker) {
    SOAPParamCData cdata("Note", "Note");
    // Each end marker is cut after its two brackets, so no section contains the whole marker. The
    // contents here are "a]]", ">b]]" and ">", which join up to the original value.
    cdata.setValue("a]]>b]]>");
    EXPECT_EQ(elementForm(cdata), "<Note><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]></Note>");
}

TEST(IntField, ReadsTextModuloTwoToThe32) {
    SOAPParamInt field("N", "N");
    field.setText("4294967295");
    EXPECT_EQ(field.value(), -1);
    EXPECT_TRUE(field.isSet());
    // Leading blanks are skipped and reading stops at the first character that is no digit, so the
    // letters after -12 are ignored.
    field.setText("  -12abc");
    EXPECT_EQ(field.value(), -12);
    // Text without a number sets the value to 0; the -12 from before is not kept.
    field.setText("none");
    EXPECT_EQ(field.value(), 0);
}

TEST(BoolField, ReadsOnlyTrueInAnyCapitalisation) {
    struct Case {
        const char* text;
        bool value;
    };
    const Case cases[] = {{"True", true},   {"TRUE", true},  {"tRuE", true}, {"true", true},
                          {"1", false},     {"yes", false},  {"", false},    {"True ", false},
                          {"Truth", false}, {"false", false}};
    for (const auto& c : cases) {
        SOAPParamBool field("B", "B");
        // Starts from the opposite value, so a setText that changed nothing would fail the case.
        field.setValue(!c.value);
        field.setText(c.text);
        EXPECT_EQ(field.value(), c.value) << c.text;
    }
}

TEST(DateTimeField, ReadsDatesWithAndWithoutTime) {
    struct Case {
        const char* text;
        double value;
    };
    // A recognizable earlier value. Text that is no valid date must leave it in place, including
    // the 29th of February in 2023, which was no leap year, and an hour of 25 after a valid day.
    const double keep = 100.25;
    const Case cases[] = {
        {"2024-02-29", 45351.0},
        {"2024-02-29T13:45:30.000", kLeapDayAfternoon},
        {"2024-02-29T13:45:30.5+02:00", kLeapDayAfternoon},  // zone and fraction ignored
        {"2024-02-29T13:45:30Z", kLeapDayAfternoon},
        {"", keep},
        {"2023-02-29T00:00:00", keep},
        {"not a date", keep},
        {"2024-02-29T25:00:00", keep},
    };
    for (const auto& c : cases) {
        SOAPParamDateTime field("D", "D");
        field.setValue(keep);
        // setValue has marked the field as set. Clearing the mark lets the last check show that
        // setText sets it again, even for text it could not read.
        field.setIsSet(false);
        field.setText(c.text);
        EXPECT_DOUBLE_EQ(field.value(), c.value) << c.text;
        EXPECT_TRUE(field.isSet()) << c.text;
    }
}

TEST(DateTimeField, RoundTripsItsOwnTextToTheSecond) {
    SOAPParamDateTime field("D", "D");
    // The fraction 0.123456 of a day is 10666.6 seconds, or 02:57:46.6. Writing rounds to the
    // nearest second, which gives 02:57:47.
    field.setValue(45351.123456);
    SOAPParamDateTime back("D", "D");
    back.setText(SOAPParamDateTime::formatOleDate(field.value()));
    EXPECT_EQ(SOAPParamDateTime::formatOleDate(back.value()), "2024-02-29T02:57:47.000");
    // Rounding to whole seconds can move the value by half a second at most, expressed here as a
    // fraction of a day.
    EXPECT_NEAR(back.value(), field.value(), 0.5 / 86400);
}

TEST(DateTimeField, WritesEveryYearWithFourDigitsAndReadsItBack) {
    struct Case {
        OleDateFields fields;
        const char* text;
    };
    // Years below 1000 need leading zeros to keep the fixed width. The first and last rows are the
    // two ends of the OLE date range. The row of 1899-12-29 lies before day zero: at 06:00 its OLE
    // value is -1.25, day -1 with the time as a fraction counted away from zero.
    const Case cases[] = {
        {{100, 1, 1, 0, 0, 0}, "0100-01-01T00:00:00.000"},
        {{999, 12, 31, 23, 59, 59}, "0999-12-31T23:59:59.000"},
        {{512, 6, 15, 12, 30, 5}, "0512-06-15T12:30:05.000"},
        {{1000, 1, 1, 0, 0, 1}, "1000-01-01T00:00:01.000"},
        {{1899, 12, 29, 6, 0, 0}, "1899-12-29T06:00:00.000"},
        {{9999, 12, 31, 23, 59, 59}, "9999-12-31T23:59:59.000"},
    };
    for (const auto& c : cases) {
        double date = 0;
        ASSERT_TRUE(oleDateFromFields(c.fields, date)) << c.text;
        EXPECT_EQ(SOAPParamDateTime::formatOleDate(date), c.text);
        SOAPParamDateTime back("D", "D");
        back.setText(c.text);
        EXPECT_DOUBLE_EQ(back.value(), date) << c.text;
    }
}

TEST(TimestampField, StartsAtTheLocalTimeOfConstructionUnset) {
    // The clock is read on both sides of the construction, because the exact moment cannot be
    // known and an equality check would fail whenever the time moved on.
    double before = currentLocalOleDate();
    SOAPParamTimestamp stamp("When", "When");
    double after = currentLocalOleDate();
    EXPECT_FALSE(stamp.isSet());
    EXPECT_GE(stamp.value(), before);
    EXPECT_LE(stamp.value(), after);
    stamp.setFromText("2024-02-29T13:45:30");
    EXPECT_TRUE(stamp.isSet());
    EXPECT_DOUBLE_EQ(stamp.value(), kLeapDayAfternoon);
    // Unreadable text leaves the last good time in place and does not go back to the current one.
    stamp.setFromText("garbage");
    EXPECT_DOUBLE_EQ(stamp.value(), kLeapDayAfternoon);
}

TEST(NumberFields, WriteAndReadWithAPeriodUnderACommaLocale) {
    // In such a locale the C library's number functions expect a comma: they would stop at the
    // period of "0.75" and read 0, and would write "0,7500". The fields have to keep the period in
    // both directions.
    test::CommaLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale can be made on this system";
    SOAPParamFloat ratio("Ratio", "Ratio");
    ratio.setText("0.75");
    // 0.75 has an exact binary form, so the comparison needs no tolerance.
    EXPECT_EQ(ratio.value(), 0.75f);
    EXPECT_EQ(elementForm(ratio), "<Ratio>0.7500</Ratio>\n");
    SOAPParamMoney money("Total", "Total");
    money.setText("1234.5");
    EXPECT_EQ(elementForm(money), "<Total>1234.50</Total>");
    EXPECT_EQ(attributeForm(money), "Total=\"1234.5000\" ");
}

TEST(FloatField, ReadsNonNumbersAsZero) {
    SOAPParamFloat field("F", "F");
    // A value other than zero comes first, so the check below can tell a reset to zero from a
    // field left unchanged.
    field.setValue(5);
    field.setText("abc");
    EXPECT_EQ(field.value(), 0.0f);
    field.setText("-2.5e1");
    EXPECT_EQ(field.value(), -25.0f);
}

TEST(TrimmedStringField, TrimsOnlyThroughSetValue) {
    SOAPParamTrimmedString field("T", "T");
    field.setValue("  padded \t");
    EXPECT_EQ(field.value(), "padded");
    // Text that is read is stored as it came, blanks included; only setValue trims. With white
    // space kept, setValue leaves its argument alone too.
    field.setText("  padded \t");
    EXPECT_EQ(field.value(), "  padded \t");
    field.setKeepWhiteSpace(true);
    field.setValue("  kept ");
    EXPECT_EQ(field.value(), "  kept ");
}

TEST(Fields, AssignCopiesTheValueAndMarksSet) {
    SOAPParamString from("A", "A"), to("B", "B");
    from.setValue("value");
    to.assign(from);
    EXPECT_TRUE(to.isSet());
    EXPECT_TRUE(to.equals("value"));
    EXPECT_FALSE(to.equals("Value"));

    SOAPParamString self("C", "C");
    // A plain assign would mark the field as set, so the case of a field assigned to itself has to
    // be recognized.
    self.assign(self);
    EXPECT_FALSE(self.isSet());  // assigning a field to itself changes nothing

    SOAPParamMoney m1("M", "M"), m2("M", "M");
    m1.setValue(2.5f);
    m2.assign(m1);
    EXPECT_TRUE(m2.equals(2.5f));
}

TEST(Fields, CopiesKeepNamesAttributesAndValue) {
    SOAPParamTrimmedString original("Message", "Message", "urn:x", nullptr);
    original.addAttribute("lang", "en");
    original.setValue("No response from server");
    // The copy must carry the names, namespace and added attributes along with the value, unlike
    // assign, which is used above to pass a value between fields of different names.
    SOAPParamTrimmedString copy(original);
    EXPECT_EQ(copy.elementName(), "Message");
    EXPECT_EQ(copy.namespaceUri(), "urn:x");
    EXPECT_EQ(copy.getAttribute("lang"), "en");
    EXPECT_EQ(copy.value(), "No response from server");
    EXPECT_TRUE(copy.isSet());
}

TEST(BinaryField, WritesItsAttributeFormByElementName) {
    SOAPParamBinary card("Card", "m_Card", "", nullptr, std::make_unique<ScramblerCodec>());
    card.setValue("4111111111111111");
    std::string out;
    // Member names are asked for, yet the attribute is expected as Card and not m_Card. In this
    // form the binary field goes by its element name in either mode.
    card.writeXml(out, NameModeMember, true);
    EXPECT_EQ(out, "Card=\"QBMsCTpaKD8YECI8NBgXGA==\" ");
    SOAPParamBinary plain("Raw", "Raw");
    plain.setValue("abc");
    EXPECT_EQ(elementForm(plain), "<Raw ></Raw>");  // no codec: nothing to write
}

TEST(ScramblerCodec, DecodesWhatItEncodes) {
    ScramblerCodec codec;
    // The last two bytes are a control character and a byte that UTF-8 never uses, so the codec
    // must treat its input as bytes and not as text.
    const std::string secret = "4111 1111 1111 1111\x01\xFF";
    std::string text = codec.toBase64(codec.scramble(secret));
    // The encoded text must stay on one line, since it is placed directly between tags or inside
    // an attribute.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(codec.unscramble(codec.fromBase64(text)), secret);
    // The base codec yields nothing at either step, so data without a real codec is dropped and
    // does not pass through in plain form.
    DataCodec none;
    EXPECT_EQ(none.scramble(secret), "");
    EXPECT_EQ(none.toBase64(secret), "");
}

}  // namespace
}  // namespace lh
