/*
 * Tests of what opening a library file does when the bytes on disk are damaged. The first two work
 * on openLibraryFile directly: they write a file, spoil it, open it, and check the database, the
 * copy kept beside it and what a RecordingUi heard. The last two spoil the files of a whole
 * library, which has to be closed before a file is changed and reopened afterwards. The damage
 * sits at fixed offsets, so the number of records that survive is known beforehand.
 */
#include "library/LibraryFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "PhotoLibraryFixtures.h"
#include "library/OrderIndex.h"
#include "library/ThumbnailCache.h"
#include "testsupport/Files.h"
#include "testsupport/LibraryTestKit.h"
#include "testsupport/LogRecorder.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

// A file of `count` records of one block each.
void writeRecords(const std::string& path, int32_t count) {
    bool created = false;
    RefPtr<PropertyRecordDatabase> db =
        openLibraryFile(path, 1, 10, DamagedFile(), nullptr, &created);
    ASSERT_TRUE(created);
    for (int32_t n = 0; n < count; ++n) {
        // A name of 300 characters keeps the record within one block of 1024 bytes, which the size
        // check in the first test relies on.
        RefPtr<PropertyRecord> record(new PropertyRecord);
        record->set("id", PropertyValue::fromUuid(Uuid::create()), false);
        record->set("name", PropertyValue::fromString(std::string(300, char('a' + n))), false);
        ASSERT_TRUE(db->put(*record));
    }
}

std::string noiseAt(std::string bytes, size_t at, size_t length) {
    // The fixed seed gives the same noise on each run. A range reaching past the end is cut short,
    // so the size never changes.
    std::mt19937 noise(7);
    for (size_t i = at; i < at + length && i < bytes.size(); ++i) bytes[i] = char(noise());
    return bytes;
}

// Each kind of damage is kept aside once, what can be read is read, and the
// user interface and the log hear of it once.
TEST(LibraryFiles, DamageIsKeptAsideAndWhatCanBeReadIsKept) {
    TempDir dir;
    const std::string path = dir.file("tasks.vsq");
    writeRecords(path, 10);
    const std::string good = readFile(path);
    ASSERT_EQ(good.size(), 44u + 10 * 1024);
    struct Case {
        const char* what;
        std::string bytes;
        int32_t read;
    };
    // Half the file is 5142 bytes; less the 44 of the header that is four blocks and 1002 bytes of
    // a fifth. The noise covers bytes 3000 to 7095. Block 2, counted from 0, spans 2092 to 3115
    // and is touched only in its last 116 bytes, so its record must still be read; four lost
    // blocks leave 10 - 4 = 6.
    const Case cases[] = {
        {"header overwritten", std::string(44, '\x11') + good.substr(44), 10},
        // (44 + 10240) / 2 bytes hold four whole blocks.
        {"cut to half", good.substr(0, good.size() / 2), 4},
        {"emptied", "", 0},
        // Blocks 3 to 6 under the noise.
        {"noise in the middle", noiseAt(good, 3000, 4096), 6},
    };
    for (const Case& c : cases) {
        // A .damaged file left by the case before would push this copy to .damaged.2 and fail the
        // check of keptAs.
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        writeFile(path, c.bytes);
        RecordingUi ui;
        test::LogRecorder log;
        DamagedFile about;
        about.content = DamagedFile::kTaskList;
        bool created = false;
        RefPtr<PropertyRecordDatabase> db = openLibraryFile(path, 1, 10, about, &ui, &created);
        EXPECT_EQ(db->count(), c.read) << c.what;
        EXPECT_FALSE(db->isDamaged()) << c.what;
        // A file from which nothing could be read counts as newly created, a repaired one does
        // not.
        EXPECT_EQ(created, c.read == 0) << c.what;
        ASSERT_EQ(ui.damaged.size(), 1u) << c.what;
        const DamagedFile& told = ui.damaged[0];
        EXPECT_EQ(told.content, DamagedFile::kTaskList) << c.what;
        EXPECT_EQ(told.path, path) << c.what;
        EXPECT_EQ(told.keptAs, path + ".damaged") << c.what;
        EXPECT_EQ(told.recordsRead, c.read) << c.what;
        EXPECT_EQ(readFile(told.keptAs), c.bytes) << c.what << ": kept as it was";
        EXPECT_EQ(log.count(path + ": damaged; kept as " + told.keptAs), 1u) << c.what << "\n"
                                                                             << log.text();
        // The first database is let go before the second open, which then has to find a repaired
        // file on disk.
        db = nullptr;

        RecordingUi again;
        db = openLibraryFile(path, 1, 10, about, &again);
        EXPECT_EQ(db->count(), c.read) << c.what << ", opened again";
        EXPECT_TRUE(again.damaged.empty()) << c.what << ": told once";
    }
}

// A name taken by an earlier damaged file gives way to the next number.
TEST(LibraryFiles, EachDamageIsKeptUnderANameOfItsOwn) {
    TempDir dir;
    const std::string path = dir.file("collections.vsq");
    // Nothing is removed between rounds, so the copies pile up. The returned database is not kept:
    // it is released at the end of its statement, before the next round overwrites the path.
    for (const char* expected : {".damaged", ".damaged.2", ".damaged.3"}) {
        writeFile(path, std::string(100, '\x33'));
        RecordingUi ui;
        openLibraryFile(path, 1, 10, DamagedFile(), &ui);
        ASSERT_EQ(ui.damaged.size(), 1u);
        EXPECT_EQ(ui.damaged[0].keptAs, path + expected);
        EXPECT_EQ(readFile(path + expected), std::string(100, '\x33'));
    }
}

// The library's own files: a damaged thumbnail cache is made again without
// a word to the user; a damaged order file keeps the order it can still read.
struct DamagedLibraryTest : LibraryFixture {};

// Only the log and the kept copy tell of the damage; the count of 0 shows that none of the 100
// bytes was taken for a record.
TEST_F(DamagedLibraryTest, ADamagedThumbnailCacheIsBegunAfreshWithoutABox) {
    close();
    const std::string cache = dataFile("thumbnails.vsq");
    writeFile(cache, std::string(100, '\x42'));
    test::LogRecorder log;
    reopen();
    EXPECT_TRUE(ui.damaged.empty());
    EXPECT_EQ(readFile(cache + ".damaged"), std::string(100, '\x42'));
    EXPECT_EQ(library->thumbnailCache()->database().count(), 0);
    EXPECT_EQ(log.count(cache + ": damaged; kept as " + cache + ".damaged"), 1u) << log.text();
}

// The first key of an arranged order is wiped from the file. The reopened index must hold all four
// photos again: three in the order still read, and the fourth at the end.
TEST_F(DamagedLibraryTest, ADamagedOrderFileKeepsTheOrderItCanRead) {
    std::vector<RefPtr<PhotoItem>> photos;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        photos.push_back(libraryPhoto(name));
    const int32_t collection = library->defaultCollectionId();
    for (const auto& photo : photos) library->addToCollection(photo.get(), collection);
    OrderIndex* index = library->orderIndex(collection);
    ASSERT_NE(index, nullptr);
    ASSERT_EQ(index->count(), 4);
    index->move(index->keyAt(3), 0, false);
    std::vector<Uuid> arranged;
    for (int32_t i = 0; i < index->count(); ++i) arranged.push_back(index->keyAt(i));
    // The key is taken before close(), because the id in collection cannot be relied on after
    // reopening. It also names the order file.
    const Uuid collectionKey = library->userCollection(collection)->key();
    const std::string file = dataFile(collectionKey.toString() + ".odr");
    close();
    std::string bytes = readFile(file);
    std::memset(bytes.data(), 0, 48);  // the header and the first key
    writeFile(file, bytes);

    reopen();
    // Ids are given at each open: the collection is found again by its key.
    int32_t reopened = -1;
    for (int32_t i = 0; i < library->userCollections().count(); ++i)
        if (library->userCollection(PhotoLibrary::userCollectionId(i))->key() == collectionKey)
            reopened = PhotoLibrary::userCollectionId(i);
    ASSERT_GE(reopened, 0);
    OrderIndex* repaired = library->orderIndex(reopened);
    ASSERT_NE(repaired, nullptr);
    ASSERT_EQ(ui.damaged.size(), 1u);
    EXPECT_EQ(ui.damaged[0].content, DamagedFile::kArrangedOrder);
    EXPECT_EQ(ui.damaged[0].name, library->collectionName(reopened));
    EXPECT_EQ(ui.damaged[0].keptAs, file + ".damaged");
    EXPECT_EQ(ui.damaged[0].recordsRead, 3);
    std::vector<Uuid> now;
    for (int32_t i = 0; i < repaired->count(); ++i) now.push_back(repaired->keyAt(i));
    const std::vector<Uuid> expected = {arranged[1], arranged[2], arranged[3], arranged[0]};
    EXPECT_EQ(now, expected) << "the photo whose place was lost follows the others";
}

}  // namespace
}  // namespace lh
