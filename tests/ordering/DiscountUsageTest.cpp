/*
 * Checks the record of which discounts a customer has used, from its text form to the prices and
 * notes shown. The text is a run of entries ended by semicolons, each with four fields parted by
 * colons. Loading decodes the stored value, parses it and merges the configuration's discounts,
 * which decides whether an entry is still usable; saving takes the way back. The later tests cover
 * the helpers that format amounts, build the discount note and pick postal rates. The
 * configuration comes from the resource library, loaded once for the suite.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "OrderingTestSupport.h"
#include "core/Base64.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/EmptyOptions.h"
#include "ordering/PriceInfo.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/crypto/StreamScrambler.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {
namespace {

using test::replaceAll;

// Settings held in a map, so the tests never touch the user's.
class MapSettings : public SettingsAccess {
public:
    bool exists(const std::string& name) override { return values.count(name) > 0; }
    // A missing name reads as empty text without being added to the map, so exists still gives the
    // right answer afterwards.
    std::string readString(const std::string& name) override {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
    int32_t writeString(const std::string& name, const std::string& text) override {
        values[name] = text;
        return 0;
    }
    std::map<std::string, std::string> values;
};

class DiscountUsageTest : public ::testing::Test {
protected:
    // Runs once before the tests of the suite. The library is a function-local static, so the
    // instance loaded here is the one each test reads from.
    static void SetUpTestSuite() {
        ASSERT_TRUE(library().load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
    }
    static ResourceLibrary& library() {
        static ResourceLibrary resources;
        return resources;
    }
    // The built-in configuration: FIRST20 (customer limit 1), BULK100 and CD2FREE (limit 99).
    void load(const std::string& text = {}) {
        // Empty text selects the built-in configuration, so a test passes its own text only when
        // it has to alter a value.
        ASSERT_TRUE(config.parse(text.empty() ? library().appConfig() : text));
    }
    ApplicationConfig config;
};

TEST_F(DiscountUsageTest, AnEntryNeedsExactlyFourFields) {
    struct Case {
        const char* stored;
        const char* code;
        const char* usage;
        const char* second;
        const char* applied;
    };
    // An empty field still counts: \"SAVE::0:SHIPPING\" has four fields and is read, with an empty
    // usage. Three or five fields make the entry fall back to an empty code and counts of \"0\".
    const Case cases[] = {
        {"SAVE:2:7:ORDER", "SAVE", "2", "7", "ORDER"},
        {"SAVE::0:SHIPPING", "SAVE", "", "0", "SHIPPING"},
        {"SAVE:2:7", "", "0", "0", ""},
        {"SAVE:2:7:ORDER:X", "", "0", "0", ""},
        {"", "", "0", "0", ""},
    };
    for (const Case& c : cases) {
        const DiscountUsage entry(c.stored);
        EXPECT_EQ(entry.code, c.code) << c.stored;
        EXPECT_EQ(entry.usageCount, c.usage) << c.stored;
        EXPECT_EQ(entry.secondCount, c.second) << c.stored;
        EXPECT_EQ(entry.appliedTo, c.applied) << c.stored;
        // Parsing alone does not make an entry usable; that is decided in the merge with the
        // configuration.
        EXPECT_FALSE(entry.usable);
    }
    EXPECT_EQ(DiscountUsage("SAVE:2:7:ORDER").storedText(), "SAVE:2:7:ORDER;");
}

TEST_F(DiscountUsageTest, ParseKeepsTheFirstEntryOfACode) {
    DiscountUsageList list;
    // The empty piece between the two semicolons is skipped, the second A is dropped in favour of
    // the first, and \"broken\" has only one field. That leaves A with usage 0, B, and the entry
    // with the empty code.
    list.parse("A:0:0:ORDER;;B:1:0:SHIPPING;A:5:0:ORDER;broken;");
    ASSERT_EQ(list.size(), 3u);  // "broken" gives an entry with an empty code
    EXPECT_EQ(list.at(0).usageCount, "0");
    EXPECT_EQ(list.at(1).code, "B");
    EXPECT_EQ(list.at(2).code, "");
    EXPECT_EQ(list.at(7).code, "") << "out of range: the empty entry";
    EXPECT_EQ(list.plainText(), "A:0:0:ORDER;B:1:0:SHIPPING;:0:0:;");
    // The counts differ from those of the stored B, but only the code decides whether an entry is
    // a duplicate.
    EXPECT_FALSE(list.addUnique(DiscountUsage("B:9:9:ORDER")));
    EXPECT_TRUE(list.addUnique(DiscountUsage("b:9:9:ORDER"))) << "codes compare with case";
}

TEST_F(DiscountUsageTest, MergeComparesTheUsageWithTheCustomerLimit) {
    struct Case {
        int limit;
        const char* usage;
        bool usable;
    };
    // An entry is usable while its usage is below the limit: 2 of 2 is used up, 2 of 3 is not.
    // Text that is no number, such as \"x\", counts as 0 and so stays below a limit of 1.
    const Case cases[] = {{2, "2", false}, {3, "2", true}, {1, "0", true}, {1, "x", true}};
    for (const Case& c : cases) {
        // Only the limit in the built-in text is replaced, so the rest of the configuration is the
        // same in each case.
        load(
            replaceAll(library().appConfig(), "<CustomerUsageLimit>1</CustomerUsageLimit>",
                       "<CustomerUsageLimit>" + std::to_string(c.limit) + "</CustomerUsageLimit>"));
        DiscountUsageList list;
        list.parse(std::string("FIRST20:") + c.usage + ":4:PRODUCT;");
        list.mergeAppDiscounts(config);
        // FIRST20 is matched with the entry already there, and the two other discounts are
        // appended after it, in the order checked below.
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list.at(0).usable, c.usable) << c.limit << " " << c.usage;
        // The merge keeps the customer's own count and takes the descriptive text from the
        // configuration.
        EXPECT_EQ(list.at(0).secondCount, "4");
        EXPECT_EQ(list.at(0).shortText, "Print savings");
        // Discounts the customer never used join as usable.
        EXPECT_EQ(list.at(1).code, "BULK100");
        EXPECT_TRUE(list.at(1).usable);
        EXPECT_EQ(list.at(1).appliedTo, "PRODUCT");
        EXPECT_EQ(list.at(2).code, "CD2FREE");
    }
}

TEST_F(DiscountUsageTest, TheStoredFormIsBase64OfTheScrambledText) {
    // This gives 71 bytes, or 96 Base64 characters, which is longer than the 64 or 76 at which
    // encoders commonly break lines.
    const std::string plain = std::string(60, 'A') + ":0:0:ORDER;";
    const std::string stored = DiscountUsageList::encodeStored(plain);
    EXPECT_EQ(stored.find('\n'), std::string::npos) << "one line however long";
    std::string bytes = base64Decode(stored);
    EXPECT_NE(bytes, plain);
    // Scrambling a second time restores the text, so one operation serves both directions. A new
    // scrambler is used because decoding has to begin from the same starting state as encoding.
    StreamScrambler().scramble(bytes);
    EXPECT_EQ(bytes, plain);
    EXPECT_EQ(DiscountUsageList::decodeStored(stored), plain);
    EXPECT_EQ(DiscountUsageList::decodeStored(kEmptyOptionsMarker), "");
}

TEST_F(DiscountUsageTest, TheStoredFormMatchesTheIndependentVectors) {
    // Written by options_data_vectors.py beside the file, from the algorithm alone.
    std::ifstream vectors(std::string(LH_TEST_DATA) + "/ordering/options_data_vectors.txt");
    ASSERT_TRUE(vectors);
    std::string line;
    int cases = 0;
    while (std::getline(vectors, line)) {
        // Each line holds the plain text, a tab and the stored form. Both directions are compared,
        // so an error that cancels itself out in a round trip would still show.
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string plain = line.substr(0, tab);
        const std::string stored = line.substr(tab + 1);
        EXPECT_EQ(DiscountUsageList::encodeStored(plain), stored) << plain;
        EXPECT_EQ(DiscountUsageList::decodeStored(stored), plain) << plain;
        DiscountUsageList list;
        list.parse(DiscountUsageList::decodeStored(stored));
        EXPECT_EQ(list.plainText(), plain) << "each entry reads back as written";
        ++cases;
    }
    // Without a minimum, an empty vector file would pass with nothing compared.
    EXPECT_GE(cases, 4);
}

TEST_F(DiscountUsageTest, LoadAndSaveTheSettingsValue) {
    load();
    MapSettings settings;
    DiscountUsageList list;
    // Absent, empty and the marker all stand for a customer who has used
    // nothing yet: every discount of the configuration is offered.
    for (const char* stored : {static_cast<const char*>(nullptr), "", kEmptyOptionsMarker}) {
        if (stored) settings.values["OptionsData"] = stored;
        list.load(settings, config);
        ASSERT_EQ(list.size(), 3u) << (stored ? stored : "absent");
        for (const DiscountUsage& entry : list.entries()) EXPECT_TRUE(entry.usable) << entry.code;
    }

    settings.values["OptionsData"] = DiscountUsageList::encodeStored("FIRST20:1:0:PRODUCT;");
    list.load(settings, config);
    // FIRST20 has a limit of 1 and a usage of 1, so it is used up. The list was filled by the
    // earlier passes too, which shows that load replaces the old entries.
    EXPECT_FALSE(list.at(0).usable);
    list.entries()[1].usageCount = "3";
    list.save(settings);
    // Saving writes the merged list, so CD2FREE appears with a count of 0 although the customer
    // has not used it.
    EXPECT_EQ(DiscountUsageList::decodeStored(settings.values["OptionsData"]),
              "FIRST20:1:0:PRODUCT;BULK100:3:0:PRODUCT;CD2FREE:0:0:PRODUCT;");
}

TEST_F(DiscountUsageTest, AmountsAsText) {
    struct Case {
        double amount;
        const char* text;
    };
    // The sign is dropped, so -3.25 gives \"3.25\". 0.995 is held in binary as slightly less and
    // goes down to 0.99, while 0.005 is held as slightly more and goes up to 0.01. 1e20 is beyond
    // the range of a 64-bit integer, yet has to appear in full without an exponent.
    const Case cases[] = {
        {12.5, "12.50"},
        {0.5, "0.50"},
        {0.05, "0.05"},
        {0, "0.00"},
        {1.999, "2.00"},
        {-3.25, "3.25"},
        {1234.5, "1234.50"},
        // Ties are the exact binary values: 0.125 and 12.125 round to even.
        {0.125, "0.12"},
        {12.125, "12.12"},
        {0.995, "0.99"},
        {0.005, "0.01"},
        // Rounding to nothing still shows both decimals.
        {0.001, "0.00"},
        {0.004, "0.00"},
        {1e20, "100000000000000000000.00"},
    };
    for (const Case& c : cases) EXPECT_EQ(PriceInfo::formatAmount(c.amount), c.text) << c.amount;
}

TEST_F(DiscountUsageTest, TheDiscountNoteListsEachUsableLongTextOnce) {
    DiscountUsageList list;
    DiscountUsage a("A:0:0:ORDER"), b("B:0:0:ORDER"), c("C:0:0:ORDER"), d("D:0:0:ORDER");
    // c is left out and keeps the false value it got from parsing, so its text must not be listed.
    a.usable = b.usable = d.usable = true;
    a.longText = "Free shipping over 20.";
    b.longText = "Free shipping over 20.";  // the same text twice: listed once
    c.longText = "Not usable.";
    d.longText = "Already said.";
    for (auto* e : {&a, &b, &c, &d}) list.addUnique(*e);
    // Only the text of a is appended: b repeats it, c is not usable, and the text of d already
    // occurs in the note passed in.
    EXPECT_EQ(PriceInfo::discountNote("Discounts. Already said.", list),
              "Discounts. Already said.\r\n\r\n* Free shipping over 20.");
    EXPECT_EQ(PriceInfo::discountNote("Plain.", DiscountUsageList()), "Plain.");
}

TEST_F(DiscountUsageTest, PostalShipRowsForTheShippingAddress) {
    load();
    CustomerInfo nowhere;  // no state, no country: WA in the default country
    // The address is filled in only for the lookup. The check below that the state is still empty
    // makes sure the caller's object is not altered.
    auto rows = PriceInfo::postalShipRows(config, nowhere);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "First-Class Mail");
    EXPECT_TRUE(rows[0].hasPrice);
    // Amounts are floating-point values, so they are compared within a tolerance far smaller than
    // a cent.
    EXPECT_NEAR(rows[0].amount, 1.99, 1e-6);
    EXPECT_EQ(rows[1].name, "Priority Mail");
    EXPECT_TRUE(rows[1].hasPrice);
    EXPECT_NEAR(rows[1].amount, 5.99, 1e-6);
    EXPECT_EQ(nowhere.state(), "") << "the defaults are not stored";
    EXPECT_EQ(PriceInfo::postalShipRows(config, nowhere, 1).size(), 1u);

    CustomerInfo canada;
    canada.setState("ON");
    canada.setCountry("Canada");
    rows = PriceInfo::postalShipRows(config, canada);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "International Air Mail");
    // The default country stands in only for an empty one. A country that the configuration does
    // not know gives no rows, and not the domestic rates.
    canada.setCountry("Atlantis");
    EXPECT_TRUE(PriceInfo::postalShipRows(config, canada).empty());
}

}  // namespace
}  // namespace lh
