/*
 * Checks a file of fixed-size blocks that holds records by key, from its exact bytes up to long
 * random runs. The tests put records, close the file by dropping the last reference, then reopen
 * it as it is or after changing bytes in it, and compare what comes back with the values written.
 * Several keep a plain map or list beside the database and apply the same steps to both. Damage is
 * made by overwriting bytes at known offsets: a 44-byte header comes first, then the blocks. Cases
 * that need a read-only or full disk run in a child process, so their mounts stay away from the
 * rest.
 */
#include "library/RecordDatabase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "library/FileDamaged.h"
#include "library/PropertyRecordDatabase.h"
#include "testsupport/Files.h"
#include "testsupport/PrivateMounts.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Puts the number in the last four bytes under a fixed first byte, so keys differ exactly when
// their numbers do and key(0) is not the nil identifier.
Uuid key(uint32_t n) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes + 12, &n, 4);
    bytes[0] = 0x5A;
    return Uuid::fromBytes(bytes);
}

// A null head gives a text of its own, so a missing record fails the comparison and does not crash
// the test.
std::string dataOf(const RecordHead* head) {
    return head ? std::string(reinterpret_cast<const char*>(head->data()), size_t(head->dataSize))
                : std::string("<none>");
}

struct RecordDatabaseTest : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("store.vsq");

    RefPtr<RecordDatabase> make(int32_t blockSize = 1024, int32_t growth = 100) {
        // The ASSERT macros return without a value and cannot stand in this function, so a failed
        // create is recorded and the open is still tried.
        EXPECT_TRUE(RecordDatabase::create(path, blockSize, 2));
        return RefPtr<RecordDatabase>(new RecordDatabase(path, growth));
    }
    RefPtr<RecordDatabase> reopen(int32_t growth = 100) {
        return RefPtr<RecordDatabase>(new RecordDatabase(path, growth));
    }
};

TEST_F(RecordDatabaseTest, BlockCountsFollowTheRecordRule) {
    auto db = make();
    struct Case {
        int32_t bytes;
        int32_t blocks;
    };
    const Case cases[] = {{0, 1}, {984, 1}, {985, 2}, {2008, 3}, {2009, 3}, {3032, 4}};
    // The first block loses 40 bytes to the head: 1024 - 40 = 984. One byte more takes a second
    // block. From two blocks on, data that would fill the run exactly gets one more: 2008 is 2 *
    // 1024 - 40 and takes three.
    for (const auto& c : cases) EXPECT_EQ(db->blocksFor(c.bytes), c.blocks) << c.bytes << " bytes";
    EXPECT_EQ(db->capacity(0), 0);
    EXPECT_EQ(db->capacity(1), 984);
    EXPECT_EQ(db->capacity(3), 3032);
}

TEST_F(RecordDatabaseTest, MakesFilesOnlyWithTheBlockSizesInUse) {
    for (int32_t blockSize : {1024, 3072}) {
        const std::string file = dir.file("made" + std::to_string(blockSize));
        EXPECT_TRUE(RecordDatabase::create(file, blockSize, 1)) << blockSize;
        EXPECT_EQ(RecordDatabase(file, 1).blockSize(), blockSize);
    }
    // A refused size must leave no file behind, since create also refuses a path that exists and a
    // leftover would block the next try.
    for (int32_t blockSize : {0, 40, 256, 1025, 4 << 20}) {
        const std::string file = dir.file("refused" + std::to_string(blockSize));
        EXPECT_FALSE(RecordDatabase::create(file, blockSize, 1)) << blockSize;
        EXPECT_FALSE(std::filesystem::exists(file)) << blockSize;
    }
}

TEST_F(RecordDatabaseTest, NewFileAndFirstPutHaveTheirByteForm) {
    ASSERT_TRUE(RecordDatabase::create(path, 1024, 2));
    EXPECT_FALSE(RecordDatabase::create(path, 1024, 2));
    std::string bytes = readFile(path);
    // A new file is the header alone: 16 bytes of magic, then block size, a block count of 0 and
    // the 2 given to create, four bytes each, then 16 more.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 16), std::string("###VantrelDB###\0", 16));
    EXPECT_EQ(bytes.substr(16, 12), std::string("\x00\x04\0\0\0\0\0\0\x02\0\0\0", 12));
    {
        RefPtr<RecordDatabase> db(new RecordDatabase(path, 100));
        ASSERT_TRUE(db->putData(key(7), "hello", 5));
    }
    bytes = readFile(path);
    // The record needs one block, but the file grows by the whole step of 100.
    ASSERT_EQ(bytes.size(), 44u + 100 * 1024);
    EXPECT_EQ(bytes.substr(20, 4), std::string("\x64\0\0\0", 4)) << "block count 100";
    EXPECT_EQ(bytes.substr(44, 4), std::string("\x01\0\0\0", 4)) << "in use";
    // Within a head the in-use word is at 0, the key at 12 and the data size at 28; the data
    // starts at 40. The tests that damage a file count on these offsets.
    EXPECT_EQ(std::memcmp(bytes.data() + 44 + 12, key(7).data(), 16), 0);
    EXPECT_EQ(bytes.substr(44 + 28, 4), std::string("\x05\0\0\0", 4));
    EXPECT_EQ(bytes.substr(44 + 40, 5), "hello");
}

TEST_F(RecordDatabaseTest, FindsTheFirstRunLongEnough) {
    auto db = make(1024, 6);  // six blocks: 0 .. 5
    for (uint32_t i = 0; i < 6; ++i) ASSERT_TRUE(db->putData(key(i), "x", 1));
    db->remove(key(0));
    db->remove(key(2));
    db->remove(key(3));
    // Free blocks at 0, 2048 and 3072: a two-block record goes to 2048.
    ASSERT_TRUE(db->putData(key(9), std::string(1500, 'r').data(), 1500));
    EXPECT_EQ(dataOf(db->get(key(9))).size(), 1500u);
    // 1500 bytes need two blocks, so the single free block 0 is passed over although it comes
    // first. Key 1 lies in block 1, and one block back from it is the start of block 0, which has
    // no record left to ask for.
    const auto* first = reinterpret_cast<const uint8_t*>(db->get(key(1))) - 1024;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(db->get(key(9))) - first, 2048);
    EXPECT_EQ(db->blockCount(), 6) << "no growth was needed";
}

TEST_F(RecordDatabaseTest, ReopenFindsRecordsAndFreedBlocks) {
    {
        auto db = make();
        ASSERT_TRUE(db->putData(key(1), "one", 3));
        ASSERT_TRUE(db->putData(key(2), std::string(3000, 't').data(), 3000));
        ASSERT_TRUE(db->putData(key(3), "three", 5));
        db->remove(key(2));
    }
    const std::string bytes = readFile(path);
    // Removing marks the blocks as free and leaves their data alone, unlike clear.
    EXPECT_NE(bytes.find(std::string(900, 't')), std::string::npos) << "data stays in the file";
    auto db = reopen();
    EXPECT_EQ(db->count(), 2);
    EXPECT_EQ(dataOf(db->get(key(1))), "one");
    EXPECT_EQ(dataOf(db->get(key(3))), "three");
    EXPECT_FALSE(db->contains(key(2)));
    // The three freed blocks after the first record take a three-block record.
    ASSERT_TRUE(db->putData(key(4), std::string(2008, 'f').data(), 2008));
    EXPECT_EQ(
        reinterpret_cast<uint8_t*>(db->get(key(4))) - reinterpret_cast<uint8_t*>(db->get(key(1))),
        1024);
}

TEST_F(RecordDatabaseTest, GetAtFollowsInsertionWhileCursorFollowsKeys) {
    auto db = make();
    // Neither rising nor falling, so the order of adding and the order of keys give different
    // lists.
    for (uint32_t n : {30u, 10u, 20u}) ASSERT_TRUE(db->putData(key(n), &n, 4));
    std::vector<Uuid> byIndex, byCursor;
    for (int32_t i = 0; i < db->count(); ++i) byIndex.push_back(db->getAt(i)->key);
    for (RecordHead* head : *db) byCursor.push_back(head->key);
    EXPECT_EQ(byIndex, (std::vector<Uuid>{key(30), key(10), key(20)}));
    EXPECT_EQ(byCursor, (std::vector<Uuid>{key(10), key(20), key(30)}));
    EXPECT_EQ(db->getAt(3), nullptr);
    EXPECT_EQ(db->getAt(-1), nullptr);
}

TEST_F(RecordDatabaseTest, OrderIndexIsReconciledAndKeptOnUpdate) {
    auto db = make();
    for (uint32_t n : {1u, 2u, 3u}) ASSERT_TRUE(db->putData(key(n), "v", 1));
    const std::string indexPath = dir.file("store.odr");
    ASSERT_TRUE(OrderIndex::create(indexPath));
    RefPtr<OrderIndex> index(new OrderIndex(indexPath));
    index->append(key(3));
    index->append(key(99));  // no record: reconciling drops it
    index->append(key(1));
    // Reconciling keeps the listed keys in their order, 3 then 1, and adds at the end the record
    // the index did not know, 2.
    db->attachOrderIndex(index.get(), true);
    std::vector<Uuid> order, visited;
    for (RecordHead* head : *db) order.push_back(head->key);
    EXPECT_EQ(order, (std::vector<Uuid>{key(3), key(1), key(2)}));
    db->forEachRecord([&](RecordHead* head) { visited.push_back(head->key); });
    EXPECT_EQ(visited, (std::vector<Uuid>{key(1), key(2), key(3)})) << "as added, not as arranged";

    ASSERT_TRUE(db->putData(key(3), "updated", 7));
    EXPECT_EQ(index->indexOf(key(3)), 0) << "an updated record keeps its place";
    EXPECT_EQ(dataOf(db->getAt(0)), "updated");
    ASSERT_TRUE(db->putData(key(4), "new", 3));
    EXPECT_EQ(index->indexOf(key(4)), 3);
    db->remove(key(1));
    EXPECT_EQ(index->indexOf(key(1)), -1);
    EXPECT_EQ(db->count(), 3);
}

TEST_F(RecordDatabaseTest, ClearFreesEverythingButKeepsTheSize) {
    auto db = make();
    ASSERT_TRUE(db->putData(key(1), "secret", 6));
    db->clear();
    EXPECT_TRUE(db->isEmpty());
    EXPECT_EQ(db->blockCount(), 100);
    db = nullptr;
    EXPECT_EQ(readFile(path).find("secret"), std::string::npos) << "clear zeroes the blocks";
    EXPECT_TRUE(reopen()->isEmpty());
}

TEST_F(RecordDatabaseTest, LargeRecordBeyondTheMinimumGrowth) {
    // 10240 bytes need eleven blocks, so a growth step of two is too small and the file has to
    // grow by what the record asks.
    auto db = make(1024, 2);
    const std::string big(10 * 1024, 'b');
    ASSERT_TRUE(db->putData(key(1), big.data(), int32_t(big.size())));
    EXPECT_EQ(dataOf(db->get(key(1))), big);
    db = nullptr;
    EXPECT_EQ(dataOf(reopen()->get(key(1))), big);
}

TEST_F(RecordDatabaseTest, FailedGrowthKeepsTheOldRecord) {
    auto db = make(1024, 1);
    ASSERT_TRUE(db->putData(key(1), "original", 8));
    // Let the file grow no further: the update must fail and lose nothing.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Growing a file past the limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the call returns an error, which is the failure under test.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Lowers the soft limit alone, so the process may raise it again afterwards.
    limited.rlim_cur = std::filesystem::file_size(path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string big(5000, 'n');
    // The block for 8 bytes cannot take 5000, so put must find five blocks, and the old record may
    // be given up only once they are there.
    RecordHead* head = db->put(key(1), int32_t(big.size()));
    // Both are put back before the checks, because they hold for the whole process, including what
    // the test framework writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(dataOf(db->get(key(1))), "original");
    EXPECT_EQ(db->count(), 1);
    ASSERT_TRUE(db->putData(key(2), big.data(), int32_t(big.size()))) << "still usable";
    db = nullptr;
    auto again = reopen();
    EXPECT_EQ(dataOf(again->get(key(1))), "original");
    EXPECT_EQ(dataOf(again->get(key(2))), big);
}

// Builds the header by hand, as create refuses bad block sizes and takes no block count.
std::string header(int32_t blockSize, int32_t blockCount) {
    std::string h("###VantrelDB###\0", 16);
    h.append(reinterpret_cast<const char*>(&blockSize), 4);
    h.append(reinterpret_cast<const char*>(&blockCount), 4);
    h.append("\x01\0\0\0", 4);
    h.append(16, '\0');
    return h;
}

TEST_F(RecordDatabaseTest, RefusesDamagedHeaders) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    std::string good = header(1024, 1) + std::string(1024, '\0');
    // Offsets 14 and 15 are the last visible character and the closing zero, so the comparison has
    // to cover all 16 bytes.
    for (int at : {0, 3, 14, 15}) {
        std::string bad = good;
        bad[at] ^= 0x01;
        cases.push_back({"magic byte changed", bad});
    }
    cases.push_back({"block size 40", header(40, 0)});
    cases.push_back({"negative block size", header(-1024, 0)});
    // An empty file with a block size of 4 MiB: its first put would reserve 400 MiB.
    cases.push_back({"block size 4 MiB", header(4 << 20, 0)});
    // Heads would lie at odd addresses.
    cases.push_back({"block size 1025", header(1025, 1) + std::string(1025, '\0')});
    cases.push_back({"block size 256", header(256, 1) + std::string(256, '\0')});
    cases.push_back({"negative block count", header(1024, -1)});
    cases.push_back({"shorter than its blocks", header(1024, 2) + std::string(1024, '\0')});
    cases.push_back({"shorter than its header", good.substr(0, 30)});
    cases.push_back({"empty", ""});
    for (const auto& c : cases) {
        writeFile(path, c.bytes);
        try {
            RecordDatabase db(path, 100);
            ADD_FAILURE() << c.what << " was opened";
        } catch (const FileDamaged& e) {
            EXPECT_STREQ(e.message(), "Cannot open database") << c.what;
        }
    }
    // A file that is not there is no damage: nothing to set aside.
    try {
        RecordDatabase db(dir.file("missing.vsq"), 100);
        ADD_FAILURE() << "a missing file was opened";
    } catch (const FileDamaged&) {
        // Damage and a missing file give the same message, so the exception type is what tells a
        // caller whether there is a file to set aside.
        ADD_FAILURE() << "a missing file counts as damaged";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "Cannot open database");
    }
}

// A head no writer makes: its own record is lost, the records on both sides
// are read, and its block stays out of use until it is taken back.
TEST_F(RecordDatabaseTest, ABadHeadCostsOnlyItsOwnRecord) {
    {
        auto db = make(1024, 4);
        ASSERT_TRUE(db->putData(key(1), "kept", 4));
        ASSERT_TRUE(db->putData(key(2), "damaged", 7));
        ASSERT_TRUE(db->putData(key(3), "after", 5));
    }
    const std::string good = readFile(path);
    struct Case {
        const char* what;
        int at;  // in the second head
        int32_t value;
    };
    // Offset 28 is the data size and 0 the in-use word. 4096 bytes would need five blocks from
    // block 1 on, where the file has three left.
    const Case cases[] = {{"a size past the end", 28, 1024 * 4},
                          {"a negative size", 28, -5},
                          {"an in-use word of 7", 0, 7},
                          {"an in-use word of -1", 0, -1}};
    for (const Case& c : cases) {
        std::string bytes = good;
        std::memcpy(bytes.data() + 44 + 1024 + c.at, &c.value, 4);
        writeFile(path, bytes);
        auto db = reopen();
        EXPECT_EQ(dataOf(db->get(key(1))), "kept") << c.what;
        EXPECT_FALSE(db->contains(key(2))) << c.what;
        EXPECT_EQ(dataOf(db->get(key(3))), "after") << c.what << ": the walk goes on past it";
        EXPECT_TRUE(db->isDamaged()) << c.what;
        EXPECT_EQ(db->damagedBlocks(), 1) << c.what;
    }
}

// Blocks 0 .. 3: "kept", a head whose size runs five blocks past the end,
// "after", one free block.
void writeDamagedFile(RecordDatabaseTest& test) {
    {
        auto db = test.make(1024, 4);
        ASSERT_TRUE(db->putData(key(1), "kept", 4));
        ASSERT_TRUE(db->putData(key(2), "damaged", 7));
        ASSERT_TRUE(db->putData(key(3), "after", 5));
    }
    std::string bytes = readFile(test.path);
    const int32_t badSize = 4096;
    // A head at block 1 with 4096 bytes claims blocks 1 to 5. In this file of four blocks that is
    // impossible, but it would fit once the file has six.
    std::memcpy(bytes.data() + 44 + 1024 + 28, &badSize, 4);
    writeFile(test.path, bytes);
}

TEST_F(RecordDatabaseTest, WritesAfterADamagedHeadSurviveTheGrowthAndAReopen) {
    writeDamagedFile(*this);
    const std::string before = readFile(path);
    std::map<Uuid, std::string> written;
    {
        auto db = reopen(4);
        EXPECT_TRUE(db->isDamaged());
        EXPECT_EQ(dataOf(db->get(key(1))), "kept");
        EXPECT_EQ(dataOf(db->get(key(3))), "after");
        db = nullptr;
        EXPECT_EQ(readFile(path), before) << "opening and reading change nothing";
        db = reopen(4);
        // Enough records that the file must grow past the bad head's run.
        for (uint32_t n = 10; n < 20; ++n) {
            const std::string value = "new " + std::to_string(n);
            ASSERT_TRUE(db->putData(key(n), value.data(), int32_t(value.size())));
            written[key(n)] = value;
        }
        EXPECT_FALSE(db->isDamaged());
        EXPECT_EQ(db->keptAside(), path + ".damaged");
        // With six blocks the bad size no longer runs past the end, so a check against the file's
        // length would accept it. The head must have been overwritten or freed by now, which the
        // reopen below shows.
        EXPECT_GE(db->blockCount(), 6) << "the bad head's run fits the grown file";
    }
    // The copy holds the bytes from before the first put, so it has to be made before any block
    // changes.
    EXPECT_EQ(readFile(path + ".damaged"), before)
        << "the file was kept as it was before its damaged block was taken back";
    auto db = reopen(4);
    EXPECT_FALSE(db->isDamaged());
    EXPECT_EQ(db->count(), 2 + int32_t(written.size()));
    EXPECT_EQ(dataOf(db->get(key(1))), "kept");
    EXPECT_EQ(dataOf(db->get(key(3))), "after");
    EXPECT_FALSE(db->contains(key(2))) << "the bad head does not come back";
    for (const auto& [k, value] : written) EXPECT_EQ(dataOf(db->get(k)), value);
}

// Ten records of one block each, as a library of ten photos holds them.
std::map<Uuid, std::string> writeTenRecords(const std::string& path, int32_t growth) {
    EXPECT_TRUE(RecordDatabase::create(path, 1024, 2));
    RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(path, growth));
    std::map<Uuid, std::string> values;
    for (uint32_t n = 0; n < 10; ++n) {
        RefPtr<PropertyRecord> record(new PropertyRecord);
        // put takes no separate key: the record is found later under this id.
        record->set("id", PropertyValue::fromUuid(key(n)), false);
        // Stored text takes two bytes a character: 407 characters and the end mark are 816 bytes,
        // which leaves room for the id within the 984 bytes of one block. A longer name would
        // spread records over two blocks and shift the block numbers the tests below expect.
        const std::string value = "photo " + std::to_string(n) + std::string(400, char('a' + n));
        record->set("name", PropertyValue::fromString(value), false);
        EXPECT_TRUE(db->put(*record));
        values[key(n)] = value;
    }
    return values;
}

// Reading through the property layer makes each record decode as well as be found. The map loses
// the file's order, so order needs its own check.
std::map<Uuid, std::string> namesIn(const std::string& path) {
    RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(path, 100));
    std::map<Uuid, std::string> names;
    for (int32_t i = 0; i < db->count(); ++i) {
        RefPtr<PropertyRecord> record = db->getAt(i);
        names[record->get("id").toUuid()] = record->get("name").toString();
    }
    return names;
}

// 4 KiB of noise at offset 3000 lies over blocks 2 to 6: the record of
// block 2 ends before it, and the walk finds the records past it.
TEST_F(RecordDatabaseTest, NoiseInTheMiddleCostsOnlyTheRecordsItTouches) {
    const std::map<Uuid, std::string> values = writeTenRecords(path, 100);
    std::string bytes = readFile(path);
    // The standard fixes the sequence of this generator for a seed, so the same noise is written
    // on each run and platform.
    std::mt19937 noise(53);
    // The noise ends at offset 7096. Heads 3 to 6 start at 3116, 4140, 5164 and 6188 and are lost;
    // head 7 starts at 7212 and stays whole.
    for (int i = 3000; i < 3000 + 4096; ++i) bytes[size_t(i)] = char(noise());
    writeFile(path, bytes);
    {
        RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(path, 100));
        EXPECT_TRUE(db->isDamaged());
        EXPECT_EQ(db->damagedBlocks(), 4) << "blocks 3 to 6";
        EXPECT_EQ(db->count(), 6);
        for (uint32_t n : {0u, 1u, 2u, 7u, 8u, 9u}) {
            RefPtr<PropertyRecord> record = db->get(key(n));
            ASSERT_TRUE(record) << n;
            EXPECT_EQ(record->get("name").toString(), values.at(key(n))) << n;
        }
        // Takes the damaged blocks back without a put, which would do so on its own.
        ASSERT_TRUE(db->reclaimDamage());
        EXPECT_FALSE(db->isDamaged());
    }
    EXPECT_EQ(readFile(path + ".damaged"), bytes);
    RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(path, 100));
    EXPECT_FALSE(db->isDamaged()) << "the damage was taken back once";
    EXPECT_EQ(db->count(), 6);
}

// A file whose header no longer fits its blocks: what the blocks still hold
// is read into a new file, in its order.
TEST_F(RecordDatabaseTest, SalvageReadsTheRecordsBehindADamagedHeader) {
    // Ten blocks in all: cutting the file cuts records too.
    const std::map<Uuid, std::string> values = writeTenRecords(path, 10);
    const std::string good = readFile(path);
    ASSERT_EQ(good.size(), 44u + 10 * 1024);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<uint32_t> kept;
    };
    // Hides the header() function above. Its bytes hold neither the magic nor a usable block size,
    // so salvage has to work with the 1024 it is given.
    const std::string header(44, '\xEE');
    const Case cases[] = {
        {"a header overwritten", header + good.substr(44), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // (44 + 10240) / 2 bytes hold four whole blocks.
        {"cut to half", good.substr(0, good.size() / 2), {0, 1, 2, 3}},
        {"emptied", "", {}},
        // The header, block 0 and the head of block 1.
        {"the first 2 KiB overwritten",
         std::string(2048, '\x5A') + good.substr(2048),
         {2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        writeFile(path, c.bytes);
        EXPECT_THROW(RecordDatabase(path, 100), FileDamaged) << c.what;
        const std::string repaired = dir.file("repaired.vsq");
        // Clears the result of the case before, so what is counted and read can come from this
        // salvage alone.
        std::filesystem::remove(repaired);
        EXPECT_EQ(RecordDatabase::salvage(path, repaired, 1024, 2,
                                          &PropertyRecordDatabase::isWholeRecord),
                  int32_t(c.kept.size()))
            << c.what;
        std::map<Uuid, std::string> expected;
        for (uint32_t n : c.kept) expected[key(n)] = values.at(key(n));
        EXPECT_EQ(namesIn(repaired), expected) << c.what;
        // Opened below the property layer to compare positions, which the map above cannot show.
        RefPtr<RecordDatabase> db(new RecordDatabase(repaired, 100));
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(db->getAt(int32_t(i))->key, key(c.kept[i])) << c.what << ": in file order";
        EXPECT_EQ(readFile(path), c.bytes) << c.what << ": the damaged file is only read";
    }
}

TEST_F(RecordDatabaseTest, OnlyChangesMarkTheFileForWritingOut) {
    {
        auto db = make();
        ASSERT_TRUE(db->putData(key(1), "one", 3));
        ASSERT_TRUE(db->putData(key(2), "two", 3));
    }
    struct Case {
        const char* what;
        void (*act)(RecordDatabase&);
        bool modified;
    };
    const Case cases[] = {
        {"opening", [](RecordDatabase&) {}, false},
        {"reading",
         [](RecordDatabase& db) {
             // get hands out a head that could be written through, but does not mark the file. A
             // caller that changes data in place has to call markModified itself.
             db.get(key(1));
             db.getAt(1);
             db.contains(key(3));
             for (auto it = db.begin(); it != db.end(); ++it) *it;
         },
         false},
        {"a refused put", [](RecordDatabase& db) { db.put(key(3), -1); }, false},
        {"removing a missing key", [](RecordDatabase& db) { db.remove(key(9)); }, false},
        {"a put", [](RecordDatabase& db) { db.putData(key(3), "three", 5); }, true},
        {"a replacement", [](RecordDatabase& db) { db.putData(key(1), "uno", 3); }, true},
        {"a removal", [](RecordDatabase& db) { db.remove(key(2)); }, true},
        {"clearing", [](RecordDatabase& db) { db.clear(); }, true},
        {"a change in place", [](RecordDatabase& db) { db.markModified(); }, true},
    };
    const std::string original = readFile(path);
    for (const Case& c : cases) {
        writeFile(path, original);
        auto db = reopen();
        c.act(*db);
        EXPECT_EQ(db->isModified(), c.modified) << c.what;
        // flush succeeds with nothing to write as well, and afterwards the mark is off.
        EXPECT_TRUE(db->flush()) << c.what;
        EXPECT_FALSE(db->isModified()) << c.what << ", once written out";
    }
}

TEST_F(RecordDatabaseTest, AKeyFoundTwiceKeepsEveryRecordReachable) {
    {
        auto db = make();
        ASSERT_TRUE(db->putData(key(1), "older", 5));
        ASSERT_TRUE(db->putData(key(2), "two", 3));
        ASSERT_TRUE(db->putData(key(3), "newer", 5));
    }
    std::string bytes = readFile(path);
    // Gives the record "newer" the key of "older", so two heads in use carry one key.
    std::memcpy(bytes.data() + 44 + 2 * 1024 + 12, key(1).data(), 16);  // the third head
    writeFile(path, bytes);
    {
        auto db = reopen();
        ASSERT_EQ(db->count(), 2);
        EXPECT_EQ(dataOf(db->get(key(1))), "newer") << "the later head is the record";
        // The earlier head has no position, so "two" moves up to 0.
        EXPECT_EQ(dataOf(db->getAt(0)), "two");
        EXPECT_EQ(dataOf(db->getAt(1)), "newer");
        // This must free both heads. If the earlier one stayed in use, the next open would find it
        // as the one record of its key and "older" would return.
        db->remove(key(1));
    }
    auto db = reopen();
    EXPECT_FALSE(db->contains(key(1))) << "the earlier head does not come back";
    EXPECT_EQ(db->count(), 1);
    EXPECT_EQ(dataOf(db->getAt(0)), "two");
}

TEST_F(RecordDatabaseTest, OfThreeHeadsWithOneKeyTheLastIsTheRecord) {
    {
        auto db = make();
        const char* values[] = {"first", "other", "midst", "third", "final"};
        for (uint32_t n = 0; n < 5; ++n) ASSERT_TRUE(db->putData(key(n), values[n], 5));
    }
    // Heads 2 and 3 take the first head's key.
    std::string bytes = readFile(path);
    // Heads 0, 2 and 3 now share a key. Five heads give three records, and head 3, the last of the
    // sharing ones, supplies the data.
    for (int head : {2, 3}) std::memcpy(bytes.data() + 44 + head * 1024 + 12, key(0).data(), 16);
    writeFile(path, bytes);
    {
        auto db = reopen();
        ASSERT_EQ(db->count(), 3);
        EXPECT_EQ(dataOf(db->get(key(0))), "third");
        EXPECT_FALSE(db->contains(key(2)));
        EXPECT_FALSE(db->contains(key(3)));
        const std::vector<std::string> positions = {dataOf(db->getAt(0)), dataOf(db->getAt(1)),
                                                    dataOf(db->getAt(2))};
        EXPECT_EQ(positions, (std::vector<std::string>{"other", "third", "final"}));
        // The first change frees both earlier heads: the next two records
        // take their blocks, first fit.
        ASSERT_TRUE(db->putData(key(7), "seven", 5));
        ASSERT_TRUE(db->putData(key(8), "eight", 5));
    }
    auto db = reopen();
    std::vector<std::string> positions;
    for (int32_t i = 0; i < db->count(); ++i) positions.push_back(dataOf(db->getAt(i)));
    // Key 7 went into block 0 and key 8 into block 2. A reopen numbers by place in the file, so
    // "seven" comes first although it was added late.
    EXPECT_EQ(positions, (std::vector<std::string>{"seven", "other", "eight", "third", "final"}));
    EXPECT_EQ(dataOf(db->get(key(0))), "third");
}

// After a reopen, positions follow the records' places in the file; later
// puts and removes go on from there.
TEST_F(RecordDatabaseTest, PositionsAfterAReopenFollowTheFile) {
    {
        auto db = make();
        // Records of one, two and three blocks, so that places and keys differ
        // in order, with gaps left by removes.
        for (uint32_t n = 0; n < 77; ++n) {
            const std::string value(size_t(n % 3) * 1024 + 10, char('a' + n % 26));
            ASSERT_TRUE(db->putData(key(n), value.data(), int32_t(value.size())));
        }
        // Removes 11 of the 77, of all three lengths, so 66 records remain.
        for (uint32_t n = 5; n < 77; n += 7) db->remove(key(n));
    }
    auto db = reopen();
    std::vector<std::pair<uintptr_t, Uuid>> byPlace;
    // The cursor runs in key order. Heads lie in memory in the order of the file, so sorting by
    // address gives the order of places.
    for (RecordHead* head : *db) byPlace.emplace_back(reinterpret_cast<uintptr_t>(head), head->key);
    std::sort(byPlace.begin(), byPlace.end());
    std::vector<Uuid> order;
    for (const auto& entry : byPlace) order.push_back(entry.second);
    ASSERT_EQ(db->count(), int32_t(order.size()));
    std::mt19937 random(3);
    for (int step = 0; step < 120; ++step) {
        // Half of the 120 steps remove a record for good, which leaves 6 of 66, so the size here
        // is not zero.
        const size_t at = random() % order.size();
        const Uuid k = order[at];
        order.erase(order.begin() + long(at));
        if (step % 2 == 0) {
            db->remove(k);
        } else {
            ASSERT_TRUE(db->putData(k, "moved", 5));
            // A replaced record goes to the last position, even where its new block lies earlier
            // in the file.
            order.push_back(k);
        }
        ASSERT_EQ(db->count(), int32_t(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(db->getAt(int32_t(i))->key, order[i])
                << "step " << step << ", position " << i;
    }
}

TEST_F(RecordDatabaseTest, ReplacesAndRemovesKeepTheInsertionOrder) {
    auto db = make();
    std::vector<uint32_t> order;
    for (uint32_t n = 0; n < 300; ++n) {
        ASSERT_TRUE(db->putData(key(n), &n, 4));
        order.push_back(n);
    }
    // Replacing moves a record to the end; removing closes the gap.
    std::mt19937 random(7);
    // 134 of the 400 steps remove a record, which leaves 166, so the list cannot run empty.
    for (int step = 0; step < 400; ++step) {
        const size_t at = random() % order.size();
        const uint32_t n = order[at];
        order.erase(order.begin() + long(at));
        if (step % 3 == 0) {
            db->remove(key(n));
        } else {
            ASSERT_TRUE(db->putData(key(n), &n, 4));
            order.push_back(n);
        }
    }
    ASSERT_EQ(db->count(), int32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_EQ(db->getAt(int32_t(i))->key, key(order[i])) << "position " << i;
    EXPECT_EQ(db->getAt(db->count()), nullptr);
    std::vector<Uuid> visited, expected;
    db->forEachRecord([&](RecordHead* head) { visited.push_back(head->key); });
    for (uint32_t n : order) expected.push_back(key(n));
    EXPECT_EQ(visited, expected);
}

// In a death test's child: the folder read-only, the file of two records
// opened there.
void readTwoRecordsReadOnly(const std::string& folder, const std::string& path) {
    test::ChildChecks c;
    // The private mounts have to come first, so that the read-only remount stays within this
    // child.
    c.require(test::enterPrivateMounts());
    c.require(test::remountReadOnly(folder));
    try {
        RefPtr<RecordDatabase> db(new RecordDatabase(path, 100));
        c.check(db->isReadOnly(), "read-only");
        c.check(db->count() == 2 && dataOf(db->get(key(2))) == "two", "records read");
        c.check(dataOf(db->getAt(0)) == "one", "positions");
        // put reports a refusal by a null result, as it does when the file cannot grow; remove and
        // clear throw.
        c.check(db->put(key(3), 3) == nullptr, "put refused");
        using Change = void (*)(RecordDatabase&);
        const Change changes[] = {[](RecordDatabase& d) { d.remove(key(1)); },
                                  [](RecordDatabase& d) { d.clear(); }};
        for (Change change : changes) {
            try {
                change(*db);
                c.check(false, "a change throws");
            } catch (const Exception& e) {
                c.check(std::string(e.message()) == "Cannot write to database", e.message());
            }
        }
        c.check(db->count() == 2 && dataOf(db->get(key(1))) == "one", "nothing changed");
        // On a read-only file the mark must stay off, or a later flush would have something to
        // write.
        db->markModified();
        c.check(!db->isModified(), "nothing to write out");
    } catch (const Exception& e) {
        c.check(false, e.message());
    }
    c.finish();
}

TEST_F(RecordDatabaseTest, OpensForReadingOnlyOnAReadOnlyFileSystem) {
    const std::string why = test::privateMountsUnavailable();
    if (!why.empty()) GTEST_SKIP() << "no private mounts for a read-only file system: " << why;
    {
        auto db = make();
        ASSERT_TRUE(db->putData(key(1), "one", 3));
        ASSERT_TRUE(db->putData(key(2), "two", 3));
    }
    const std::string before = readFile(path);
    EXPECT_EXIT(readTwoRecordsReadOnly(dir.path(), path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(path), before);
}

// A copy of a record file with holes where its free blocks were.
void writeSparseCopy(const std::string& from, const std::string& to) {
    const std::string bytes = readFile(from);
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t at = 0; fd >= 0 && at < bytes.size(); at += 4096) {
        const size_t n = std::min<size_t>(4096, bytes.size() - at);
        // A stretch of zeros is skipped and leaves a hole. Holes read as zeros, so the copy has
        // the same bytes but takes less disk space.
        if (bytes.compare(at, n, std::string(n, '\0')) != 0)
            (void)!::pwrite(fd, bytes.data() + at, n, off_t(at));
    }
    // Sets the full length, since zeros at the end were skipped and the last write may stop short
    // of it. Results are dropped here because the caller compares both files.
    if (fd >= 0) (void)!::ftruncate(fd, off_t(bytes.size()));
    ::close(fd);
}

// In a death test's child: a sparse copy of `path` on a small disk that is
// then filled up, opened, and opened again with room made.
void openSparseCopyOnAFullDisk(const std::string& disk, const std::string& path) {
    test::ChildChecks c;
    c.require(test::enterPrivateMounts());
    c.require(test::mountSmallDisk(disk, 1 << 20));
    const std::string copy = disk + "/store.vsq";
    writeSparseCopy(path, copy);
    c.check(readFile(copy) == readFile(path), "the copy holds the same bytes");
    const int fd = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string chunk(4096, 'f');
    while (fd >= 0 && ::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    ::close(fd);
    try {
        // The length is right but the holes have no space behind them. Opening must try to reserve
        // it and fail here, before a put could write into a hole.
        RecordDatabase db(copy, 400);
        c.check(false, "a file whose blocks cannot be reserved is refused");
    } catch (const Exception& e) {
        c.check(std::string(e.message()) == "Cannot open database", e.message());
    }
    // With room again it opens, and a put into its holes lands on the disk.
    c.check(::unlink((disk + "/filler").c_str()) == 0, "room made");
    try {
        RefPtr<RecordDatabase> db(new RecordDatabase(copy, 400));
        c.check(dataOf(db->get(key(1))) == "one", "the record reads");
        // 20000 bytes take 20 of the 399 free blocks, so the put needs no growth and goes into
        // former holes.
        const std::string big(20000, 'b');
        c.check(db->putData(key(2), big.data(), int32_t(big.size())), "a put into the holes");
        c.check(dataOf(db->get(key(2))) == big, "the put reads back");
    } catch (const Exception& e) {
        c.check(false, e.message());
    }
    c.finish();
}

TEST_F(RecordDatabaseTest, ASparseCopyOnAFullDiskIsRefusedWithoutACrash) {
    const std::string why = test::privateMountsUnavailable();
    if (!why.empty()) GTEST_SKIP() << "no private mounts for a full disk: " << why;
    {
        // One record in 400 blocks leaves nearly the whole file zero, about 400 KiB that the copy
        // can leave as holes.
        auto db = make(1024, 400);
        ASSERT_TRUE(db->putData(key(1), "one", 3));
    }
    const std::string disk = dir.file("disk");
    std::filesystem::create_directory(disk);
    EXPECT_EXIT(openSparseCopyOnAFullDisk(disk, path), ::testing::ExitedWithCode(0), "");
}

// The scan on open reads the file in stretches; records of one to several
// blocks, some freed between them, run across many stretch ends here.
TEST_F(RecordDatabaseTest, OpeningHandsOverEveryRecordsFirstBlockInFileOrder) {
    std::map<Uuid, std::string> model;
    {
        auto db = make(1024, 7);
        std::mt19937 random(57);
        for (uint32_t n = 0; n < 400; ++n) {
            std::string value(random() % 3600, char('a' + n % 26));
            // A different first letter makes data handed over from a wrong start fail the
            // comparison.
            if (!value.empty()) value[0] = char('A' + n % 26);
            ASSERT_TRUE(db->putData(key(n), value.data(), int32_t(value.size())));
            model[key(n)] = value;
            // At n = 3 key 1 goes, at n = 8 key 6, and so on: 80 of 400. Key 0 is not among them.
            if (n % 5 == 3) {
                db->remove(key(n - 2));
                model.erase(key(n - 2));
            }
        }
        // A second record of one key replaces the first.
        ASSERT_TRUE(db->putData(key(0), "replaced", 8));
        model[key(0)] = "replaced";
        ASSERT_GT(db->blockCount(), 200) << "longer than one stretch";
    }
    struct Opened {
        Uuid key;
        std::string data;
        int32_t size;
    };
    std::vector<Opened> opened;
    RefPtr<RecordDatabase> db(
        new RecordDatabase(path, 7, nullptr, [&](const Uuid& k, const uint8_t* data, int32_t size) {
            // Data past the first block is not handed over, so at most 1024 less the head is read
            // here; size still tells the whole length.
            const int32_t first = std::min(size, 1024 - RecordDatabase::kHeadSize);
            opened.push_back(
                {k, std::string(reinterpret_cast<const char*>(data), size_t(first)), size});
        }));
    ASSERT_EQ(opened.size(), model.size());
    ASSERT_EQ(db->count(), int32_t(model.size()));
    for (size_t i = 0; i < opened.size(); ++i) {
        const std::string& value = model[opened[i].key];
        EXPECT_EQ(opened[i].size, int32_t(value.size()));
        EXPECT_EQ(opened[i].data, value.substr(0, opened[i].data.size()));
        EXPECT_EQ(db->getAt(int32_t(i))->key, opened[i].key) << "in the order of the file";
    }
}

TEST_F(RecordDatabaseTest, AgreesWithAModelAcrossReopens) {
    auto db = make(1024, 3);
    std::map<Uuid, std::string> model;
    std::mt19937 random(12345);
    for (int round = 0; round < 8; ++round) {
        for (int step = 0; step < 300; ++step) {
            // Sixty keys for 300 steps make puts hit existing records often, so replacing is
            // covered as well as adding.
            const Uuid k = key(random() % 60);
            const int action = random() % 10;
            if (action < 6) {
                std::string value(random() % 3600, char('a' + random() % 26));
                ASSERT_TRUE(db->putData(k, value.data(), int32_t(value.size())));
                model[k] = value;
            } else if (action < 9) {
                // Removing an absent key changes nothing on either side, so no check is needed
                // first.
                db->remove(k);
                model.erase(k);
            } else if (random() % 20 == 0) {
                // One step in ten draws a 9 and one in twenty of those comes here, so about one
                // step in 200 clears; more would keep the file nearly empty.
                db->clear();
                model.clear();
            }
        }
        // Closes the file first. Assigning the reopened one directly would open it a second time
        // while the old one is still in use.
        db = nullptr;
        db = reopen(3);
        ASSERT_EQ(db->count(), int32_t(model.size())) << "round " << round;
        for (const auto& [k, value] : model)
            ASSERT_EQ(dataOf(db->get(k)), value) << "round " << round;
        std::vector<Uuid> walked;
        for (RecordHead* head : *db) walked.push_back(head->key);
        std::vector<Uuid> expected;
        // The map iterates by the order of Uuid, so the cursor has to agree with that comparison.
        for (const auto& entry : model) expected.push_back(entry.first);
        ASSERT_EQ(walked, expected);
    }
}

}  // namespace
}  // namespace lh
