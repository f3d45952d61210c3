/*
 * Shows the price dialog on a parsed copy of the built-in configuration and compares its controls
 * with what the configuration and the stored settings call for. A test first shapes the inputs in
 * the fixture (configuration text, shipping address, used discounts), then calls run(), which
 * builds a new dialog, copies its texts and visibility while it is open, and returns them for
 * checking after it has gone. The inputs must be in place before run(), since the snapshot is
 * taken as soon as the dialog is up. Settings go to a map and to files in a temporary folder.
 */
#include "app/PriceInfoDialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/EmptyOptions.h"
#include "platform/Registry.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/TempDir.h"
#include "ui/ImageButton.h"

namespace lh {
namespace {

// "OptionsData" held in a map, so the tests never touch the user's settings.
class MapSettings : public SettingsAccess {
public:
    // A name stored with an empty text exists too, which keeps "absent" and "stored but empty" two
    // separate cases for the discount test.
    bool exists(const std::string& name) override { return values.count(name) > 0; }
    std::string readString(const std::string& name) override {
        // Looked up with find, since operator[] would insert the missing name and make exists()
        // answer true from then on.
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
    int32_t writeString(const std::string& name, const std::string& text) override {
        values[name] = text;
        return 0;
    }
    std::map<std::string, std::string> values;
};

std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // An ASSERT cannot be used in a function that returns a value, so the failure is only recorded
    // here. The check below then keeps replace() from throwing on npos, and the caller gets the
    // text unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// What the dialog showed when it started.
struct Shown {
    // Both maps hold just the controls listed in run(). Reading another one with at() throws, so a
    // new control has to be added to that list first.
    std::map<int32_t, std::string> texts;
    std::map<int32_t, bool> visible;
    int32_t result = 0;
};

struct PriceInfoDialogTest : ::testing::Test {
    void SetUp() override {
        ensureApplication();
        // Kept as text so that a test can edit a copy and parse it again. A failed assertion here
        // in SetUp also keeps the test body from running.
        builtIn = std::string(ResourceLibrary::instance().appConfig());
        ASSERT_TRUE(config.parse(builtIn));
    }

    // Runs the dialog; `act` ends it (else the recorder cancels it).
    Shown run(const std::function<void(Dialog&, PriceInfoDialog&)>& act = {}) {
        // Built anew on each call, so a test that runs it several times sees the settings as they
        // stand at that moment.
        PriceInfoDialog dialog(config, ResourceLibrary::instance(), &options, &store);
        ModalRecorder modal;
        Shown shown;
        // The callback holds the locals by reference, which works because it is called inside
        // dialog.run() below, while they are all still alive.
        modal.onDialog([&](Dialog& d) {
            std::vector<int32_t> ids = {
                PriceInfoDialog::kTitle,        PriceInfoDialog::kName4x6,
                PriceInfoDialog::kPrice4x6,     PriceInfoDialog::kName5x7,
                PriceInfoDialog::kPrice5x7,     PriceInfoDialog::kName8x10,
                PriceInfoDialog::kPrice8x10,    PriceInfoDialog::kNamePhotoCD,
                PriceInfoDialog::kPricePhotoCD, PriceInfoDialog::kNote,
                PriceInfoDialog::kDiscountText};
            for (int i = 0; i < 4; ++i) {
                ids.push_back(PriceInfoDialog::kShipNames[i]);
                ids.push_back(PriceInfoDialog::kShipPrices[i]);
            }
            // The snapshot comes before act, which may click or close the dialog and so change
            // what the controls say.
            for (int32_t id : ids) {
                shown.texts[id] = d.controlText(id);
                shown.visible[id] = d.isControlShown(id);
            }
            if (act) act(d, dialog);
        });
        shown.result = dialog.run(nullptr);
        EXPECT_EQ(dialog.closeButton(), nullptr) << "the element goes with the dialog";
        return shown;
    }

    // Goes through CustomerInfo, so the address lands in the store in the same form as the
    // dialog's own reading of it expects. Each call replaces the address of the one before.
    void storeShipping(const std::string& state, const std::string& country) {
        CustomerInfo shipping;
        shipping.setState(state);
        shipping.setCountry(country);
        shipping.saveShipping(&store);
    }

    // The order of these members matters: the registry keeps its two files in the folder and the
    // store works on the registry. Destruction runs backwards, so the folder goes after both of
    // them.
    TempDir dir;
    Registry registry{Registry::Hive{dir.file("user.reg"), 0600},
                      Registry::Hive{dir.file("machine.reg"), 0600}};
    SettingsStore store{registry, "Software\\PriceTest"};
    MapSettings options;
    std::string builtIn;
    ApplicationConfig config;
};

TEST_F(PriceInfoDialogTest, ProductNamesAndPricesFromTheConfiguration) {
    const Shown shown = run();
    EXPECT_EQ(shown.texts.at(PriceInfoDialog::kTitle), config.resourceText15());
    // Two empty texts would pass the comparison above, so the title must also hold something.
    EXPECT_FALSE(shown.texts.at(PriceInfoDialog::kTitle).empty());
    struct Row {
        int32_t name, price;
        const char* id;
    };
    // Pairs the two controls of a row with the configuration's product id, which serves for both
    // the name and the price lookup.
    const Row rows[] = {{PriceInfoDialog::kName4x6, PriceInfoDialog::kPrice4x6, "2"},
                        {PriceInfoDialog::kName5x7, PriceInfoDialog::kPrice5x7, "3"},
                        {PriceInfoDialog::kName8x10, PriceInfoDialog::kPrice8x10, "5"},
                        {PriceInfoDialog::kNamePhotoCD, PriceInfoDialog::kPricePhotoCD, "7"}};
    for (const Row& row : rows) {
        EXPECT_EQ(shown.texts.at(row.name), config.productName(row.id)) << row.id;
        EXPECT_EQ(shown.texts.at(row.price), config.productPriceText(row.id, "USD")) << row.id;
        EXPECT_TRUE(shown.visible.at(row.name)) << row.id;
    }
    // The loop takes its expected values from the same configuration object that the dialog uses,
    // so a wrong lookup could agree with itself. These literal values catch that.
    EXPECT_EQ(shown.texts.at(PriceInfoDialog::kName4x6), "4x6 Print");
    // Searches for the amount alone, leaving the rest of the price format to the comparison in the
    // loop.
    EXPECT_NE(shown.texts.at(PriceInfoDialog::kPrice4x6).find("0.29"), std::string::npos);
    EXPECT_EQ(shown.texts.at(PriceInfoDialog::kNote),
              ResourceLibrary::instance().string(PriceInfoDialog::kNoteString));
}

TEST_F(PriceInfoDialogTest, ThePhotoCDRowIsHiddenWithoutThatProduct) {
    ASSERT_TRUE(config.parse(replaceFirst(builtIn, "SKU=\"LH-CD1\"", "SKU=\"LH-CD1-GONE\"")));
    // Proves that the edit really took the product away, so that a hidden row below has the
    // intended cause.
    ASSERT_EQ(config.productPhotoCD(), nullptr);
    const Shown shown = run();
    EXPECT_FALSE(shown.visible.at(PriceInfoDialog::kNamePhotoCD));
    EXPECT_FALSE(shown.visible.at(PriceInfoDialog::kPricePhotoCD));
    // A neighbouring row must stay, or a dialog that hid everything would pass as well.
    EXPECT_TRUE(shown.visible.at(PriceInfoDialog::kName8x10));
}

TEST_F(PriceInfoDialogTest, ShippingRowsForTheStoredAddress) {
    struct Case {
        const char* state;
        const char* country;
        std::vector<std::string> names;
        std::vector<std::string> prices;  // "" for a row without a shown price
    };
    const Case cases[] = {
        // Nothing stored: "WA" in the default country.
        {"", "", {"First-Class Mail", "Priority Mail"}, {"$1.99", "$5.99"}},
        {"WA", "United States", {"First-Class Mail", "Priority Mail"}, {"$1.99", "$5.99"}},
        {"HI", "United States", {"Priority Mail"}, {"$7.99"}},
        {"ON", "Canada", {"International Air Mail"}, {"$9.99"}},
        {"ON", "Atlantis", {}, {}},
    };
    for (const Case& c : cases) {
        storeShipping(c.state, c.country);
        const Shown shown = run();
        // Goes through all four rows for each case. Hawaii has one name, so row 0 must be filled
        // and rows 1 to 3 must hide both name and price.
        for (size_t i = 0; i < 4; ++i) {
            const int32_t name = PriceInfoDialog::kShipNames[i];
            const int32_t price = PriceInfoDialog::kShipPrices[i];
            const bool filled = i < c.names.size();
            EXPECT_EQ(shown.visible.at(name), filled) << c.country << " row " << i;
            if (!filled) {
                // An unfilled row has no entry in the case's vectors, so it is checked here and
                // left before they are indexed.
                EXPECT_FALSE(shown.visible.at(price)) << c.country << " row " << i;
                continue;
            }
            EXPECT_EQ(shown.texts.at(name), c.names[i]) << c.country;
            // Indexes prices for each filled row, so a case needs as many prices as names, with ""
            // where none is shown.
            EXPECT_EQ(shown.visible.at(price), !c.prices[i].empty()) << c.country << " " << i;
            if (!c.prices[i].empty()) {
                EXPECT_EQ(shown.texts.at(price), c.prices[i]);
            }
        }
        // Reads the address back after the dialog has closed. In the first case the rows are those
        // of "WA", yet the stored state must still be empty.
        CustomerInfo stored;
        stored.loadShipping(&store);
        EXPECT_EQ(stored.state(), c.state) << "the display defaults are not stored";
    }
}

TEST_F(PriceInfoDialogTest, FiveShippingOptionsShowFourRows) {
    // Four more priced options in the domestic group: six in all.
    const std::string first = "<ShipOption ><ShipOptionCode>STD</ShipOptionCode>";
    const size_t start = builtIn.find(first);
    ASSERT_NE(start, std::string::npos);
    // One past the closing tag, so the piece cut out is a complete element. The search cannot stop
    // at "</ShipOptionCode>", which differs before the final bracket.
    const size_t end = builtIn.find("</ShipOption>", start) + std::string("</ShipOption>").size();
    std::string option = builtIn.substr(start, end - start);
    std::string more;
    // The copies differ from the original in the method code alone and therefore keep its price of
    // $1.99.
    for (const char* code : {"AIR", "EXPRESS", "OVERNIGHT", "PRIORITY"})
        more += replaceFirst(option, "<ShipMethodCode>FIRST<",
                             std::string("<ShipMethodCode>") + code + "<");
    std::string text = builtIn;
    // Both positions were found in builtIn and fit here because text is still an exact copy of it.
    // The copies follow directly after the original, ahead of the $5.99 option.
    text.insert(end, more);
    ASSERT_TRUE(config.parse(text));
    storeShipping("WA", "United States");
    const Shown shown = run();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(shown.visible.at(PriceInfoDialog::kShipNames[i])) << i;
        // The original and three copies fill the rows, all at $1.99. Neither the fourth copy nor
        // the $5.99 option gets a row.
        EXPECT_EQ(shown.texts.at(PriceInfoDialog::kShipPrices[i]), "$1.99") << i;
    }
    EXPECT_EQ(shown.texts.at(PriceInfoDialog::kShipNames[0]), "First-Class Mail");
}

TEST_F(PriceInfoDialogTest, TheDiscountTextFollowsTheStoredUsage) {
    const std::string intro = config.resourceText17();
    ASSERT_FALSE(intro.empty());
    // FIRST20 and BULK100 share their group's long text; CD2FREE has its own.
    std::string printsLong, bulkLong, cdLong, unused;
    config.discountTexts("FIRST20", unused, printsLong);
    config.discountTexts("BULK100", unused, bulkLong);
    config.discountTexts("CD2FREE", unused, cdLong);
    // The counts below rely on these three facts: an empty text would match at every position, and
    // the shared text must really be the same for both codes.
    ASSERT_FALSE(printsLong.empty());
    ASSERT_EQ(bulkLong, printsLong);
    ASSERT_FALSE(cdLong.empty());
    auto count = [](const std::string& text, const std::string& part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };

    // Absent, empty or the marker: a customer who has used none, offered
    // every discount with a long text, a shared text once.
    const std::string all = intro + "\r\n\r\n* " + printsLong + "\r\n\r\n* " + cdLong;
    // The edit shows the line breaks as its own.
    std::string shown = all;
    // Drops each carriage return, so that "\r\n\r\n* " becomes "\n\n* ".
    for (size_t at = shown.find('\r'); at != std::string::npos; at = shown.find('\r'))
        shown.erase(at, 1);
    // The absent case has to come first, as the loop below stores a value under the name.
    EXPECT_EQ(run().texts.at(PriceInfoDialog::kDiscountText), shown) << "absent";
    for (const char* stored : {"", kEmptyOptionsMarker}) {
        options.values["OptionsData"] = stored;
        // Called directly the text still has its "\r\n" breaks; read from the control in run() it
        // has plain "\n". Both forms are checked.
        EXPECT_EQ(PriceInfoDialog(config, ResourceLibrary::instance(), &options, &store)
                      .discountText(intro),
                  all)
            << stored;
        EXPECT_EQ(run().texts.at(PriceInfoDialog::kDiscountText), shown) << stored;
    }

    // FIRST20 used up (limit 1) but BULK100 still open: the text stays;
    // CD2FREE used as often as its limit (99) is not offered any more.
    options.values["OptionsData"] =
        DiscountUsageList::encodeStored("FIRST20:1:0:PRODUCT;CD2FREE:99:0:PRODUCT;");
    const std::string used = run().texts.at(PriceInfoDialog::kDiscountText);
    // BULK100 has no entry in the stored list and so counts as unused. It alone keeps the shared
    // text, which appears once.
    EXPECT_EQ(count(used, printsLong), 1);
    EXPECT_EQ(count(used, cdLong), 0);

    // Every one used up: the introduction alone.
    options.values["OptionsData"] = DiscountUsageList::encodeStored(
        "FIRST20:1:0:PRODUCT;BULK100:99:0:PRODUCT;CD2FREE:99:0:PRODUCT;");
    // The three entries above cover the configuration only as long as it has no more than three
    // discounts. Another one would need its own entry here.
    ASSERT_LE(config.appDiscountArray().itemCount(), 3u);
    const std::string none = run().texts.at(PriceInfoDialog::kDiscountText);
    EXPECT_EQ(count(none, printsLong), 0) << none;

    // The operation on its own: the notes follow the text given.
    options.values.clear();
    PriceInfoDialog dialog(config, ResourceLibrary::instance(), &options, &store);
    // Cutting the introduction off the full text leaves just the notes, which must follow whatever
    // text is passed in.
    EXPECT_EQ(dialog.discountText("anything"), "anything" + all.substr(intro.size()));
    // An amount below one keeps its leading zero.
    EXPECT_EQ(PriceInfoDialog::formatAmount(0.05), "0.05");
}

TEST_F(PriceInfoDialogTest, TheCloseButtonEndsWithOneAndTheWindowCloseCancels) {
    const Shown closed = run([](Dialog&, PriceInfoDialog& dialog) {
        // The button can be fetched only while the dialog is open; run() checks that it is gone
        // afterwards.
        ImageButton* button = dialog.closeButton();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getWindow(), nullptr);
        const Rect r = button->getRect();
        // Half the width and height, without the rectangle's left and top, because the mouse
        // position is relative to the button's own window.
        const Point centre{r.width() / 2, r.height() / 2};
        test::mouse(kMsgLButtonDown, button->getWindow(), centre, kMkLButton);
        // The release carries no button flag, as the left button is no longer held at that point.
        test::mouse(kMsgLButtonUp, button->getWindow(), centre);
    });
    EXPECT_EQ(closed.result, 1);
    const Shown cancelled = run([](Dialog& d, PriceInfoDialog&) { d.requestClose(); });
    EXPECT_EQ(cancelled.result, Dialog::kCancel);
    const Shown ok = run([](Dialog& d, PriceInfoDialog&) { d.clickControl(Dialog::kOk); });
    EXPECT_EQ(ok.result, Dialog::kOk);
}

}  // namespace
}  // namespace lh
