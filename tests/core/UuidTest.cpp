/*
 * Checks Uuid as a value of 16 bytes: its nil state, its text form in both directions, the byte
 * layout behind data(), its ordering and the identifiers that create() makes. Text goes in through
 * parse and comes back through toString, and many checks compare Uuids reached by different
 * routes. The tests share only the constant kText, whose sixteen bytes all differ, so that a
 * swapped or misplaced byte shows.
 */
#include "core/Uuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "core/Exception.h"

namespace lh {
namespace {

constexpr const char* kText = "00112233-4455-6677-8899-aabbccddeeff";

TEST(Uuid, DefaultIsNilAndClearMakesNil) {
    Uuid id;
    EXPECT_TRUE(id.isNil());
    // A value that is not nil comes first, so that the last checks show the work of clear() and
    // not of the constructor.
    id = Uuid::parse(kText);
    EXPECT_FALSE(id.isNil());
    id.clear();
    EXPECT_TRUE(id.isNil());
    EXPECT_EQ(id, Uuid());
}

TEST(Uuid, StoresLeadingFieldsLittleEndian) {
    // The first three fields are stored least significant byte first: 00112233 becomes 33 22 11
    // 00, 4455 becomes 55 44 and 6677 becomes 77 66. The last eight bytes keep the order of the
    // text.
    const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                  0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const Uuid parsed = Uuid::parse(kText);
    // Raw bytes are compared here because a layout mistake shared by parse and the field
    // constructor would leave two Uuids equal.
    EXPECT_EQ(std::memcmp(parsed.data(), expected, 16), 0);

    const Uuid fromFields(0x00112233, 0x4455, 0x6677,
                          {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff});
    EXPECT_EQ(fromFields, parsed);
    EXPECT_EQ(Uuid::fromBytes(expected), parsed);
    EXPECT_EQ(parsed.toString(), kText);
}

TEST(Uuid, UpperCaseTextComesBackLowerCase) {
    const Uuid id = Uuid::parse("6B29FC40-CA47-1067-B31D-00DD010662DA");
    EXPECT_EQ(id.toString(), "6b29fc40-ca47-1067-b31d-00dd010662da");
    EXPECT_EQ(Uuid::parse(id.toString()), id);
    EXPECT_EQ(Uuid::parse("6b29fc40-CA47-1067-b31D-00dd010662Da"), id);
}

TEST(Uuid, AllZeroTextIsNil) {
    const Uuid id = Uuid::parse("00000000-0000-0000-0000-000000000000");
    EXPECT_TRUE(id.isNil());
    EXPECT_EQ(Uuid().toString(), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, RejectsTextThatIsNoIdentifier) {
    // The 0x, + and misplaced hyphen cases keep the right length of 36, so a length check alone
    // would let them through. The last case holds a NUL and needs its length given, as a C string
    // would end there.
    const std::string cases[] = {
        "",
        "{00112233-4455-6677-8899-aabbccddeeff}",
        "00112233-4455-6677-8899-aabbccddeef",
        "00112233-4455-6677-8899-aabbccddeeff0",
        "00112233-4455-6677-8899-aabbccddeeff ",
        " 00112233-4455-6677-8899-aabbccddeeff",
        "001122334455-6677-8899-aabbccddeeff-",
        "00112233_4455-6677-8899-aabbccddeeff",
        "00112233-4455-6677-8899aaabbccddeeff",
        "0011223g-4455-6677-8899-aabbccddeeff",
        "00112233-4455-6677-8899-aabbccddeefz",
        "0x112233-4455-6677-8899-aabbccddeeff",
        "+0112233-4455-6677-8899-aabbccddeeff",
        "00112233445566778899aabbccddeeff",
        std::string("00112233-4455-6677-8899-aabbccddee\0f", 36),
    };
    for (const std::string& text : cases) {
        // parse reports bad text by throwing, so getting past the call is the failure.
        try {
            Uuid::parse(text);
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "Invalid UUID string") << text;
        }
    }
}

TEST(Uuid, OrdersByStoredBytes) {
    const Uuid a = Uuid::parse("00000000-0000-0000-0000-000000000001");
    const Uuid b = Uuid::parse("00000000-0000-0000-0000-000000000002");
    EXPECT_LT(a, b);
    EXPECT_FALSE(b < a);
    EXPECT_NE(a, b);

    // The first field compares least significant byte first: 0x00000100
    // stores 00 01 00 00 and so sorts after 0xff000000, which stores 00 00 00 ff.
    const Uuid low = Uuid::parse("00000100-0000-0000-0000-000000000000");
    const Uuid high = Uuid::parse("ff000000-0000-0000-0000-000000000000");
    EXPECT_LT(high, low);

    // Bytes compare unsigned.
    const Uuid top = Uuid::parse("00000000-0000-0000-0000-0000000000ff");
    EXPECT_LT(b, top);

    // a is zero up to its last byte, high has ff in its fourth byte and low 01 in its second, so
    // the values come out as 3, 2, 1.
    std::map<Uuid, int> byKey{{low, 1}, {high, 2}, {a, 3}};
    EXPECT_EQ(byKey.begin()->second, 3);
    EXPECT_EQ(std::next(byKey.begin())->second, 2);
}

TEST(Uuid, CopyToFillsAndReturnsTarget) {
    const Uuid source = Uuid::parse(kText);
    Uuid target;
    Uuid& result = source.copyTo(target);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(target, source);
}

TEST(Uuid, CreateGivesDistinctVersionFourIdentifiers) {
    std::set<Uuid> seen;
    for (int i = 0; i < 64; ++i) {
        const Uuid id = Uuid::create();
        const std::string text = id.toString();
        // With hyphens at 8, 13, 18 and 23, position 14 is the version digit and 19 the variant
        // digit, whose top bits 10 leave 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        EXPECT_EQ(Uuid::parse(text), id);
        EXPECT_TRUE(seen.insert(id).second) << text;
    }
}

}  // namespace
}  // namespace lh
