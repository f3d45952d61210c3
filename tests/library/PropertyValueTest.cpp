/*
 * Checks the tagged value type and the record that keeps such values under names. The value tests
 * build values through the factories and read them back as raw bytes, through conversions and
 * through comparisons, so they fix the stored byte form as well as the behaviour between kinds.
 * The record tests rest on the same rules: a missing name reads as a null value and compares like
 * one. They also follow the dirty mark and the listener calls, which go separate ways.
 */
#include "library/PropertyValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "library/PropertyRecord.h"

namespace lh {
namespace {

TEST(PropertyValue, ByteForms) {
    struct Case {
        const char* what;
        PropertyValue value;
        int32_t kind;
        // Built with an explicit length where zeros occur, since a plain literal would end at the
        // first one. Text is two bytes per unit, low byte first, plus a zero unit: "ab" gives 61
        // 00 62 00 00 00. A date-time is seven such units, the year 2004 being D4 07.
        std::string bytes;
    };
    uint8_t id[16];
    for (int i = 0; i < 16; ++i) id[i] = uint8_t(i + 1);
    const Case cases[] = {
        {"null", PropertyValue(), 0, ""},
        {"integer", PropertyValue::fromInt(-2), 3, std::string("\xFE\xFF\xFF\xFF", 4)},
        {"ascii string", PropertyValue::fromString("ab"), 2, std::string("a\0b\0\0\0", 6)},
        {"empty string", PropertyValue::fromString(""), 2, std::string("\0\0", 2)},
        {"accented string", PropertyValue::fromString("\xC3\xA9"), 2, std::string("\xE9\0\0\0", 4)},
        {"date-time", PropertyValue::fromDateTime(DateTime(2004, 2, 29, 13, 5, 9, 7)), 4,
         std::string("\xD4\x07\x02\0\x1D\0\x0D\0\x05\0\x09\0\x07\0", 14)},
        {"identifier", PropertyValue::fromUuid(Uuid::fromBytes(id)), 5,
         std::string(reinterpret_cast<char*>(id), 16)},
        {"binary", PropertyValue::fromBinary("\x01\x02", 2), 1, std::string("\x01\x02", 2)},
        {"null binary", PropertyValue::fromBinary(nullptr, 5), 1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.what;
        // The null binary was given a length of 5 with no data, so size() has to be 0 there or
        // this would read five bytes that do not exist.
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(c.value.data()), size_t(c.value.size())),
            c.bytes)
            << c.what;
    }
}

TEST(PropertyValue, StringsDecodeToTheFirstNul) {
    // The units are h, i, zero, x: decoding stops at the zero although the view covers all eight
    // bytes.
    const std::string spare("h\0i\0\0\0x\0", 8);
    EXPECT_EQ(PropertyValue::view(spare.data(), 8, 2).toString(), "hi");
    // Two whole units and one odd byte: the odd byte is dropped, and the text needs no closing
    // zero.
    const std::string odd("o\0k\0!", 5);
    EXPECT_EQ(PropertyValue::view(odd.data(), 5, 2).toString(), "ok");
    EXPECT_EQ(PropertyValue::fromString("\xE2\x82\xAC 5").toString(), "\xE2\x82\xAC 5");
}

TEST(PropertyValue, ViewCopiesBecomeOwners) {
    std::string bytes("\x07\0\0\0", 4);
    PropertyValue view = PropertyValue::view(bytes.data(), 4, 3);
    EXPECT_FALSE(view.owns());
    // The copy takes the bytes as they are now, so the write below reaches the view, which reads
    // 9, and not the copy, which keeps 7.
    PropertyValue copy = view;
    bytes[0] = 9;
    EXPECT_TRUE(copy.owns());
    EXPECT_EQ(copy.toInt(), 7);
    EXPECT_EQ(view.toInt(), 9);
}

TEST(PropertyValue, Conversions) {
    EXPECT_EQ(PropertyValue::fromInt(-42).toString(), "-42");
    EXPECT_EQ(PropertyValue::fromString("12abc").toInt(), 12);
    EXPECT_EQ(PropertyValue::fromString("abc").toInt(), 0);
    EXPECT_EQ(PropertyValue::fromUuid(Uuid()).toString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(PropertyValue::fromInt(5).toUuid().isNil());
    EXPECT_EQ(PropertyValue::fromInt(5).toDateTime(), DateTime());
    EXPECT_EQ(PropertyValue::fromBinary("ab", 2).toString(), "");
    const PropertyValue date = PropertyValue::fromDateTime(DateTime(2004, 1, 31, 23, 59, 59, 0));
    EXPECT_EQ(date.toString(), DateTime(2004, 1, 31, 23, 59, 59, 0).shortDateText());
    EXPECT_EQ(date.toString().find("23"), std::string::npos) << "no time of day";
}

TEST(PropertyValue, ComparisonsReadTheRightSideAsTheLeftKind) {
    const PropertyValue none, two = PropertyValue::fromInt(2), zero = PropertyValue::fromInt(0);
    const PropertyValue text = PropertyValue::fromString("b"),
                        empty = PropertyValue::fromString("");
    const PropertyValue ten = PropertyValue::fromInt(10), nineText = PropertyValue::fromString("9");
    const PropertyValue tenText = PropertyValue::fromString("10"), nine = PropertyValue::fromInt(9);
    const PropertyValue five = PropertyValue::fromInt(5), fiveText = PropertyValue::fromString("5");
    const PropertyValue bin = PropertyValue::fromBinary("ab", 2);
    const PropertyValue when = PropertyValue::fromDateTime(DateTime(2004, 2, 1, 0, 0, 0, 0));
    const PropertyValue id =
        PropertyValue::fromUuid(Uuid::parse("00000000-0000-0000-0000-000000000001"));
    struct Case {
        const char* what;
        // Temporaries in the braced table live as long as the table when bound to these
        // references. That holds for aggregate initialisation, so a constructor added to this
        // struct would leave them dangling.
        const PropertyValue& left;
        const PropertyValue& right;
        bool equals, less;
    };
    const Case cases[] = {
        {"null < 2", none, two, false, true},
        {"null vs 0", none, zero, false, false},
        {"null < text", none, text, false, true},
        {"null vs empty text", none, empty, false, false},
        {"null < date", none, when, false, true},
        {"null < id", none, id, false, true},
        {"null == null", none, none, true, false},
        {"text vs null", text, none, false, false},
        {"10 vs text 9", ten, nineText, false, false},
        {"text 10 < 9", tenText, nine, false, true},
        {"5 == text 5", five, fiveText, true, false},
        {"text 5 == 5", fiveText, five, true, false},
        {"binary == same bytes", bin, PropertyValue::fromString("a"), false, false},
        {"binary == itself", bin, PropertyValue::fromBinary("ab", 2), true, false},
        {"date vs int", when, two, false, false},
        {"id vs null", id, none, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.left.equals(c.right), c.equals) << c.what;
        EXPECT_EQ(c.left.notEquals(c.right), !c.equals) << c.what;
        EXPECT_EQ(c.left.less(c.right), c.less) << c.what;
        // Greater means neither less nor equal, so a pair that is neither counts as greater: null
        // against 0 does. 10 against text "9" compares as numbers, while text "10" against 9
        // compares as text, where "1" sorts before "9".
        EXPECT_EQ(c.left.greater(c.right), !c.less && !c.equals) << c.what;
    }
}

struct Counter : CodeListener {
    int calls = 0;
    void onEvent(Counted*, const int32_t*) override { ++calls; }
};

TEST(PropertyRecord, MissingNamesReadAsNull) {
    PropertyRecord record;
    record.set("rating", PropertyValue::fromInt(2), false);
    EXPECT_TRUE(record.get("missing").isNull());
    EXPECT_TRUE(record.get("missing").less(record.get("rating")));
    record.set("rating", PropertyValue::fromInt(0), false);
    EXPECT_FALSE(record.get("missing").less(record.get("rating")));
    EXPECT_FALSE(record.contains("Rating")) << "names are case-sensitive";
}

TEST(PropertyRecord, NotificationsAndDirtiness) {
    PropertyRecord record;
    Counter counter;
    record.listeners().add(&counter);
    record.remove("absent", true);
    EXPECT_EQ(counter.calls, 1) << "removal notifies even when the name is absent";
    EXPECT_FALSE(record.isDirty());
    PropertyRecord empty;
    record.copyFrom(empty, true);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_EQ(record.count(), 0);
    record.set("a", PropertyValue::fromInt(1), false);
    record.set("b", PropertyValue::fromInt(2), true);
    EXPECT_EQ(counter.calls, 3);
    EXPECT_TRUE(record.isDirty());
    record.clearDirty();
    // The source was cleaned just above, so the clone's dirty mark is set by cloning and not
    // copied.
    RefPtr<PropertyRecord> copy(record.clone());
    EXPECT_TRUE(copy->isDirty());
    EXPECT_EQ(copy->get("b").toInt(), 2);
    // The counter is declared after the record and destroyed before it, so it is taken off the
    // list here.
    record.listeners().remove(&counter);
}

TEST(PropertyRecord, IteratesInWordOrder) {
    PropertyRecord record;
    for (const char* name : {"timestamp", "Rating", "filename", "rating", "file-name"})
        record.set(name, PropertyValue::fromInt(1), false);
    std::string names;
    for (const auto& [name, value] : record) names += name + " ";
    // Plain byte order would put "Rating" first and "file-name" before "filename". Here the words
    // sort together whatever their case, and the lower-case form comes first.
    EXPECT_EQ(names, "filename file-name rating Rating timestamp ");
}

}  // namespace
}  // namespace lh
