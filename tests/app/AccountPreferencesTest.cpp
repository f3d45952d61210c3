// The ordering-account page: its summaries, the address, card and express
// dialogs driven through the modal-dialog hook, and what the page stores.

#include "app/AccountPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/AccountDialogs.h"
#include "app/AppServices.h"
#include "app/PreferencesSheet.h"
#include "core/TextHelpers.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/LocalTime.h"
#include "platform/ManualClock.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/settings/SettingsAccess.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Runs the account page's summaries, its dialogs and the whole preferences sheet against the
// built-in configuration, a fixed clock and recorders in place of the user. A dialog test builds
// its records, hands run() a callback that works the controls by number, and afterwards checks the
// result, the records and the message boxes noted. Expected texts are fetched from the same
// resource strings, so the cases name string numbers, not wording. The last test goes from a
// stored address through the sheet and back to the settings, and also checks the order of the
// writes.
std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// The built-in configuration, as the program writes and loads it.
struct BuiltInConfig {
    // The path has to be set first, because save() is given only the contents. No load follows:
    // the fixture queries the configuration straight after save().
    BuiltInConfig() {
        config.setPath(dir.file("config.xml"));
        config.save(ResourceLibrary::instance().appConfig());
    }
    // Declared before config and so destroyed after it: the folder outlasts the object that holds
    // a path into it.
    TempDir dir;
    ApplicationConfig config;
};

struct AccountTest : ::testing::Test {
    // The clock stands at noon on 15 June 2026, and the card tests count on that date: 05/2026 has
    // expired, 07/2028 has not, and the list of years starts at 2026. A failed ASSERT here keeps
    // the test body from running, so the tests may rely on two countries and on both names being
    // filled.
    void SetUp() override {
        openSettingsStore();
        clock.set(std::chrono::system_clock::from_time_t(localNoon(2026, 6, 15)));
        config.config.listCountryNames(countries);
        ASSERT_GE(countries.size(), 2u);
        // The conditional picks the string that is assigned to, so later names overwrite earlier
        // ones: other ends as the last listed country whose code is not US.
        for (const std::string& name : countries)
            (config.config.countryCodeForName(name) == "US" ? us : other) = name;
        ASSERT_FALSE(us.empty());
        ASSERT_FALSE(other.empty());
    }
    // Goes through the local calendar, so the clock shows the same day and month in whatever time
    // zone the test runs; noon keeps it well away from either midnight.
    static time_t localNoon(int year, int month, int day) {
        CalendarTime t;
        t.year = year;
        t.month = month;
        t.day = day;
        t.hour = 12;
        int64_t seconds = 0;
        LocalTime::fromLocal(t, &seconds);
        return static_cast<time_t>(seconds);
    }
    // Runs `dialog` with `act` working it; its result.
    template <class D>
    int32_t run(D& dialog, std::function<void(Dialog&)> act) {
        // The callback must be in place before run(), which comes back only once the dialog is
        // over. A callback that leaves the dialog open gets Cancel as the result, which the
        // refused address cases rely on.
        dialogs.onDialog(std::move(act));
        return dialog.run(nullptr);
    }

    BuiltInConfig config;
    ManualClock clock;
    std::vector<std::string> countries;
    std::string us, other;
    // Collects boxes for the whole test, so the loops over cases take the count before each case
    // and compare with that.
    MessageBoxRecorder boxes;
    ModalRecorder dialogs;
};

// Six strings in a row, so their order matters: an argument out of place still compiles. The
// second address line, postal code and country stay unset and are added by the tests that need
// them.
CustomerInfo address(const std::string& first, const std::string& last, const std::string& line1,
                     const std::string& city, const std::string& state, const std::string& phone) {
    CustomerInfo c;
    c.setFirstName(first);
    c.setLastName(last);
    c.setAddress1(line1);
    c.setCity(city);
    c.setState(state);
    c.setPhone(phone);
    return c;
}

// Summaries.

TEST_F(AccountTest, SummariesOfEmptyAndFilledRecords) {
    struct Case {
        CustomerInfo record;
        bool empty;
    };
    CustomerInfo zipOnly;
    zipOnly.setZip("12345");
    zipOnly.setCountry(us);
    // One filled field is enough to end the placeholder. The phone counts for the shipping summary
    // too, although that summary does not print it.
    const Case cases[] = {
        {CustomerInfo(), true},
        {zipOnly, true},  // the postal code and country do not count
        {address("", "", "", "", "", "555-0100"), false},
        {address("Ann", "", "", "", "", ""), false},
        {address("", "", "", "", "WA", ""), false},
    };
    for (const Case& c : cases) {
        // Compares two truth values, so it fails both when an empty record gets a real summary and
        // when a filled one gets the placeholder.
        EXPECT_EQ(shippingSummary(c.record, ResourceLibrary::instance()) == text(413), c.empty)
            << c.record.phone();
        EXPECT_EQ(billingSummary(c.record, ResourceLibrary::instance()) == text(414), c.empty)
            << c.record.phone();
    }
}

TEST_F(AccountTest, FilledSummariesCutLongFields) {
    // Each field has a fill character of its own and is longer than its limit, so a swapped field
    // shows as clearly as a missing cut: names go from 30 to 25 characters, address lines and city
    // from 60 to 50.
    CustomerInfo c = address(std::string(30, 'F'), std::string(30, 'L'), std::string(60, '1'),
                             std::string(60, 'C'), "WA", "555-0100");
    c.setAddress2(std::string(60, '2'));
    c.setZip("98101");
    c.setCountry(us);
    const std::string name = std::string(25, 'F') + " " + std::string(25, 'L');
    EXPECT_EQ(shippingSummary(c, ResourceLibrary::instance()),
              formatText(text(6007), {name, std::string(50, '1'), std::string(50, '2'),
                                      std::string(50, 'C'), "WA", "98101", us}));
    // Billing differs from shipping in two ways: the first address line keeps all 60 characters
    // here, and the phone follows as an eighth value.
    EXPECT_EQ(billingSummary(c, ResourceLibrary::instance()),
              formatText(text(295), {name, std::string(60, '1'), std::string(50, '2'),
                                     std::string(50, 'C'), "WA", "98101", us, "555-0100"}));
}

TEST_F(AccountTest, CardSummaryOnlyWithATypeName) {
    CustomerInfo billing;
    billing.setEmail("ann@example.org");
    PaymentCard card;
    card.setNumber("4111111111111111");
    card.setExpiryMonth("07");
    card.setExpiryYear("2028");
    // Number, expiry and e-mail are all present, yet without a type name the summary is empty, not
    // a placeholder text.
    EXPECT_EQ(cardSummary(card, billing, ResourceLibrary::instance()), "");
    card.setTypeName("Visa");
    // The 16 digits become 12 stars and the last four, and month and year are joined as 07/2028.
    EXPECT_EQ(cardSummary(card, billing, ResourceLibrary::instance()),
              formatText(text(297), {"Visa", "************1111", "07/2028", "ann@example.org"}));
}

TEST_F(AccountTest, ExpressSummaryTexts) {
    const ApplicationConfig& c = config.config;
    struct Case {
        ExpressOptions options;
        std::string sets, pod, ship;
    };
    // Both -1 and 0 sets read as no full sets. The second word is a negation put into the
    // sentence: empty when pod is true, "do not" when it is false. An empty ship code gives "Not
    // specified".
    const Case cases[] = {
        {{-1, false, ""}, "No Full Sets", "do not", "Not specified"},
        {{0, true, ""}, "No Full Sets", "", "Not specified"},
        {{2, true, "FIRST"}, "2 Full Sets", "", c.shipMethodName("FIRST")},
        {{1, false, "FIRST"}, "1 Full Sets", "do not", c.shipMethodName("FIRST")},
    };
    // Guards the cases with FIRST: an unknown code would leave them comparing an empty method
    // name.
    ASSERT_FALSE(c.shipMethodName("FIRST").empty());
    for (const Case& k : cases)
        EXPECT_EQ(expressSummary(k.options, &c, ResourceLibrary::instance()),
                  formatText(text(311), {k.sets, k.pod, k.ship}))
            << k.options.sets;
}

// The address dialog.

struct AddressInput {
    // There is no state here: the callback leaves that list at whatever the dialog has selected.
    // usa chooses between the fixture's two country names.
    std::string first, last, line1, line2, city, phone, zip;
    bool usa;
};

TEST_F(AccountTest, AddressChecksEachFieldInOrder) {
    struct Case {
        AddressInput in;
        // The number of the string the message box must show. It is also the number of the control
        // at fault, for instance 518 for the first name and 524 for the postal code.
        uint32_t refused;  // 0: accepted
    };
    const AddressInput good{"Ann", "Lee", "1 Main St", "", "Seattle", "", "98101", true};
    // Changes a copy of the good address, so each refused case has one thing wrong and its single
    // message can come only from that field.
    auto with = [&](auto change) {
        AddressInput in = good;
        change(in);
        return in;
    };
    // The postal code is judged by the chosen country: 98101 and 12345-6789 pass for the US, where
    // K1A 0B1 is refused, and for the other country K1A 0B1 passes and 98101 is refused.
    const Case cases[] = {
        {good, 0},
        {with([](AddressInput& a) { a.zip = "12345-6789"; }), 0},
        {with([](AddressInput& a) { a.zip = "1234"; }), 524},
        {with([](AddressInput& a) { a.zip = "K1A 0B1"; }), 524},
        {with([](AddressInput& a) {
             a.usa = false;
             a.zip = "K1A 0B1";
         }),
         0},
        {with([](AddressInput& a) {
             a.usa = false;
             a.zip = "98101";
         }),
         524},
        {with([](AddressInput& a) { a.first = ""; }), 518},
        {with([](AddressInput& a) { a.last = ""; }), 519},
        {with([](AddressInput& a) { a.line1 = ""; }), 520},
        {with([](AddressInput& a) { a.city = ""; }), 522},
        {with([](AddressInput& a) {
             // The second address line and the phone are optional: the good address leaves both
             // empty, and this case fills both to see them reach the record.
             a.line2 = "Apt 4";
             a.phone = "555-0100";
         }),
         0},
    };
    for (const Case& c : cases) {
        CustomerInfo record;
        // true asks for the billing form, which shows the phone control 789; the shipping form,
        // made with false, hides it.
        AddressDialog dialog(record, true, &config.config, ResourceLibrary::instance());
        const size_t boxesBefore = boxes.boxes().size();
        // Becomes 1 if the dialog is still open after OK was clicked, and stays -1 if OK ended it.
        int32_t focusedOk = -1;
        const int32_t result = run(dialog, [&](Dialog& d) {
            d.setControlText(518, c.in.first);
            d.setControlText(519, c.in.last);
            d.setControlText(520, c.in.line1);
            d.setControlText(521, c.in.line2);
            d.setControlText(522, c.in.city);
            d.setControlText(789, c.in.phone);
            d.setControlText(524, c.in.zip);
            // The country is found by its text, since its row depends on the configuration. It is
            // chosen after the postal code was entered, and that code must survive the change.
            for (int32_t i = 0; i < d.comboCount(537); ++i)
                if (d.comboText(537, i) == (c.in.usa ? us : other)) d.chooseComboItem(537, i);
            // Control 1 is OK and control 2 is Cancel, in this and the other dialogs.
            d.clickControl(1);
            if (!d.isEnded()) focusedOk = 1;
        });
        const std::string what = c.in.first + "/" + c.in.last + "/" + c.in.zip;
        if (c.refused == 0) {
            EXPECT_EQ(result, Dialog::kOk) << what;
            EXPECT_EQ(boxes.boxes().size(), boxesBefore) << what;
            EXPECT_EQ(record.zip(), c.in.zip);
            EXPECT_EQ(record.country(), c.in.usa ? us : other);
            EXPECT_EQ(record.address2(), c.in.line2);
            EXPECT_EQ(record.phone(), c.in.phone);
        } else {
            EXPECT_EQ(result, Dialog::kCancel) << what;
            EXPECT_EQ(focusedOk, 1) << "the dialog stays open: " << what;
            // An ASSERT, because back() on an empty list would be undefined.
            ASSERT_EQ(boxes.boxes().size(), boxesBefore + 1) << what;
            EXPECT_EQ(boxes.boxes().back().text, text(c.refused)) << what;
            EXPECT_EQ(boxes.boxes().back().caption, text(165));
        }
    }
}

TEST_F(AccountTest, FieldsPassedBeforeARefusalStayAfterCancel) {
    // The fields are checked from the top, and each one that passes is written to the record at
    // once. The two names are therefore replaced before the empty address line stops the check,
    // the line and the city keep their old values, and Cancel takes nothing back.
    CustomerInfo record = address("Old", "Name", "Old street", "Oldtown", "", "");
    AddressDialog dialog(record, false, &config.config, ResourceLibrary::instance());
    run(dialog, [&](Dialog& d) {
        EXPECT_FALSE(d.isControlShown(789)) << "no phone for shipping";
        EXPECT_FALSE(d.isControlShown(5998));
        EXPECT_EQ(d.controlText(517), text(302));
        d.setControlText(518, "Ann");
        d.setControlText(519, "Lee");
        d.setControlText(520, "");
        d.clickControl(1);
        d.clickControl(2);
    });
    EXPECT_EQ(record.firstName(), "Ann");
    EXPECT_EQ(record.lastName(), "Lee");
    EXPECT_EQ(record.address1(), "Old street");
    EXPECT_EQ(record.city(), "Oldtown");
}

TEST_F(AccountTest, AddressDialogShowsTheRecordAndRefillsStatesForANewCountry) {
    CustomerInfo record = address("Ann", "Lee", "1 Main St", "Seattle", "WA", "555-0100");
    record.setCountry(us);
    AddressDialog dialog(record, true, &config.config, ResourceLibrary::instance());
    std::vector<std::string> usStates, otherStates;
    // The calls get a variable of their own, so us and other keep their values whatever happens to
    // the argument.
    std::string name = us;
    config.config.listSubdivisionCodes(usStates, name);
    name = other;
    config.config.listSubdivisionCodes(otherStates, name);
    run(dialog, [&](Dialog& d) {
        EXPECT_EQ(d.window()->isVisible(), true);
        EXPECT_EQ(d.controlText(517), text(306));
        EXPECT_TRUE(d.isControlShown(789));
        EXPECT_EQ(d.controlText(789), "555-0100");
        EXPECT_EQ(d.comboText(537, d.comboSelection(537)), us);
        EXPECT_EQ(d.comboText(523, d.comboSelection(523)), "WA");
        EXPECT_EQ(d.comboCount(523), static_cast<int32_t>(usStates.size()));
        for (int32_t i = 0; i < d.comboCount(537); ++i)
            if (d.comboText(537, i) == other) d.chooseComboItem(537, i);
        // A new country replaces the whole list of states and selects its first row; the earlier
        // choice of WA is not carried over.
        EXPECT_EQ(d.comboCount(523), static_cast<int32_t>(otherStates.size()));
        EXPECT_EQ(d.comboSelection(523), 0);
        d.end(Dialog::kCancel);
    });
    // A record without a country shows the configuration's default, else the first.
    CustomerInfo empty;
    AddressDialog blank(empty, false, &config.config, ResourceLibrary::instance());
    const std::string expected = config.config.defaultCountryName().empty()
                                     ? countries.front()
                                     : config.config.defaultCountryName();
    run(blank, [&](Dialog& d) {
        EXPECT_EQ(d.comboText(537, d.comboSelection(537)), expected);
        d.end(Dialog::kCancel);
    });
}

TEST(FindPrefix, FirstItemBeginningWithTheTextIgnoringCase) {
    const std::vector<std::string> items = {"Canada", "United Kingdom", "United States"};
    // Two items begin with "united" and the first wins, while "UNITED S" passes over the Kingdom
    // to row 2. Empty text matches the first item, but in an empty list there is nothing to match,
    // hence -1.
    EXPECT_EQ(findPrefixIgnoringCase(items, "united"), 1);
    EXPECT_EQ(findPrefixIgnoringCase(items, "UNITED S"), 2);
    EXPECT_EQ(findPrefixIgnoringCase(items, ""), 0);
    EXPECT_EQ(findPrefixIgnoringCase(items, "Mexico"), -1);
    EXPECT_EQ(findPrefixIgnoringCase({}, ""), -1);
}

// The payment card dialog.

TEST_F(AccountTest, CardDialogChecks) {
    AppOrderConfig orderConfig(config.config);
    struct Case {
        const char* name;
        std::function<void(Dialog&)> edit;
        uint32_t refused;  // 0: accepted
        // The control whose whole text must be selected after a refusal, ready to be typed over.
        int32_t focus;
        std::string number;  // the card's number when accepted
    };
    auto select = [](Dialog& d, int32_t id, const std::string& value) {
        for (int32_t i = 0; i < d.comboCount(id); ++i)
            if (d.comboText(id, i) == value) d.chooseComboItem(id, i);
    };
    const std::string stored = "4111111111111111";
    // The untouched case matters because the number field shows stars: pressing OK must keep the
    // stored digits, not store the masked text.
    const Case cases[] = {
        {"untouched", [](Dialog&) {}, 0, 0, stored},
        {"e-mails differ", [](Dialog& d) { d.setControlText(623, "bob@example.org"); }, 309, 623,
         ""},
        {"e-mails differ in case only", [](Dialog& d) { d.setControlText(623, "ANN@example.org"); },
         0, 0, stored},
        {"bad e-mail",
         [](Dialog& d) {
             // Both e-mail fields get the same bad address, so the comparison passes and the check
             // of the address itself is reached.
             d.setControlText(544, "ann@");
             d.setControlText(623, "ann@");
         },
         688, 544, ""},
        {"expired",
         [&](Dialog& d) {
             // One month before the clock's June 2026, so the card has just expired.
             select(d, 541, "05");
             select(d, 542, "2026");
         },
         308, 541, ""},
        {"bad number",
         [](Dialog& d) {
             d.setControlText(539, "");
             // The changed last digit breaks the card number's Luhn sum: 4111111111111111 adds up
             // to 30, this one to 31, which is not a multiple of ten.
             d.typeText(539, "4111111111111112");
         },
         375, 539, ""},
        {"new number",
         [](Dialog& d) {
             d.setControlText(539, "");
             d.typeText(539, "4012888888881881");
         },
         0, 0, "4012888888881881"},
        {"empty number, expired",
         [&](Dialog& d) {
             // The field is typed in and then emptied, so it counts as changed and not as
             // untouched. With no number left, the expiry 01/2026 is no obstacle, and the card
             // ends up without a number.
             d.setControlText(539, "");
             d.typeText(539, "4");
             d.setControlText(539, "");
             select(d, 541, "01");
             select(d, 542, "2026");
         },
         0, 0, ""},
    };
    for (const Case& c : cases) {
        // Card and billing record are made anew for each case, since an accepted dialog writes
        // into them.
        PaymentCard card(&orderConfig, &clock);
        card.setTypeCode("VISA");
        card.setTypeName("Visa");
        card.setNumber(stored);
        card.setExpiryMonth("07");
        card.setExpiryYear("2028");
        CustomerInfo billing;
        billing.setEmail("ann@example.org");
        PaymentCardDialog dialog(card, billing, &config.config, &clock,
                                 ResourceLibrary::instance());
        const size_t before = boxes.boxes().size();
        bool open = false;
        const int32_t result = run(dialog, [&](Dialog& d) {
            EXPECT_EQ(d.controlText(539), "************1111");
            c.edit(d);
            d.clickControl(1);
            open = !d.isEnded();
            if (open) {
                EXPECT_EQ(d.selectedText(c.focus), d.controlText(c.focus)) << c.name;
            }
        });
        if (c.refused == 0) {
            EXPECT_EQ(result, Dialog::kOk) << c.name;
            EXPECT_EQ(card.number(), c.number) << c.name;
            // The text after the check is evaluated only on failure, and then the list has grown,
            // so back() has a box to return.
            EXPECT_EQ(boxes.boxes().size(), before) << c.name << ": " << boxes.boxes().back().text;
        } else {
            // Unlike the address dialog, a refusal here must leave the card's number as it was.
            EXPECT_TRUE(open) << c.name;
            EXPECT_EQ(card.number(), stored) << c.name << ": the card stays";
            ASSERT_EQ(boxes.boxes().size(), before + 1) << c.name;
            EXPECT_EQ(boxes.boxes().back().text, text(c.refused)) << c.name;
        }
    }
}

TEST_F(AccountTest, CardDialogListsTypesMonthsAndTenYears) {
    AppOrderConfig orderConfig(config.config);
    PaymentCard card(&orderConfig, &clock);
    CustomerInfo billing;
    PaymentCardDialog dialog(card, billing, &config.config, &clock, ResourceLibrary::instance());
    run(dialog, [&](Dialog& d) {
        // Ten years counted from the clock's own, so the last row is 2026 + 9 = 2035.
        ASSERT_EQ(d.comboCount(542), 10);
        EXPECT_EQ(d.comboText(542, 0), "2026");
        EXPECT_EQ(d.comboText(542, 9), "2035");
        ASSERT_EQ(d.comboCount(541), 12);
        EXPECT_EQ(d.comboText(541, 0), "01");
        EXPECT_EQ(d.comboText(541, 11), "12");
        const ConfigArray& types = config.config.cardTypes();
        ASSERT_EQ(d.comboCount(538), static_cast<int32_t>(types.itemCount()));
        // DisplayIndex counts from 1 and list rows from 0, so a type with index 1 belongs in row
        // 0, wherever it stands in the configuration.
        for (size_t i = 0; i < types.itemCount(); ++i)
            EXPECT_EQ(d.comboText(538, types.item(i)->integer("DisplayIndex") - 1),
                      types.item(i)->text("DisplayName"));
        EXPECT_EQ(d.comboText(538, d.comboSelection(538)), "Visa") << "the default type";
        EXPECT_EQ(d.controlText(623), "") << "no e-mail stored";
        d.end(Dialog::kCancel);
    });
}

// The express options.

TEST_F(AccountTest, ExpressDialogShowsAndTakesTheOptions) {
    CustomerInfo shipping = address("Ann", "Lee", "1 Main St", "Seattle", "WA", "");
    shipping.setCountry(us);
    // The options depend on the shipping state and country, so the address above must match the
    // "WA" and "US" asked for here. At least two options are needed because the test picks row 1.
    const ConfigArray* options = config.config.shipOptionsFor(
        config.config.shipOptionGroupFor("WA", "US", "POSTAL"), "POSTAL");
    ASSERT_NE(options, nullptr);
    ASSERT_GE(options->itemCount(), 2u);
    const std::string lastCode = options->item(1)->text("ShipMethodCode");

    // The three dialogs share this one set of options and build on each other: the first is
    // cancelled, the second stores, the third starts from what the second stored.
    ExpressOptions express{-1, false, ""};
    ExpressOptionsDialog first(express, shipping, &config.config);
    run(first, [&](Dialog& d) {
        // Unset options, -1, show control 624 chosen, the choice that OK stores as 1; control 625
        // stores 2.
        EXPECT_TRUE(d.isChecked(624));
        EXPECT_FALSE(d.isChecked(626));
        ASSERT_EQ(d.comboCount(640), static_cast<int32_t>(options->itemCount()));
        EXPECT_EQ(d.comboSelection(640), 0);
        d.clickControl(625);
        d.clickControl(626);
        d.chooseComboItem(640, 1);
        d.clickControl(2);
    });
    EXPECT_EQ(express.sets, -1) << "Cancel keeps the options";

    ExpressOptionsDialog second(express, shipping, &config.config);
    run(second, [&](Dialog& d) {
        d.clickControl(625);
        d.clickControl(626);
        d.chooseComboItem(640, 1);
        d.clickControl(1);
    });
    EXPECT_EQ(express.sets, 2);
    EXPECT_TRUE(express.pod);
    EXPECT_EQ(express.shipCode, lastCode);

    ExpressOptionsDialog third(express, shipping, &config.config);
    run(third, [&](Dialog& d) {
        EXPECT_TRUE(d.isChecked(625));
        EXPECT_EQ(d.comboSelection(640), 1);
        d.clickControl(624);
        d.clickControl(1);
    });
    EXPECT_EQ(express.sets, 1);
}

// The page in the sheet.

struct WriteLog : SettingsAccess {
    // Notes the name and then passes the write on, so the values still reach the store and can be
    // read back. Strings and numbers share one list, which keeps their order relative to each
    // other.
    int32_t writeString(const std::string& name, const std::string& value) override {
        written.push_back(name);
        return SettingsAccess::writeString(name, value);
    }
    int32_t writeDword(const std::string& name, int32_t value) override {
        written.push_back(name);
        return SettingsAccess::writeDword(name, value);
    }
    std::vector<std::string> written;
};

TEST_F(AccountTest, PageLoadsSummarisesAndStoresInOrder) {
    CustomerInfo shipping = address("Ann", "Lee", "1 Main St", "Seattle", "WA", "");
    shipping.setCountry(us);
    shipping.setZip("98101");
    // Has to come before the sheet is built: the page fills its shipping summary from the stored
    // address.
    shipping.saveShipping();
    WriteLog log;
    // The sheet works through these pointers, so the configuration, clock and log must outlive it;
    // all are declared earlier.
    PreferencesServices services;
    services.app = AppServices::standard();
    services.config = &config.config;
    services.clock = &clock;
    services.settings = &log;
    PreferencesSheet sheet(services);
    dialogs.onSheet([&](Sheet& shown) {
        Dialog& page = *shown.pageDialog(1);
        EXPECT_EQ(page.controlText(616), shippingSummary(shipping, ResourceLibrary::instance()));
        // No billing record or card was stored, so billing shows its placeholder and the card
        // summary is empty.
        EXPECT_EQ(page.controlText(615), text(414));
        EXPECT_EQ(page.controlText(617), "");
        EXPECT_EQ(page.controlText(618),
                  expressSummary({-1, false, ""}, &config.config, ResourceLibrary::instance()));
        // Installed before the click on 622, because that click runs the express dialog to its end
        // before it returns.
        dialogs.onDialog([](Dialog& d) {
            d.clickControl(625);
            d.clickControl(1);
        });
        page.clickControl(622);
        EXPECT_EQ(page.controlText(618), expressSummary(sheet.account().express(), &config.config,
                                                        ResourceLibrary::instance()));
        shown.clickButton(SheetButton::Ok);
    });
    sheet.run(nullptr, 1);
    // OK sends just the three express values through the log, with the number of sets last.
    EXPECT_EQ(log.written, (std::vector<std::string>{"OrderPOD", "LastShipCode", "OrderSets"}));
    SettingsAccess stored;
    EXPECT_EQ(stored.readDword("OrderSets"), 2);
    EXPECT_EQ(stored.readDword("OrderPOD"), 0);
    CustomerInfo reread;
    reread.loadShipping();
    EXPECT_EQ(reread.city(), "Seattle");
}

}  // namespace
}  // namespace lh
