/*
 * Drives the order checks for a tray of photos against real files, a real item store and the
 * built-in configuration, and asserts on results, tray contents and the message boxes shown. The
 * fixture builds a fresh tray in a temporary directory, and its recorder takes the program's boxes
 * in place of a user, with answers queued before the call that asks. Tests add photos, sometimes
 * reparse an edited copy of the built-in configuration, then construct the checks from the shared
 * config and box interface. Expected messages come from the same resource strings the program
 * shows, with their placeholders filled in by hand.
 */
#include "ordering/OrderPrintsChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ProgramOrderUi.h"
#include "imaging/DibSection.h"
#include "imaging/JpegCodec.h"
#include "library/CollectionEnumerator.h"
#include "library/ImageSource.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecord.h"
#include "ordering/CustomerInfo.h"
#include "ordering/PaymentCard.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/MessageBoxService.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "testsupport/Files.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using Checks = OrderPrintsChecks;

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// A missing pattern fails the test but still returns the text unchanged, so a configuration edit
// that no longer matches is reported here instead of silently testing the built-in values. Just
// the first occurrence changes, which several tests depend on.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct OrderPrintsChecksTest : ::testing::Test {
    void SetUp() override {
        // The untouched text is kept because tests derive each edited configuration from it, not
        // from the one parsed last.
        builtIn = std::string(ResourceLibrary::instance().appConfig());
        ASSERT_TRUE(config.parse(builtIn));
        // The store file has to be created before it can be opened by path. ASSERT stops the
        // set-up, so no test body runs with a null tray.
        ASSERT_TRUE(ItemStore::create(dir.file("tray.db")));
        tray = RefPtr<ItemStore>(new ItemStore(dir.file("tray.db")));
    }
    // A photo of the tray with its file: a colour JPEG of our encoder unless
    // the file exists already.
    RefPtr<PhotoItem> add(const std::string& name, int32_t w, int32_t h,
                          std::map<std::string, int32_t> quantities = {{Checks::k4x6, 1}}) {
        const std::string path = dir.file(name);
        // For a file already on disk the width and height are ignored. Tests use this to add
        // hand-made files with 0 by 0, or to add the same photo again.
        if (!fs::exists(path)) test::writePhoto(path, w, h);
        RefPtr<PhotoItem> photo(new PhotoItem(nextId(), path));
        // An empty map leaves the photo with no quantity property at all, which differs from a
        // stored 0. The quantities are set before the put so that they go into the store with the
        // photo.
        for (const auto& [key, value] : quantities)
            photo->properties()->set(key, PropertyValue::fromInt(value), false);
        EXPECT_TRUE(tray->put(photo.get(), false));
        return photo;
    }
    // Keys in the order of adding: the tray lists its photos by key.
    Uuid nextId() {
        char text[40];
        // Zero padding keeps text order equal to number order: the first key ends in 000000000001
        // and the tenth in 000000000010. The 36 characters and the terminator fit in the 40 bytes.
        std::snprintf(text, sizeof text, "00000000-0000-0000-0000-%012d", ++added);
        return Uuid::parse(text);
    }
    // A property that is absent or not an integer reads as 0, so callers cannot tell it from a
    // stored 0.
    static int32_t quantity(PhotoItem& photo, const std::string& name) {
        const PropertyValue& value = photo.properties()->get(name);
        return value.isInt() ? value.toInt() : 0;
    }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes.boxes()) texts.push_back(box.text);
        return texts;
    }
    // ASSERT in a helper leaves just the helper, so the calling test runs on after a failed parse,
    // though it is marked as failed.
    void useConfig(const std::string& textOfConfig) { ASSERT_TRUE(config.parse(textOfConfig)); }

    // Members are destroyed in reverse order, so declaring the directory first means the tray lets
    // go of its store before the directory object goes.
    TempDir dir;
    std::string builtIn;
    ApplicationConfig config;
    RefPtr<ItemStore> tray;
    MessageBoxRecorder boxes;
    // The program's message boxes, which `boxes` records.
    ProgramOrderUi ui{AppServices::standard()};
    // Runs on when a test swaps in another tray, so keys do not repeat within one test.
    int added = 0;
};

TEST_F(OrderPrintsChecksTest, QuantityChangesStopAtTheLimitsAndTellOnce) {
    Checks checks(config, ui);
    ASSERT_EQ(checks.maximumQuantity(Checks::k4x6), 99) << "the built-in 4x6 product";
    EXPECT_EQ(checks.maximumQuantity(Checks::kPhotoOnCD), 9999);
    EXPECT_EQ(checks.maximumQuantity("Other"), 0);
    // One row is a single call on several photos: before[i] becomes after[i], and limit is both
    // the expected return value and whether one box is expected.
    struct Case {
        const char* name;
        int32_t delta;
        std::vector<int32_t> before, after;
        bool limit;
    };
    const Case cases[] = {
        {Checks::k4x6, +1, {0, 5, 98}, {1, 6, 99}, false},
        {Checks::k4x6, +1, {99, 0, 99}, {99, 1, 99}, true},  // two at the limit: one message
        {Checks::k4x6, -1, {0, 1, 3}, {0, 0, 2}, false},     // nothing below 0, silently
        {Checks::k5x7, +2, {97, 98, 0}, {99, 98, 2}, true},
        {Checks::kPhotoOnCD, +1, {9998, 9999, 0}, {9999, 9999, 1}, true},
        {Checks::kPhotoOnCD, -1, {9999, 0, 1}, {9998, 0, 0}, false},
    };
    // A step that would pass the maximum is dropped, not clamped, and the other photos still
    // change. With +2 and a maximum of 99, 97 becomes 99, 98 stays 98 because 100 is too many, and
    // 0 becomes 2.
    for (const Case& c : cases) {
        MessageBoxRecorder local;
        std::vector<RefPtr<PhotoItem>> photos;
        for (size_t i = 0; i < c.before.size(); ++i) {
            // These photos are in no tray and their file does not exist, so the change has to work
            // on the properties alone.
            RefPtr<PhotoItem> photo(new PhotoItem(Uuid::create(), dir.file("none.jpg")));
            photo->properties()->set(c.name, PropertyValue::fromInt(c.before[i]), false);
            photos.push_back(photo);
        }
        EXPECT_EQ(checks.changeQuantity(photos, c.delta, c.name), c.limit) << c.name;
        for (size_t i = 0; i < photos.size(); ++i)
            EXPECT_EQ(quantity(*photos[i], c.name), c.after[i]) << c.name << " photo " << i;
        ASSERT_EQ(local.boxes().size(), c.limit ? 1u : 0u) << c.name;
        if (c.limit) {
            EXPECT_EQ(local.boxes()[0].text, text(Checks::kLimitReached));
        }
    }
}

TEST_F(OrderPrintsChecksTest, QuantityChangesReachTheTraysRecords) {
    RefPtr<PhotoItem> photo = add("a.jpg", 480, 360, {});
    Checks(config, ui).changeQuantity({photo}, +1, Checks::k8x10);
    // A second store on the same file reads what the first wrote.
    tray = nullptr;
    // The changed photo is released too, so the quantity below is read through a newly opened
    // store and not from the object that was changed.
    photo = nullptr;
    RefPtr<ItemStore> again(new ItemStore(dir.file("tray.db")));
    RefPtr<CollectionEnumerator> items = again->enumerate();
    ASSERT_TRUE(items && items->moveFirst());
    EXPECT_EQ(quantity(*items->current(), Checks::k8x10), 1);
}

TEST_F(OrderPrintsChecksTest, CheckStatesFollowTheFourByEightQuantities) {
    Checks::CheckStates none = Checks::checkStates(tray.get());
    EXPECT_TRUE(none.twoOfEach) << "no photos: two of each shows checked";
    EXPECT_FALSE(none.oneOfEach);
    EXPECT_FALSE(none.anyPhotoOnCD);
    EXPECT_TRUE(Checks::checkStates(nullptr).twoOfEach);

    RefPtr<PhotoItem> a = add("a.jpg", 480, 360, {});
    RefPtr<PhotoItem> b = add("b.jpg", 480, 360, {});
    struct Case {
        int32_t n;
        bool two, one;
    };
    // Both photos start without a quantity, so the first pass also shows that setting for all
    // creates the property. Zero checks neither state.
    for (const Case c : {Case{2, true, false}, Case{1, false, true}, Case{0, false, false}}) {
        Checks::setQuantityForAll(*tray, c.n);
        EXPECT_EQ(quantity(*a, Checks::k4x6), c.n);
        EXPECT_EQ(quantity(*b, Checks::k4x6), c.n);
        const Checks::CheckStates states = Checks::checkStates(tray.get());
        EXPECT_EQ(states.twoOfEach, c.two) << c.n;
        EXPECT_EQ(states.oneOfEach, c.one) << c.n;
    }
    // The loop ended at 0, so both photos go back to 2 before one is lowered to 1.
    Checks::setQuantityForAll(*tray, 2);
    Checks(config, ui).changeQuantity({b}, -1, Checks::k4x6);
    EXPECT_FALSE(Checks::checkStates(tray.get()).twoOfEach) << "2 and 1: neither";
    EXPECT_FALSE(Checks::checkStates(tray.get()).oneOfEach);
    // One photo with a CD quantity is enough; the other has none.
    Checks(config, ui).changeQuantity({a}, +1, Checks::kPhotoOnCD);
    EXPECT_TRUE(Checks::checkStates(tray.get()).anyPhotoOnCD);
}

TEST_F(OrderPrintsChecksTest, ExpressBuyNeedsBothAddressesTheEmailAndTheCard) {
    // Fills in everything but the e-mail, which is demanded of the billing address alone: shipping
    // passes without one.
    auto address = [](CustomerInfo& info) {
        info.setFirstName("Ann");
        info.setLastName("Lee");
        info.setAddress1("1 Main St");
        info.setCity("Seattle");
        info.setState("WA");
        info.setZip("98101");
        info.setCountry("United States");
    };
    CustomerInfo shipping, billing;
    PaymentCard card;
    // With everything blank the shipping message comes back, so the order of checking is shipping,
    // billing, card. The steps below complete one part at a time and expect the next message.
    EXPECT_EQ(Checks::expressPrerequisites(shipping, billing, card), Checks::kShippingIncomplete);
    address(shipping);
    EXPECT_EQ(Checks::expressPrerequisites(shipping, billing, card), Checks::kBillingIncomplete);
    address(billing);
    EXPECT_EQ(Checks::expressPrerequisites(shipping, billing, card), Checks::kBillingIncomplete)
        << "no e-mail";
    billing.setEmail("ann@example.org");
    EXPECT_EQ(Checks::expressPrerequisites(shipping, billing, card), Checks::kCardIncomplete);
    card.setNumber("4111111111111111");
    card.setTypeCode("VISA");
    card.setExpiryMonth("12");
    EXPECT_EQ(Checks::expressPrerequisites(shipping, billing, card), Checks::kCardIncomplete);
    card.setExpiryYear("2030");
    // Zero means nothing is missing; other results are the message to show.
    EXPECT_EQ(Checks::expressPrerequisites(shipping, billing, card), 0u);
    // Blanking one field of a complete order brings back the shipping message, so the zip code
    // alone is enough to fail.
    shipping.setZip("");
    EXPECT_EQ(Checks::expressPrerequisites(shipping, billing, card), Checks::kShippingIncomplete);
}

TEST_F(OrderPrintsChecksTest, OrderSizeAgainstTheConfigurationsMaximum) {
    EXPECT_FALSE(Checks(config, ui).checkOrderSize(nullptr, false));
    EXPECT_FALSE(Checks(config, ui).checkOrderSize(tray.get(), false));
    // The null tray and the empty tray give the same message, one box for each call.
    EXPECT_EQ(boxTexts(), std::vector<std::string>(2, text(Checks::kEmptyTray)));

    for (int i = 0; i < 3; ++i) add("p" + std::to_string(i) + ".jpg", 480, 360);
    // Three photos against a maximum of 2 fail for upload, while the CD order uses its own limit
    // and passes.
    useConfig(replaceFirst(builtIn, "<MaximumImagesAllowed>500<", "<MaximumImagesAllowed>2<"));
    EXPECT_FALSE(Checks(config, ui).checkOrderSize(tray.get(), false)) << "upload: at most 2";
    EXPECT_TRUE(Checks(config, ui).checkOrderSize(tray.get(), true)) << "CD: at most 400";
    // Two boxes from the empty trays and one from the refused upload; the accepted CD order added
    // none.
    ASSERT_EQ(boxes.boxes().size(), 3u);
    EXPECT_EQ(boxes.boxes()[2].text, replaceFirst(text(Checks::kTooManyPhotos), "%s", "2"));

    // Without a maximum nothing is too many.
    useConfig(replaceFirst(builtIn, "<MaximumImagesAllowed>500</MaximumImagesAllowed>", ""));
    EXPECT_TRUE(Checks(config, ui).checkOrderSize(tray.get(), false));
    EXPECT_EQ(boxes.boxes().size(), 3u);
}

TEST_F(OrderPrintsChecksTest, PhotosWithoutQuantitiesPassUnlookedAt) {
    add("zero.jpg", 100, 100, {{Checks::k4x6, 0}});  // too small, but nothing ordered
    fs::remove(dir.file("zero.jpg"));                // and gone: still not looked at
    add("ok.jpg", 480, 360);
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, false, false));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(tray->count(), 2);
}

TEST_F(OrderPrintsChecksTest, PhotoRefusals) {
    // A four-component JPEG of our encoder (32 bits).
    DibSection four(400, 400, 4);
    JpegCodec codec;
    ASSERT_GT(codec.encodeFile(four, dir.file("four.jpg")), 0);
    writeFile(dir.file("text.jpg"), "not a photo");
    fs::copy_file(std::string(LH_TEST_DATA) + "/app/grey-400.jpg", dir.file("grey.jpg"));
    struct Case {
        const char* file;
        int32_t w, h;
        uint32_t message;
        std::string argument;
    };
    const Case cases[] = {
        {"small.jpg", 319, 400, Checks::kTooSmall, "320"},
        {"four.jpg", 0, 0, Checks::kUnsupportedImage, ""},
        {"text.jpg", 0, 0, Checks::kUnsupportedImage, ""},
        // Grey is listed ("YCBCR,G") but has 8 bits, not 24.
        {"grey.jpg", 0, 0, Checks::kUnsupportedImage, ""},
    };
    // The refused photo sits between two good ones, so the check has to get past the first photo
    // to find it.
    for (const Case& c : cases) {
        MessageBoxRecorder local;
        // A new store per case starts the tray empty again, while first.jpg and last.jpg stay on
        // disk and are reused.
        ASSERT_TRUE(ItemStore::create(dir.file(std::string(c.file) + ".db")));
        tray = RefPtr<ItemStore>(new ItemStore(dir.file(std::string(c.file) + ".db")));
        add("first.jpg", 480, 360);
        add(c.file, c.w, c.h);
        add("last.jpg", 480, 360);
        for (bool forCD : {false, true}) {
            EXPECT_FALSE(Checks(config, ui).checkPhotos(*tray, forCD, true)) << c.file;
            EXPECT_EQ(tray->count(), 3) << "a refusal leaves the tray as it was";
        }
        // One box for each of the two calls, upload and CD, so a refusal is told once per call.
        ASSERT_EQ(local.boxes().size(), 2u) << c.file;
        const std::string expected =
            c.argument.empty() ? text(c.message) : replaceFirst(text(c.message), "%s", c.argument);
        EXPECT_EQ(local.boxes()[0].text, expected) << c.file;
    }
}

TEST_F(OrderPrintsChecksTest, LargePhotosAskUnlessDownsizingIsAutomatic) {
    // The element occurs twice in the built-in text, and the first one is the upload limit.
    // Replacing just that one leaves the CD limit at 8000.
    useConfig(
        replaceFirst(builtIn, "<MaxImageDimensionLong>8000<", "<MaxImageDimensionLong>1000<"));
    RefPtr<PhotoItem> large = add("large.jpg", 1200, 800);
    RefPtr<PhotoItem> fine = add("fine.jpg", 800, 600);
    // The inner call uses up the first placeholder for the file name, which leaves the second as
    // the first match for the limit.
    const std::string question =
        replaceFirst(replaceFirst(text(Checks::kTooLarge), "%s", "large.jpg"), "%s", "1000");

    // Automatic downsizing: no question; the CD limit is still 8000.
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, false, true));
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, true, false));
    EXPECT_TRUE(boxes.boxes().empty());

    // OK keeps the photo.
    boxes.queueAnswer(kIdOk);
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, false, false));
    EXPECT_EQ(boxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(tray->count(), 2);

    // Cancel takes it out of the order and goes on.
    boxes.queueAnswer(kIdCancel);
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, false, false));
    EXPECT_EQ(tray->count(), 1);
    EXPECT_FALSE(tray->containsItem(large.get()));

    // Refusing the last photo empties the tray: false.
    tray->removeItem(fine.get(), true);
    // The file is still on disk from above, so this is the 1200 by 800 photo again under a new
    // key.
    add("large.jpg", 0, 0);
    // One pixel over the limit of 1000, and in the height, so the longer side counts whichever it
    // is.
    add("large2.jpg", 1000, 1001);
    boxes.queueAnswer(kIdCancel);
    boxes.queueAnswer(kIdCancel);
    EXPECT_FALSE(Checks(config, ui).checkPhotos(*tray, false, false));
    EXPECT_EQ(tray->count(), 0);
    // One box for OK, one for the first Cancel and two for the last call; emptying the tray adds
    // no message of its own.
    EXPECT_EQ(boxes.boxes().size(), 4u);
}

TEST_F(OrderPrintsChecksTest, WithoutAMaximumSizeNothingIsTooLarge) {
    std::string noMaximum = builtIn;
    // One pass for the upload limit and one for the CD limit, as each call removes a single
    // occurrence.
    for (int i = 0; i < 2; ++i)
        noMaximum =
            replaceFirst(noMaximum, "<MaxImageDimensionLong>8000</MaxImageDimensionLong>", "");
    useConfig(noMaximum);
    // 9000 exceeds both removed limits of 8000, while 400 stays above the minimum of 320.
    add("large.jpg", 9000, 400);
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, false, false));
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, true, false));
    EXPECT_TRUE(boxes.boxes().empty()) << "no question for every photo";
}

TEST_F(OrderPrintsChecksTest, MissingFilesAreTakenOutAndListed) {
    add("gone1.jpg", 480, 360);
    add("here.jpg", 480, 360);
    add("gone2.jpg", 480, 360);
    fs::remove(dir.file("gone1.jpg"));
    fs::remove(dir.file("gone2.jpg"));
    // True because one photo is left to order. The missing ones share a single box, listed in tray
    // order with a line break after each path.
    EXPECT_TRUE(Checks(config, ui).checkPhotos(*tray, false, false));
    EXPECT_EQ(tray->count(), 1);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{text(Checks::kMissingFiles) + "\n" + dir.file("gone1.jpg") +
                                       "\n" + dir.file("gone2.jpg") + "\n"});

    // Only missing photos: nothing looked at, false after the list.
    fs::remove(dir.file("here.jpg"));
    EXPECT_FALSE(Checks(config, ui).checkPhotos(*tray, false, false));
    EXPECT_EQ(tray->count(), 0);
    EXPECT_EQ(boxes.boxes().size(), 2u);
}

TEST_F(OrderPrintsChecksTest, MissingFilesAreToldEvenWhenALaterPhotoIsRefused) {
    add("gone.jpg", 480, 360);
    add("small.jpg", 100, 100);
    fs::remove(dir.file("gone.jpg"));
    EXPECT_FALSE(Checks(config, ui).checkPhotos(*tray, false, false));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    // The refusal is shown first and the missing files after it, although the missing photo comes
    // earlier in the tray: the list is told at the end of the walk, even one cut short.
    EXPECT_EQ(boxes.boxes()[0].text, replaceFirst(text(Checks::kTooSmall), "%s", "320"));
    EXPECT_EQ(boxes.boxes()[1].text,
              text(Checks::kMissingFiles) + "\n" + dir.file("gone.jpg") + "\n");
}

}  // namespace
}  // namespace lh
