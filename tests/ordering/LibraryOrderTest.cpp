// Orders placed from the trays of a real photo library on a temporary data
// folder, through the order job's view of the library.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "OrderingTestSupport.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/ImageFile.h"
#include "library/ItemFactory.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/TaskList.h"
#include "ordering/DownsizedCopies.h"
#include "ordering/OrderJob.h"
#include "ordering/OrderUi.h"
#include "ordering/PhotoLibraryTrays.h"
#include "platform/Launcher.h"
#include "platform/ManualClock.h"
#include "shared/order/OrderFolder.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace test;

namespace fs = std::filesystem;

struct NoLauncher : Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return ENOENT;
    }
    int openUrl(const std::string&, pid_t*) override { return EINVAL; }
};

// An image file whose size the program already knows (as an editing source
// would), whatever the bytes on disk hold.
struct KnownSizeFile : ImageFile {
    using ImageFile::ImageFile;
    DibSize pixelSize() override { return {1600, 1200}; }
};

struct KnownSizeFactory : ItemFactory {
    ImageSource* create(const std::string& path, JpegCodec* provider, const FileTime* writeTime,
                        const FileTime* creationTime) override {
        return new KnownSizeFile(path, provider, writeTime, creationTime);
    }
};

const char* const kIds[] = {"aaaaaaaa-0000-4000-8000-000000000001",
                            "aaaaaaaa-0000-4000-8000-000000000002"};

struct LibraryOrderTest : ::testing::Test {
    void SetUp() override {
        loadResourcesForTests();
        tasks = new TaskList(dir.file("data"), &clock);
        library = new PhotoLibrary(dir.file("data"), *tasks, libraryUi, watcher,
                                   {&settings, &trash, &clock, nullptr});
        library->open();
        trays = std::make_unique<PhotoLibraryTrays>(*library);
        table.products["2"] = {10, 20, false};
        table.products["3"] = {10, 20, false};
        context.reset(new OrderContext{table,
                                       *trays,
                                       ui,
                                       folder,
                                       copies,
                                       ResourceLibrary::instance(),
                                       launcher,
                                       clock,
                                       dir.file("bin"),
                                       nullptr,
                                       dir.file("UserConfig.dat"),
                                       {.passphrase = [] { return std::string("tray test"); }}});
    }
    void TearDown() override {
        context.reset();
        trays.reset();
        library.reset();
        tasks.reset();
    }
    // A photo of the library, put into tray 167 with its quantities.
    RefPtr<PhotoItem> addToPrints(int index, int32_t w, int32_t h,
                                  std::map<std::string, int32_t> quantities = {}) {
        fs::create_directories(dir.file("photos"));
        const std::string path = dir.file("photos/photo" + std::to_string(index) + ".jpg");
        if (w > 0)
            writePhoto(path, w, h);
        else
            std::ofstream(path) << "not a photo";
        RefPtr<PhotoItem> item(new PhotoItem(Uuid::parse(kIds[index]), path));
        item->properties()->set("timestamp", PropertyValue::fromString("3/4/2005"), false);
        for (const auto& [name, value] : quantities)
            item->properties()->set(name, PropertyValue::fromInt(value), false);
        library->collection(PhotoLibrary::kLibraryId)->put(item.get(), true);
        library->addToCollection(item.get(), PhotoLibrary::kPrintsTray);
        return library->collection(PhotoLibrary::kLibraryId)->get(item->id());
    }
    std::string savedText(int32_t n) {
        return replaceAll(readFile(folder.filePath(n)), dir.path(), "@DIR@");
    }
    // What the wizard does when it has sent the first photo of order `n`.
    void markFirstSent(int32_t n, const std::string& globalId) {
        OrderDefinition doc;
        ASSERT_TRUE(folder.read(n, doc));
        doc.assetAt(0)->assetStatus().setValue(OrderAsset::kSent);
        doc.assetAt(0)->globalAssetId().setValue(globalId);
        doc.setStatus("COMPLETE");
        std::ofstream(folder.filePath(n), std::ios::binary | std::ios::trunc) << doc.text() << "\n";
    }

    TempDir dir;
    MemorySettings settings;
    RecordingUi libraryUi;
    RecordingWatcher watcher;
    FolderTrash trash{dir.path(), &watcher};
    // 2005-03-04 23:30 UTC
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1109979000))};
    RefPtr<TaskList> tasks;
    RefPtr<PhotoLibrary> library;
    std::unique_ptr<PhotoLibraryTrays> trays;
    test::TableOrderConfig table;
    RecordingOrderUi ui;
    NoLauncher launcher;
    OrderFolder folder{
        dir.file("orders"), "order.xml", {.passphrase = [] { return std::string("tray test"); }}};
    DownsizedCopies copies{dir.file("orders/Downsized")};
    std::unique_ptr<OrderContext> context;
};

TEST_F(LibraryOrderTest, TraysAreTheTasksStoresOfTheThreeOrderTraysOnly) {
    // A tray without a task has no store, and asking makes none.
    EXPECT_FALSE(trays->tray(PhotoLibrary::kPrintsTray));
    EXPECT_EQ(tasks->count(), 0);
    EXPECT_EQ(library->activeTask(PhotoLibrary::kPrintsTray), nullptr);

    addToPrints(0, 32, 24);
    RefPtr<ItemCollection> prints = trays->tray(PhotoLibrary::kPrintsTray);
    ASSERT_TRUE(prints);
    EXPECT_EQ(prints.get(), library->collection(PhotoLibrary::kPrintsTray));
    EXPECT_EQ(prints->count(), 1);

    // The library, another tray and a user collection are no order trays.
    for (int32_t id :
         {PhotoLibrary::kLibraryId, PhotoLibrary::kProjectsTray, library->defaultCollectionId()}) {
        EXPECT_FALSE(trays->tray(id)) << id;
    }
}

TEST_F(LibraryOrderTest, PhotoCdOrderIsWrittenAsTheFixtureAndReadBack) {
    addToPrints(0, 64, 48, {{"4x6Quantity", 1}, {"5x7Quantity", 2}});
    addToPrints(1, 48, 64);  // nothing but the disc
    // The upload limit would downsize both; a CD order has no limit here.
    table.uploadMaxLong = 40;
    table.cdMaxLong = -1;
    OrderJob job(*context, trays->tray(PhotoLibrary::kPrintsTray), PhotoLibrary::kPrintsTray);
    job.cdBurn = true;
    job.pod = true;
    ASSERT_TRUE(job.save());
    EXPECT_EQ(job.fileNumber(), 1);
    EXPECT_EQ(savedText(1), readFile(std::string(LH_TEST_DATA) + "/ordering/cd-order.xml"));
    EXPECT_FALSE(fs::exists(copies.folder()) && !fs::is_empty(copies.folder()));

    OrderJob reader(*context, PhotoLibrary::kPrintsTray);
    ASSERT_TRUE(reader.reloadOrderFile(1));
    OrderDefinition& doc = reader.document();
    EXPECT_EQ(doc.header().orderType(), "CDBURN");
    EXPECT_TRUE(doc.header().pod().value());
    ASSERT_EQ(doc.assetCount(), 2u);
    EXPECT_EQ(doc.assetAt(1)->tdwId(), kIds[1]);
    EXPECT_EQ(doc.assetAt(1)->getAttribute("imageDimensionLong"), "48");
    EXPECT_EQ(doc.assetAt(1)->getAttribute("imageDimensionShort"), "64");
}

TEST_F(LibraryOrderTest, CompletionTakesSentPhotosOutOfTheTrayAndEndsTheEmptyTraysTask) {
    RefPtr<PhotoItem> first = addToPrints(0, 64, 48, {{"4x6Quantity", 1}});
    RefPtr<PhotoItem> second = addToPrints(1, 64, 48, {{"4x6Quantity", 1}});
    OrderJob job(*context, trays->tray(PhotoLibrary::kPrintsTray), PhotoLibrary::kPrintsTray);
    ASSERT_TRUE(job.save());
    markFirstSent(job.fileNumber(), "G-77");

    OrderJob done(*context, PhotoLibrary::kPrintsTray);
    EXPECT_TRUE(done.applyCompletion(1, job.fileNumber(), 2));
    ItemStore* prints = library->collection(PhotoLibrary::kPrintsTray);
    ASSERT_NE(prints, nullptr);
    EXPECT_EQ(prints->count(), 1);
    EXPECT_TRUE(prints->contains(second->id()));
    EXPECT_NE(library->activeTask(PhotoLibrary::kPrintsTray), nullptr);
    // The sent photo stays in the library, its file untouched, with the
    // service's id; the other photo has none.
    ItemStore* all = library->collection(PhotoLibrary::kLibraryId);
    EXPECT_EQ(all->get(first->id())->properties()->get("GlobalID").toString(), "G-77");
    EXPECT_TRUE(all->get(second->id())->properties()->get("GlobalID").isNull());
    EXPECT_TRUE(fs::exists(first->source()->path()));
    EXPECT_TRUE(trash.trashed.empty());
    EXPECT_FALSE(fs::exists(folder.filePath(job.fileNumber())));

    // The rest is scheduled: it leaves the tray, the empty tray's task ends,
    // the order file stays for the wizard.
    OrderJob rest(*context, trays->tray(PhotoLibrary::kPrintsTray), PhotoLibrary::kPrintsTray);
    ASSERT_TRUE(rest.save());
    const Task* task = library->activeTask(PhotoLibrary::kPrintsTray);
    ASSERT_NE(task, nullptr);
    const std::string taskFile = dir.file("data/" + task->fileName() + ".vsq");
    OrderJob scheduled(*context, PhotoLibrary::kPrintsTray);
    EXPECT_TRUE(scheduled.applyCompletion(3, rest.fileNumber(), 2));
    EXPECT_EQ(library->activeTask(PhotoLibrary::kPrintsTray), nullptr);
    EXPECT_FALSE(trays->tray(PhotoLibrary::kPrintsTray));
    EXPECT_EQ(tasks->count(), 0);
    EXPECT_TRUE(fs::exists(folder.filePath(rest.fileNumber())));
    EXPECT_EQ(all->count(), 2);
    library->deleteDiscardedTaskFiles();
    EXPECT_FALSE(fs::exists(taskFile));
}

// A disc is written with every photo of its order, none of them marked sent
// (only uploads are): the report of a written disc empties the tray and ends
// its task, as a sent upload does.
TEST_F(LibraryOrderTest, AWrittenPhotoCdEmptiesTheTray) {
    addToPrints(0, 64, 48, {{"4x6Quantity", 1}});
    addToPrints(1, 64, 48, {{"4x6Quantity", 2}});
    OrderJob job(*context, trays->tray(PhotoLibrary::kPrintsTray), PhotoLibrary::kPrintsTray);
    job.cdBurn = true;
    ASSERT_TRUE(job.save());
    OrderJob done(*context, PhotoLibrary::kPrintsTray);
    EXPECT_TRUE(done.applyCompletion(1, job.fileNumber(), OrderJob::kPhotoCdReport));
    EXPECT_FALSE(trays->tray(PhotoLibrary::kPrintsTray));
    EXPECT_EQ(library->activeTask(PhotoLibrary::kPrintsTray), nullptr);
    EXPECT_EQ(library->collection(PhotoLibrary::kLibraryId)->count(), 2) << "kept in the library";
    EXPECT_FALSE(fs::exists(folder.filePath(job.fileNumber())));
}

TEST_F(LibraryOrderTest, NothingOutsideTheOrderTraysIsRemovedOrDiscarded) {
    RefPtr<PhotoItem> photo = addToPrints(0, 32, 24);
    // Removing from the library would send the file to the trash.
    trays->removeFromTray(PhotoLibrary::kLibraryId, photo.get());
    trays->discardActiveTask(PhotoLibrary::kLibraryId);
    EXPECT_TRUE(library->collection(PhotoLibrary::kLibraryId)->contains(photo->id()));
    EXPECT_TRUE(fs::exists(photo->source()->path()));
    EXPECT_TRUE(trash.trashed.empty());

    trays->removeFromTray(PhotoLibrary::kPrintsTray, nullptr);
    EXPECT_EQ(library->collection(PhotoLibrary::kPrintsTray)->count(), 1);

    // A global id for a text that is no identifier, or for a photo the
    // library does not know, changes nothing and throws nothing.
    trays->setGlobalId("../not-an-id", "G-1");
    trays->setGlobalId("bbbbbbbb-0000-4000-8000-000000000009", "G-2");
    EXPECT_TRUE(library->collection(PhotoLibrary::kLibraryId)
                    ->get(photo->id())
                    ->properties()
                    ->get("GlobalID")
                    .isNull());

    trays->setGlobalId(kIds[0], "G-3");
    EXPECT_EQ(library->collection(PhotoLibrary::kLibraryId)
                  ->get(photo->id())
                  ->properties()
                  ->get("GlobalID")
                  .toString(),
              "G-3");
    trays->discardActiveTask(PhotoLibrary::kPrintsTray);
    EXPECT_EQ(library->activeTask(PhotoLibrary::kPrintsTray), nullptr);
}

TEST_F(LibraryOrderTest, PixelSizesComeFromThePhotosImageFiles) {
    table.products["2"] = {100, 1000, false};
    {
        // Bytes no decoder reads, but an image file that knows its size.
        KnownSizeFactory factory;
        factory.install();
        addToPrints(0, 0, 0, {{"4x6Quantity", 1}});
        OrderJob job(*context, trays->tray(PhotoLibrary::kPrintsTray), PhotoLibrary::kPrintsTray);
        ASSERT_TRUE(job.save());
        OrderAsset* asset = job.document().assetAt(0);
        EXPECT_EQ(asset->getAttribute("imageDimensionLong"), "1600");
        EXPECT_EQ(asset->getAttribute("imageDimensionShort"), "1200");
    }
    // With the default image file the same bytes have no size: refused.
    trays->discardActiveTask(PhotoLibrary::kPrintsTray);
    addToPrints(1, 0, 0, {{"4x6Quantity", 1}});
    OrderJob job(*context, trays->tray(PhotoLibrary::kPrintsTray), PhotoLibrary::kPrintsTray);
    const OrderJob::Saved saved = job.save();
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.refusal, OrderJob::kRefusedPrint);
    EXPECT_EQ(job.document().assetCount(), 0u);
}

}  // namespace
}  // namespace lh
