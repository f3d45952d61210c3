/*
 * Takes order jobs from a tray of photos to a saved order file and on to the handling of the
 * wizard's result. The library, user interface and launcher are recorders, while photos, trays,
 * copies and order files are real files in a temporary folder. A test fills a tray, sets product
 * limits and saves through one job; a second job, built without a tray, then picks the order up by
 * its file number. Both get the same context, which is how the second finds the tray and the file
 * of the first.
 */
#include "ordering/OrderJob.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "OrderingTestSupport.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PropertyRecord.h"
#include "ordering/AppOrderConfig.h"
#include "ordering/DownsizedCopies.h"
#include "ordering/OrderLibrary.h"
#include "ordering/OrderUi.h"
#include "platform/Launcher.h"
#include "platform/LocalTime.h"
#include "platform/ManualClock.h"
#include "platform/Registry.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace test;

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
    return readFile(std::string(LH_TEST_DATA) + "/ordering/" + name);
}

// Starts no process: it notes the program, the number of arguments and the working folder as one
// text, and reports success with 0.
struct RecordingLauncher : Launcher {
    std::vector<std::string> started;
    int start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& folder, pid_t*) override {
        started.push_back(program + " args " + std::to_string(arguments.size()) + " in " + folder);
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return EINVAL; }
};

// Holds real trays by id, but only notes global ids and ended tasks, so tests can compare exactly
// what a completion asked for.
struct TrayLibrary : OrderLibrary {
    std::map<int32_t, RefPtr<ItemCollection>> trays;
    std::vector<std::string> globalIds;
    std::vector<int32_t> discarded;
    RefPtr<ItemCollection> tray(int32_t id) override {
        // Uses find because operator[] would add an empty entry for an unknown id; the caller gets
        // a null pointer instead.
        auto it = trays.find(id);
        return it == trays.end() ? RefPtr<ItemCollection>() : it->second;
    }
    void removeFromTray(int32_t id, PhotoItem* photo) override {
        // at() throws for an id no test has set up, so a removal from the wrong tray cannot pass
        // unnoticed.
        trays.at(id)->removeItem(photo, true);
    }
    void setGlobalId(const std::string& uuid, const std::string& gid) override {
        globalIds.push_back(uuid + "=" + gid);
    }
    // The tray stays in the map, so a later completion in the same test still finds it.
    void discardActiveTask(int32_t id) override { discarded.push_back(id); }
};

// Fixed ids let tests name a photo in their expectations. addPhoto uses its index here, so only 0
// to 2 are valid.
const char* const kIds[] = {"11111111-2222-3333-4444-555555555501",
                            "11111111-2222-3333-4444-555555555502",
                            "11111111-2222-3333-4444-555555555503"};

struct OrderJobTest : ::testing::Test {
    TempDir dir;
    ResourceLibrary resources;
    ApplicationConfig appConfig;
    // Built on a configuration that is still unread; SetUp parses it before any test body runs.
    AppOrderConfig builtin{appConfig};
    test::TableOrderConfig table;
    TrayLibrary library;
    RecordingOrderUi ui;
    RecordingLauncher launcher;
    OrderFolder folder{
        dir.file("data"), "order.xml", {.passphrase = [] { return std::string("job test"); }}};
    DownsizedCopies copies{dir.file("data/Downsized")};
    // 2005-03-04 23:30 UTC
    ManualClock clock{std::chrono::system_clock::time_point(std::chrono::seconds(1109979000))};
    Registry registry{Registry::Hive{dir.file("user.reg"), 0600},
                      Registry::Hive{dir.file("machine.reg"), 0600}};
    SettingsStore settings{registry, "Software\\Test"};
    // Declared last and so destroyed first, while the members it was built from still exist.
    std::unique_ptr<OrderContext> context;

    // The configuration text comes out of the resource library, so that has to be loaded first. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(resources.load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
        ASSERT_TRUE(appConfig.parse(resources.appConfig()));
        useConfig(builtin);
    }
    // Replaces the whole context. Jobs are handed the context when built, so call this before
    // creating the job that should see the new configuration.
    void useConfig(OrderConfig& config) {
        context.reset(new OrderContext{config,
                                       library,
                                       ui,
                                       folder,
                                       copies,
                                       resources,
                                       launcher,
                                       clock,
                                       dir.file("bin"),
                                       &settings,
                                       dir.file("UserConfig.dat"),
                                       {.passphrase = [] { return std::string("job test"); }}});
    }
    // The store's file has to be created before it can be opened. The tray is also registered
    // under its id, because a completing job gets no tray and has to ask the library for it.
    RefPtr<ItemCollection> makeTray(int32_t trayId) {
        const std::string path = dir.file("tray" + std::to_string(trayId) + ".db");
        ItemStore::create(path);
        RefPtr<ItemCollection> tray(new ItemStore(path));
        library.trays[trayId] = tray;
        return tray;
    }
    // Quantities are stored as photo properties under the names of the print sizes; a photo
    // without them has nothing ordered.
    RefPtr<PhotoItem> addPhoto(ItemCollection& tray, int index, int32_t w, int32_t h,
                               std::map<std::string, int32_t> quantities = {}) {
        const std::string path = dir.file("photo" + std::to_string(index) + ".jpg");
        // An existing file is kept, so w and h count only the first time a test uses an index.
        if (!fs::exists(path)) writePhoto(path, w, h);
        RefPtr<PhotoItem> photo(new PhotoItem(Uuid::parse(kIds[index]), path));
        for (const auto& [name, value] : quantities)
            photo->properties()->set(name, PropertyValue::fromInt(value), false);
        // A fixed date rather than the current one, so that it is the same on each run.
        photo->properties()->set("timestamp", PropertyValue::fromString("3/4/2005"), false);
        EXPECT_TRUE(tray.put(photo.get(), false));
        return photo;
    }
    // The temporary folder has another path on each run; a fixed mark in its place makes the text
    // comparable with a fixture.
    std::string savedText(int32_t n) {
        return replaceAll(readFile(folder.filePath(n)), dir.path(), "@DIR@");
    }
};

TEST_F(OrderJobTest, ProductLinesAreCheckedAgainstTheBuiltInConfiguration) {
    // Checking a line needs only the sizes, the product name and the order type, so there is no
    // tray.
    OrderJob job(*context, nullptr, OrderJob::kPrintsTray);
    struct Case {
        int32_t w, h;
        const char* name;
        const char* type;
        int result;
        int32_t target;
    };
    // The target is the long side to reduce to and is set for Downsize alone: 9000 x 6000 gets
    // 8000, for an upload and a disc alike. The same 1000 x 800 photo is only below the
    // recommendation as 4x6 but refused as 8x10, because limits belong to the product.
    const Case cases[] = {
        {1000, 800, "4x6Quantity", "UPLOAD", OrderJob::BelowRecommended, 0},
        {1000, 800, "8x10Quantity", "UPLOAD", OrderJob::Refused, 0},
        {600, 400, "4x6Quantity", "UPLOAD", OrderJob::BelowRecommended, 0},  // override on
        {1600, 1200, "4x6Quantity", "UPLOAD", OrderJob::Fine, 0},
        {9000, 6000, "4x6Quantity", "UPLOAD", OrderJob::Downsize, 8000},
        {9000, 6000, "5x7Quantity", "CDBURN", OrderJob::Downsize, 8000},
        {1600, 1200, "PhotoOnCD", "UPLOAD", OrderJob::Fine, 0},  // no check for other names
    };
    for (const auto& c : cases) {
        // Reset for each case, so that the 8000 of a Downsize case cannot carry over into the next
        // one.
        int32_t target = 0;
        EXPECT_EQ(job.checkProductLine(c.w, c.h, c.name, c.type, target), c.result)
            << c.name << " " << c.w << "x" << c.h;
        EXPECT_EQ(target, c.target) << c.name;
    }
    // With no products configured, even the size that was Fine above gives NoProduct, which is a
    // result apart from Refused.
    ApplicationConfig empty;
    empty.createEmpty();
    AppOrderConfig none(empty);
    useConfig(none);
    OrderJob bare(*context, nullptr, OrderJob::kPrintsTray);
    int32_t target = 0;
    EXPECT_EQ(bare.checkProductLine(1600, 1200, "4x6Quantity", "UPLOAD", target),
              OrderJob::NoProduct);
}

TEST_F(OrderJobTest, MissingMaximumSizeMeansNoLimit) {
    // The table is keyed by product number, and 2 is the entry for 4x6Quantity. No maximum is set,
    // so even 20000 x 15000 needs no downsizing.
    table.products["2"] = {100, 200, false};
    useConfig(table);
    OrderJob job(*context, nullptr, OrderJob::kPrintsTray);
    int32_t target = 0;
    EXPECT_EQ(job.checkProductLine(20000, 15000, "4x6Quantity", "UPLOAD", target), OrderJob::Fine);
    EXPECT_EQ(target, 0);
}

TEST_F(OrderJobTest, ResolutionWarnings) {
    OrderJob job(*context, nullptr, OrderJob::kPrintsTray);
    struct Case {
        int32_t w, h;
        const char* name;
        int result;
    };
    // The levels match the product check: 1600 x 1200 is fine and gives 0, 1000 x 800 as 4x6 is
    // below the recommendation and gives 1, as 8x10 it is refused and gives 2. Names that are not
    // print sizes give 0 even for 10 x 10 pixels.
    const Case cases[] = {{1600, 1200, "4x6Quantity", 0},
                          {1000, 800, "4x6Quantity", 1},
                          {1000, 800, "8x10Quantity", 2},
                          {10, 10, "PhotoOnCD", 0},
                          {10, 10, "Other", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(job.checkProductResolution(c.w, c.h, c.name, false), c.result) << c.name;
}

TEST_F(OrderJobTest, PrintsOrderIsWrittenAsTheFixtureAndReadBack) {
    RefPtr<ItemCollection> tray = makeTray(OrderJob::kPrintsTray);
    addPhoto(*tray, 0, 64, 48, {{"4x6Quantity", 2}, {"5x7Quantity", 0}});
    addPhoto(*tray, 1, 48, 64, {});  // nothing ordered: left out
    // Limits low enough for the 64 x 48 test photo, which a first limit of 100 would refuse.
    table.products["2"] = {10, 20, false};
    table.products["3"] = {10, 20, false};
    table.titleMax = 40;
    table.captionMax = 40;
    useConfig(table);
    OrderJob job(*context, tray, OrderJob::kPrintsTray);
    job.expressBuy = true;
    ASSERT_TRUE(job.save());
    EXPECT_EQ(job.fileNumber(), 1);
    EXPECT_EQ(savedText(1), fixture("prints-order.xml"));
    // The whole list is compared, so a message during a successful save would fail here too.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait 778", "end wait"}));
    EXPECT_EQ(ui.pumps, 2) << "once per photo, the one left out included";

    // A new job without the tray proves that the order comes from the file and not from what the
    // first job still holds.
    OrderJob reader(*context, OrderJob::kPrintsTray);
    ASSERT_TRUE(reader.reloadOrderFile(1));
    EXPECT_EQ(reader.document().assetCount(), 1u);
    EXPECT_EQ(reader.document().fileId().value(), 1);
}

TEST_F(OrderJobTest, EmailAndAlbumOrdersAreWrittenAsTheirFixtures) {
    table.products["9"] = {10, 20, true};
    table.products["10"] = {10, 20, true};
    // Short on purpose, so that the album title below has to be cut.
    table.titleMax = 8;
    table.captionMax = 9;
    useConfig(table);
    settings.writeString("BillFName", "Ada");
    settings.writeString("BillLName", "Lind");
    settings.writeString("CustEmail", "ada@example.org");

    RefPtr<ItemCollection> mail = makeTray(OrderJob::kEmailTray);
    addPhoto(*mail, 0, 64, 48);
    OrderJob email(*context, mail, OrderJob::kEmailTray);
    email.emailSubject = "  Hello ";
    email.emailAddresses = "bo@example.org";
    email.emailMessage = "See these";
    ASSERT_TRUE(email.save());
    // Both orders go to the same folder, so each is found by the number its own job reports.
    EXPECT_EQ(savedText(email.fileNumber()), fixture("email-order.xml"));

    RefPtr<ItemCollection> album = makeTray(OrderJob::kAlbumTray);
    RefPtr<PhotoItem> p = addPhoto(*album, 1, 48, 64);
    p->properties()->set("rotationAngle", PropertyValue::fromInt(90), false);
    p->properties()->set("albumCaption", PropertyValue::fromString("At the quay"), false);
    OrderJob web(*context, album, OrderJob::kAlbumTray);
    web.collectionTitle = "A very long album title";
    ASSERT_TRUE(web.save());
    // save() writes the shortened title back to the job: the first 8 characters of "A very long
    // album title", blanks included.
    EXPECT_EQ(web.collectionTitle, "A very l");
    EXPECT_EQ(savedText(web.fileNumber()), fixture("album-order.xml"));
}

TEST_F(OrderJobTest, NothingToOrderFailsUnlessPhotoOnDisc) {
    RefPtr<ItemCollection> tray = makeTray(OrderJob::kPrintsTray);
    addPhoto(*tray, 0, 64, 48, {{"4x6Quantity", 0}});
    // No quantity at all and a quantity of 0 must count the same: neither orders anything.
    addPhoto(*tray, 1, 64, 48);
    OrderJob job(*context, tray, OrderJob::kPrintsTray);
    const OrderJob::Saved saved = job.save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.refusal, OrderJob::kNothingToOrder);
    EXPECT_EQ(ui.calls.back(), "message 250");
    // The first order in a fresh folder gets number 1, so a missing file 1 shows that nothing was
    // published.
    EXPECT_FALSE(fs::exists(folder.filePath(1)));

    OrderJob disc(*context, tray, OrderJob::kPrintsTray);
    // The same tray now saves: with pod set, photos without quantities are kept instead of left
    // out.
    disc.pod = true;
    ASSERT_TRUE(disc.save());
    ASSERT_EQ(disc.document().assetCount(), 2u);
    // Both photos get the same two lines, so the stored quantity of 0 makes no difference here.
    for (size_t i = 0; i < 2; ++i) {
        const SkuArray& lines = disc.document().assetAt(i)->skuArray();
        ASSERT_EQ(lines.itemCount(), 2u);
        EXPECT_EQ(lines.skuAt(0)->sku(), "7");
        EXPECT_EQ(lines.skuAt(0)->quantity(), 1);
        EXPECT_EQ(lines.skuAt(1)->sku(), "9");
    }
}

TEST_F(OrderJobTest, RefusedPrintFailsAlthoughOtherLinesWereAccepted) {
    RefPtr<ItemCollection> tray = makeTray(OrderJob::kPrintsTray);
    // At 64 x 48 the 4x6 line passes its limits of 10 and 20, while the 8x10 line fails its limits
    // of 100 and 200. One refused line is enough to fail the whole save.
    addPhoto(*tray, 0, 64, 48, {{"4x6Quantity", 1}, {"8x10Quantity", 1}});
    table.products["2"] = {10, 20, false};
    table.products["5"] = {100, 200, false};
    useConfig(table);
    OrderJob job(*context, tray, OrderJob::kPrintsTray);
    const OrderJob::Saved saved = job.save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.refusal, OrderJob::kRefusedPrint);
    // The wait has to end before the message appears, so the order of the calls matters.
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"wait 778", "end wait", "message 411"}));
    // The copy folder lies below this one, so an empty or absent data folder rules out leftover
    // copies as well as an order file. is_empty would throw if the folder did not exist.
    EXPECT_FALSE(fs::exists(dir.file("data")) && !fs::is_empty(dir.file("data")));
}

TEST_F(OrderJobTest, LargePhotoGetsADownsizedCopyDeletedWhenTheOrderCompletes) {
    RefPtr<ItemCollection> tray = makeTray(OrderJob::kPrintsTray);
    RefPtr<PhotoItem> photo = addPhoto(*tray, 0, 400, 300, {{"4x6Quantity", 1}});
    table.products["2"] = {10, 20, false};
    // The 400 x 300 photo is over this limit, so the copy is 200 long and 300 * 200 / 400 = 150
    // short.
    table.uploadMaxLong = 200;
    useConfig(table);
    OrderJob job(*context, tray, OrderJob::kPrintsTray);
    ASSERT_TRUE(job.save());
    OrderAsset* asset = job.document().assetAt(0);
    // The order names the copy as its image file, not the photo in the library.
    const std::string copy = asset->imageFile();
    EXPECT_EQ(fs::path(copy).parent_path(), fs::path(copies.folder()));
    EXPECT_TRUE(asset->downsized().value());
    EXPECT_EQ(asset->getAttribute("imageDimensionLong"), "200");
    EXPECT_EQ(asset->getAttribute("imageDimensionShort"), "150");
    ASSERT_TRUE(fs::exists(copy));

    // Scheduled: the file, the copy stay; every photo leaves the tray.
    OrderJob scheduled(*context, OrderJob::kPrintsTray);
    EXPECT_TRUE(scheduled.applyCompletion(3, job.fileNumber(), 2));
    EXPECT_TRUE(fs::exists(folder.filePath(job.fileNumber())));
    EXPECT_TRUE(fs::exists(copy));
    // No photo was marked sent; for a scheduled order that does not matter. The tray is then
    // empty, which is why its task is ended.
    EXPECT_EQ(tray->count(), 0);
    EXPECT_EQ(library.discarded, std::vector<int32_t>{OrderJob::kPrintsTray});

    // Done: the file and the copy go.
    OrderJob done(*context, OrderJob::kPrintsTray);
    EXPECT_TRUE(done.applyCompletion(1, job.fileNumber(), 2));
    EXPECT_FALSE(fs::exists(folder.filePath(job.fileNumber())));
    EXPECT_FALSE(fs::exists(copy));
    // Only the copy belongs to the order. The photo it was made from has to survive the clean-up.
    EXPECT_TRUE(fs::exists(photo->source()->path()));
}

TEST_F(OrderJobTest, SeveralPrintSizesShareOneDownsizedCopy) {
    RefPtr<ItemCollection> tray = makeTray(OrderJob::kPrintsTray);
    // Each of the three lines is over the limit of 200 on its own, so a copy per line would leave
    // three files.
    addPhoto(*tray, 0, 400, 300, {{"4x6Quantity", 1}, {"5x7Quantity", 2}, {"8x10Quantity", 1}});
    table.products["2"] = {10, 20, false};
    table.products["3"] = {10, 20, false};
    table.products["5"] = {10, 20, false};
    table.uploadMaxLong = 200;
    useConfig(table);
    OrderJob job(*context, tray, OrderJob::kPrintsTray);
    ASSERT_TRUE(job.save());
    // The pump count shows that the work was done once; the folder check below shows that no spare
    // file was left behind.
    EXPECT_EQ(ui.pumps, 2) << "one copy and one photo";
    OrderAsset* asset = job.document().assetAt(0);
    EXPECT_EQ(asset->getAttribute("imageDimensionLong"), "200");
    // One copy, made from the photo itself, and nothing else left in the folder.
    size_t files = 0;
    // Checks the path as well as the number, since a single file could still be one the order does
    // not name.
    for (const auto& entry : fs::directory_iterator(copies.folder())) {
        EXPECT_EQ(entry.path(), fs::path(asset->imageFile()));
        ++files;
    }
    EXPECT_EQ(files, 1u);
    OrderJob done(*context, OrderJob::kPrintsTray);
    EXPECT_TRUE(done.applyCompletion(1, job.fileNumber(), 2));
    // Completion deletes the shared copy although three lines relied on it.
    EXPECT_TRUE(fs::is_empty(copies.folder()));
}

TEST_F(OrderJobTest, CompletionRemovesOnlySentPhotosAndStoresTheirGlobalIds) {
    RefPtr<ItemCollection> tray = makeTray(OrderJob::kPrintsTray);
    addPhoto(*tray, 0, 64, 48, {{"4x6Quantity", 1}});
    addPhoto(*tray, 1, 64, 48, {{"4x6Quantity", 1}});
    table.products["2"] = {10, 20, false};
    useConfig(table);
    OrderJob job(*context, tray, OrderJob::kPrintsTray);
    ASSERT_TRUE(job.save());
    // The wizard marks the first photo sent and gives it the service's id.
    OrderDefinition& doc = job.document();
    doc.assetAt(0)->assetStatus().setValue(OrderAsset::kSent);
    doc.assetAt(0)->globalAssetId().setValue("G-77");
    // A forged entry naming a file outside the copy folder is never deleted.
    doc.assetAt(1)->downsized().setValue(true);
    // The file must really exist, or its survival at the end would prove nothing.
    std::ofstream(dir.file("keep.jpg")) << "x";
    doc.assetAt(1)->setImageFile(dir.file("keep.jpg"));
    doc.setStatus("COMPLETE");
    // Written over the published file under its own number, as the wizard would leave it. The
    // temporary stream closes at the end of the statement, so the text is on disk before the next
    // job reads it.
    std::ofstream(folder.filePath(job.fileNumber()), std::ios::binary) << doc.text() << "\n";

    OrderJob done(*context, OrderJob::kPrintsTray);
    EXPECT_TRUE(done.applyCompletion(1, job.fileNumber(), 2));
    // The second photo was not marked sent, so it stays in the tray for another order.
    EXPECT_EQ(tray->count(), 1);
    EXPECT_TRUE(tray->contains(Uuid::parse(kIds[1])));
    EXPECT_EQ(library.globalIds, std::vector<std::string>{std::string(kIds[0]) + "=G-77"});
    // A tray that still holds a photo keeps its task.
    EXPECT_TRUE(library.discarded.empty());
    EXPECT_TRUE(fs::exists(dir.file("keep.jpg")));
    // The order file goes even though one of its photos was not sent.
    EXPECT_FALSE(fs::exists(folder.filePath(job.fileNumber())));
}

TEST_F(OrderJobTest, CompletionForAVanishedFileStillChecksTheTray) {
    RefPtr<ItemCollection> tray = makeTray(OrderJob::kEmailTray);
    OrderJob done(*context, OrderJob::kEmailTray);
    // No order 9 was ever published. The completion still succeeds, and as the tray is empty its
    // task is ended.
    EXPECT_TRUE(done.applyCompletion(1, 9, 4));
    EXPECT_EQ(library.discarded, std::vector<int32_t>{OrderJob::kEmailTray});
    // Cleared so that the next check sees only what the second call does.
    library.discarded.clear();
    EXPECT_TRUE(done.applyCompletion(1, 0, 4));  // no such number: nothing at all
    EXPECT_TRUE(library.discarded.empty());
}

TEST_F(OrderJobTest, DeleteOrderFile) {
    OrderDefinition doc;
    // Publishing even an empty document takes number 1, which gives the job a file to delete.
    ASSERT_EQ(folder.publish(doc), 1);
    OrderJob job(*context, OrderJob::kPrintsTray);
    EXPECT_TRUE(job.deleteOrderFile(1));
    // The file is already gone, so a second deletion reports failure; 0 is refused as well.
    EXPECT_FALSE(job.deleteOrderFile(1));
    EXPECT_FALSE(job.deleteOrderFile(0));
}

TEST_F(OrderJobTest, LaunchesTheWizardFromTheProgramFolderWithoutArguments) {
    OrderJob job(*context, OrderJob::kPrintsTray);
    // The program folder has no wizard yet, so the launch fails and the user gets a message.
    EXPECT_FALSE(job.launchWizard());
    EXPECT_EQ(ui.calls.back(), "message 252");
    fs::create_directories(dir.file("bin"));
    // The launcher only records, so the file merely has to exist; its content is not run.
    std::ofstream(dir.file("bin/LumenhavenWiz")) << "#";
    EXPECT_TRUE(job.launchWizard());
    // The list has exactly one entry, so the failed attempt above never reached the launcher. The
    // working folder is the program folder itself.
    EXPECT_EQ(launcher.started, std::vector<std::string>{dir.file("bin/LumenhavenWiz") +
                                                         " args 0 in " + dir.file("bin")});
}

}  // namespace
}  // namespace lh
