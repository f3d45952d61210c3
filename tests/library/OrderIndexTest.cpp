/*
 * Checks an index file that keeps record keys in a chosen order: its layout on disk, its growth,
 * moves, notices to listeners, the repair of repeated keys and the refusal of damaged files. A
 * test makes its file with OrderIndex::create or writes the bytes itself, then compares the order
 * read through keys() with small numbers turned into Uuids by key(). Several tests let the index
 * go at the end of an inner block and open the path again, because the second object can know only
 * what reached the file.
 */
#include "library/OrderIndex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "library/FileDamaged.h"
#include "library/RecordDatabase.h"
#include "testsupport/Files.h"
#include "testsupport/PrivateMounts.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Makes a different key for each n. The fixed first byte keeps even key(0) apart from a nil key,
// which keyAt gives for a position past the end.
Uuid key(uint8_t n) {
    uint8_t bytes[16] = {};
    bytes[15] = n;
    bytes[0] = 0xA0;
    return Uuid::fromBytes(bytes);
}

// Reads the order through keyAt, position by position, so comparing it also checks that count and
// the positions agree.
std::vector<Uuid> keys(const OrderIndex& index) {
    std::vector<Uuid> out;
    for (int32_t i = 0; i < index.count(); ++i) out.push_back(index.keyAt(i));
    return out;
}

struct OrderIndexTest : ::testing::Test {
    // Must stay declared before path: members are initialised in this order, and path is made from
    // the folder. The index file itself does not exist until a test creates or writes it.
    TempDir dir;
    std::string path = dir.file("photos.odr");
};

// Pins the layout that other tests build by hand: 16 bytes of magic, 16 bytes that start with the
// key count, then slots of 16 bytes.
TEST_F(OrderIndexTest, NewFileHasHeaderAndHundredSlots) {
    ASSERT_TRUE(OrderIndex::create(path));
    EXPECT_FALSE(OrderIndex::create(path)) << "an existing file is not made again";
    const std::string bytes = readFile(path);
    // A 32-byte header and 100 slots of 16 bytes: 32 + 1600 = 1632.
    ASSERT_EQ(bytes.size(), 1632u);
    // The length is given because the magic ends in a zero byte, which a string made from the bare
    // literal would lose.
    EXPECT_EQ(bytes.substr(0, 16), std::string("##VantrelDBI###\0", 16));
    EXPECT_EQ(bytes.substr(16, 16), std::string(16, '\0'));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    EXPECT_EQ(index->count(), 0);
    EXPECT_EQ(index->capacity(), 100);
}

// The file grows in whole steps, not key by key, so count and capacity differ and slots past the
// count must not be taken for keys.
TEST_F(OrderIndexTest, GrowsByDoublingWhenFull) {
    ASSERT_TRUE(OrderIndex::create(path));
    {
        RefPtr<OrderIndex> index(new OrderIndex(path));
        // Keys 0 to 100 are 101 keys: the first 100 fill the new file and the last one forces the
        // step from 100 to 200 slots.
        for (int i = 0; i < 101; ++i) index->append(key(uint8_t(i)));
        EXPECT_EQ(index->capacity(), 200);
        EXPECT_EQ(index->keyAt(100), key(100));
        EXPECT_TRUE(index->keyAt(101).isNil()) << "keyAt(count) is nil";
    }
    // Measured once the index is released: 32 + 200 * 16 = 3232.
    EXPECT_EQ(std::filesystem::file_size(path), 3232u);
    const std::string bytes = readFile(path);
    // The lowest byte of the count, which lies straight after the 16 bytes of magic.
    EXPECT_EQ(bytes[16], char(101));
    // Slot 5 begins at 32 + 16 * 5 = 112; the key's bytes stand there unchanged.
    EXPECT_EQ(std::memcmp(bytes.data() + 32 + 16 * 5, key(5).data(), 16), 0);
}

// The target is a position in the order before the move. Taking key 1 from 1 2 3 4 to position 3
// puts it before key 4, giving 2 3 1 4, and the result is 2 because the keys after its old place
// have shifted down by one.
TEST_F(OrderIndexTest, MoveLandsBeforeTheKeyAtThePosition) {
    struct Case {
        uint8_t moved;
        // May equal the count, which means the end: key 3 moved to 4 lands at position 3.
        int32_t to;
        std::vector<uint8_t> result;
        // The position the key ends at, or -1 when the index does not hold it.
        int32_t used;
    };
    const Case cases[] = {
        {1, 3, {2, 3, 1, 4}, 2}, {4, 0, {4, 1, 2, 3}, 0},  {2, 2, {1, 2, 3, 4}, 1},
        {3, 4, {1, 2, 4, 3}, 3}, {9, 1, {1, 2, 3, 4}, -1},  // an absent key changes nothing
    };
    ASSERT_TRUE(OrderIndex::create(path));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    for (const auto& c : cases) {
        // One index serves all the cases, so each starts again from the order 1 2 3 4.
        index->clear();
        for (uint8_t k = 1; k <= 4; ++k) index->append(key(k));
        EXPECT_EQ(index->move(key(c.moved), c.to, false), c.used) << int(c.moved) << " to " << c.to;
        std::vector<Uuid> expected;
        for (uint8_t k : c.result) expected.push_back(key(k));
        EXPECT_EQ(keys(*index), expected) << int(c.moved) << " to " << c.to;
    }
}

// Fills the index with keys 1 .. n in order.
void fill(OrderIndex& index, uint8_t n) {
    // Without this the keys of the case before would still be present when they are appended.
    index.clear();
    for (uint8_t k = 1; k <= n; ++k) index.append(key(k));
}

// Uses single moves as the model for moveTogether: the same keys are moved both ways from the same
// start, and the two orders must match. Cases without a written result rest on this comparison
// alone.
TEST_F(OrderIndexTest, MoveTogetherGivesTheOrderOfMovingOneByOne) {
    struct Case {
        std::vector<uint8_t> moved;
        // Positions outside the index are allowed: -3 acts as the start and 100 as the end.
        int32_t to;
        std::vector<uint8_t> result;  // empty: only compared with the moves one by one
    };
    const Case cases[] = {
        {{2, 5, 7}, 4, {1, 3, 4, 2, 5, 7, 6, 8}},
        {{7, 2}, 0, {7, 2, 1, 3, 4, 5, 6, 8}},  // the given order, not the index's
        {{1, 2, 3}, 8, {4, 5, 6, 7, 8, 1, 2, 3}},
        {{3, 4}, 3, {1, 2, 3, 4, 5, 6, 7, 8}},        // already in place
        {{6, 9, 6, 1}, 2, {2, 6, 1, 3, 4, 5, 7, 8}},  // absent and repeated keys passed over
        {{8, 1}, 100, {2, 3, 4, 5, 6, 7, 8, 1}},      // past the end: at the end
        {{5}, -3, {5, 1, 2, 3, 4, 6, 7, 8}},
        {{1, 3, 5, 7}, 5, {}},
        {{8, 6, 4, 2}, 3, {}},
        {{2, 4, 6, 8, 1}, 7, {}},
    };
    ASSERT_TRUE(OrderIndex::create(path));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    for (const auto& c : cases) {
        std::vector<Uuid> moving;
        for (uint8_t k : c.moved) moving.push_back(key(k));
        const std::string label = ::testing::PrintToString(c.moved) + " to " + std::to_string(c.to);

        fill(*index, 8);
        int32_t target = c.to;
        for (const Uuid& k : moving) {
            const int32_t landed = index->move(k, target, false);
            // The next key goes straight behind the one just placed. For 2, 5, 7 to position 4,
            // key 2 lands at 3, so key 5 aims at 4 and key 7 at 5, giving 1 3 4 2 5 7 6 8. An
            // absent key returns -1 and leaves the target alone.
            if (landed >= 0) target = landed + 1;
        }
        const std::vector<Uuid> oneByOne = keys(*index);

        fill(*index, 8);
        const int32_t first = index->moveTogether(moving, c.to, false);
        EXPECT_EQ(keys(*index), oneByOne) << label;
        // The result is the first key's place after the whole move. With 6, 9, 6, 1 to position 2,
        // key 6 first lands at 2 but ends at 1, because key 1 then leaves the front.
        EXPECT_EQ(first, index->indexOf(moving.front())) << label << ": where the first landed";
        if (!c.result.empty()) {
            std::vector<Uuid> expected;
            for (uint8_t k : c.result) expected.push_back(key(k));
            EXPECT_EQ(keys(*index), expected) << label;
        }
        for (uint8_t k = 1; k <= 8; ++k) EXPECT_TRUE(index->contains(key(k))) << label;
    }
}

// Covers the calls that move nothing, then a real move in an index that has grown, read back from
// the file.
TEST_F(OrderIndexTest, MoveTogetherOfAbsentKeysChangesNothingAndTheOrderIsKept) {
    ASSERT_TRUE(OrderIndex::create(path));
    {
        RefPtr<OrderIndex> index(new OrderIndex(path));
        fill(*index, 150);  // past the first growth
        EXPECT_EQ(index->moveTogether({key(200), key(201)}, 3, false), -1);
        EXPECT_EQ(index->moveTogether({}, 3, false), -1);
        EXPECT_EQ(index->count(), 150);
        EXPECT_EQ(index->keyAt(3), key(4));
        // Key 150 goes to 0 and key 1 behind it, so removing key 1 leaves 150, 2, 3 and so on up
        // to 149.
        EXPECT_EQ(index->moveTogether({key(150), key(1)}, 0, false), 0);
        index->remove(key(1));
        EXPECT_FALSE(index->contains(key(1))) << "a moved key is counted once";
    }
    RefPtr<OrderIndex> again(new OrderIndex(path));
    ASSERT_EQ(again->count(), 149);
    EXPECT_EQ(again->keyAt(0), key(150));
    EXPECT_EQ(again->keyAt(1), key(2));
    // After key 150 at the front, position i holds key i + 1, so the last position, 148, holds key
    // 149.
    EXPECT_EQ(again->keyAt(148), key(149));
    EXPECT_EQ(again->duplicatesDropped(), 0);
}

struct CountingListener : CodeListener {
    int calls = 0;
    // Counts only events whose code is 0; an event with another code would leave the number
    // unchanged.
    void onEvent(Counted*, const int32_t* code) override { calls += *code == 0; }
};

// The last argument of move and moveTogether decides whether listeners hear of the change. Adding
// and removing keys stays silent.
TEST_F(OrderIndexTest, OnlyMoveNotifies) {
    ASSERT_TRUE(OrderIndex::create(path));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    CountingListener listener;
    index->listeners().add(&listener);
    index->append(key(1));
    index->append(key(2));
    index->remove(key(7));
    index->removeAt(0);
    index->insertAt(0, key(1));
    EXPECT_EQ(listener.calls, 0);
    // Each notifying move here really changes the order: this one turns 1 2 into 2 1, and the
    // silent move that follows turns it back.
    index->move(key(2), 0, true);
    EXPECT_EQ(listener.calls, 1);
    index->moveTogether({key(1)}, 0, false);
    EXPECT_EQ(listener.calls, 1);
    index->moveTogether({key(2)}, 0, true);
    EXPECT_EQ(listener.calls, 2);
    index->clear();
    EXPECT_EQ(index->capacity(), 100) << "clear keeps the file's size";
    // The listener is declared after the index and so destroyed before it; taking it off the list
    // leaves no pointer to a dead object.
    index->listeners().remove(&listener);
}

// Doubling alone would never leave a capacity of 0, so growth from a file without slots needs a
// first step of its own.
TEST_F(OrderIndexTest, HeaderOnlyFileGainsASlot) {
    writeFile(path, std::string("##VantrelDBI###\0", 16) + std::string(16, '\0'));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    EXPECT_EQ(index->capacity(), 0);
    index->append(key(1));
    EXPECT_EQ(index->count(), 1);
    EXPECT_EQ(index->keyAt(0), key(1));
}

// An index file holding the given keys in its slots.
std::string indexFile(const std::vector<uint8_t>& slots) {
    std::string bytes("##VantrelDBI###\0", 16);
    const int32_t count = int32_t(slots.size());
    // The count covers every slot given, repeats included, in the byte order of the machine. The
    // 12 zero bytes after it fill the header up to 32.
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    bytes.append(12, '\0');
    for (uint8_t k : slots) bytes.append(reinterpret_cast<const char*>(key(k).data()), 16);
    // Four free slots follow, so the count stays below the capacity.
    bytes.append(16 * 4, '\0');
    return bytes;
}

// Of 1 2 1 3 2 2 the order 1 2 3 stays and three slots are dropped.
TEST_F(OrderIndexTest, ARepeatedKeyKeepsItsFirstPlace) {
    writeFile(path, indexFile({1, 2, 1, 3, 2, 2}));
    {
        RefPtr<OrderIndex> index(new OrderIndex(path));
        EXPECT_EQ(keys(*index), (std::vector<Uuid>{key(1), key(2), key(3)}));
        EXPECT_EQ(index->duplicatesDropped(), 3);
        index->remove(key(2));
        EXPECT_FALSE(index->contains(key(2))) << "no later copy of the key is left";
        EXPECT_EQ(index->indexOf(key(2)), -1);
    }
    // Opened again after key 2 was removed: had the repair stayed in memory, the file's other
    // copies of key 2 could come back here.
    RefPtr<OrderIndex> again(new OrderIndex(path));
    EXPECT_EQ(keys(*again), (std::vector<Uuid>{key(1), key(3)})) << "the repair is in the file";
    EXPECT_EQ(again->duplicatesDropped(), 0);
}

// Records are reached by position up to the number of records. With the repeat kept, positions 0
// to 2 would give 3, 1, 3 and record 2 would never be reached.
TEST_F(OrderIndexTest, ARepeatedKeyHidesNoRecord) {
    const std::string storePath = dir.file("photos.vsq");
    ASSERT_TRUE(RecordDatabase::create(storePath, 1024, 2));
    RefPtr<RecordDatabase> db(new RecordDatabase(storePath, 100));
    for (uint8_t k : {1, 2, 3}) ASSERT_TRUE(db->putData(key(k), &k, 1));
    writeFile(path, indexFile({3, 1, 3, 2}));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    db->attachOrderIndex(index.get(), true);
    std::vector<Uuid> reached;
    for (int32_t i = 0; i < db->count(); ++i) reached.push_back(db->getAt(i)->key);
    EXPECT_EQ(reached, (std::vector<Uuid>{key(3), key(1), key(2)}));
}

// In a death test's child: the folder read-only, the index opened there.
void followIndexReadOnly(const std::string& folder, const std::string& path) {
    test::ChildChecks c;
    c.require(test::enterPrivateMounts());
    c.require(test::remountReadOnly(folder));
    try {
        RefPtr<OrderIndex> index(new OrderIndex(path));
        c.check(index->isReadOnly(), "read-only");
        // On a writable file the second key 1 would be dropped; here the file cannot be repaired,
        // so the order keeps all three entries.
        c.check(keys(*index) == std::vector<Uuid>{key(1), key(2), key(1)}, "followed as it stands");
        using Change = void (*)(OrderIndex&);
        const Change changes[] = {
            [](OrderIndex& i) { i.append(key(4)); }, [](OrderIndex& i) { i.removeAt(0); },
            [](OrderIndex& i) { i.clear(); }, [](OrderIndex& i) { i.move(key(2), 0, true); },
            [](OrderIndex& i) {
                i.moveTogether({key(2), key(1)}, 0, true);
            }};
        for (Change change : changes) {
            try {
                change(*index);
                // Reached only when the change returned without throwing.
                c.check(false, "a change throws");
            } catch (const Exception& e) {
                c.check(std::string(e.message()) == "Cannot write to database index", e.message());
            }
        }
        c.check(index->count() == 3, "nothing changed");
    } catch (const Exception& e) {
        c.check(false, e.message());
    }
    c.finish();
}

TEST_F(OrderIndexTest, OpensForReadingOnlyOnAReadOnlyFileSystem) {
    const std::string why = test::privateMountsUnavailable();
    if (!why.empty()) GTEST_SKIP() << "no private mounts for a read-only file system: " << why;
    writeFile(path, indexFile({1, 2, 1}));
    // Taken before the child runs, to show that opening the file leaves even its repeated key in
    // place.
    const std::string before = readFile(path);
    // The checks run in a child process, whose exit code 0 says that all of them held.
    EXPECT_EXIT(followIndexReadOnly(dir.path(), path), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(path), before);
}

TEST_F(OrderIndexTest, RefusesDamagedFiles) {
    ASSERT_TRUE(OrderIndex::create(path));
    const std::string good = readFile(path);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    for (int at : {0, 7, 14, 15}) {
        std::string bad = good;
        // Flips one bit. Position 7 is a letter, so only its case changes, and 15 is the closing
        // zero byte: the whole magic is compared exactly.
        bad[at] ^= 0x20;
        cases.push_back({"magic byte changed", bad});
    }
    cases.push_back({"shorter than its header", good.substr(0, 20)});
    cases.push_back({"empty", ""});
    std::string negative = good;
    // The highest byte of the little-endian count at offsets 16 to 19; 0x80 sets its sign bit.
    negative[19] = char(0x80);
    cases.push_back({"negative key count", negative});
    std::string tooMany = good;
    // One key more than the 100 slots of a new file.
    tooMany[16] = char(101);
    cases.push_back({"more keys than slots", tooMany});
    for (const auto& c : cases) {
        writeFile(path, c.bytes);
        try {
            OrderIndex index(path);
            ADD_FAILURE() << c.what << " was opened";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "Cannot open database index") << c.what;
        }
    }
    EXPECT_THROW(OrderIndex(dir.file("missing.odr")), Exception);
}

// A key inserted again would stand twice in memory and once after a reopen
// (which keeps its first place): it is moved instead.
TEST_F(OrderIndexTest, InsertingAPresentKeyMovesIt) {
    struct Case {
        int32_t position;
        uint8_t key;
        std::vector<uint8_t> order;
    };
    const Case cases[] = {
        {0, 3, {3, 1, 2, 4}}, {4, 1, {2, 3, 4, 1}}, {2, 2, {1, 2, 3, 4}}, {3, 1, {2, 3, 1, 4}}};
    for (const Case& c : cases) {
        // create refuses a path that exists, so the file of the case before has to go first.
        std::filesystem::remove(path);
        ASSERT_TRUE(OrderIndex::create(path));
        std::vector<Uuid> expected;
        for (uint8_t n : c.order) expected.push_back(key(n));
        {
            RefPtr<OrderIndex> index(new OrderIndex(path));
            for (uint8_t n = 1; n <= 4; ++n) index->append(key(n));
            // The position follows the same rule as move: key 1 inserted at 3 goes before key 4,
            // giving 2 3 1 4, and key 2 inserted at 2 is already in place.
            index->insertAt(c.position, key(c.key));
            EXPECT_EQ(keys(*index), expected) << "key " << int(c.key) << " at " << c.position;
        }
        RefPtr<OrderIndex> again(new OrderIndex(path));
        EXPECT_EQ(keys(*again), expected)
            << "key " << int(c.key) << " at " << c.position << ", after a reopen";
    }
}

// An index whose header is gone still holds its keys in their slots: those
// that name photos of the collection keep their order in a new index.
TEST_F(OrderIndexTest, SalvageKeepsTheOrderOfKeysThatStillCount) {
    ASSERT_TRUE(OrderIndex::create(path));
    {
        RefPtr<OrderIndex> index(new OrderIndex(path));
        for (uint8_t n : {5, 3, 9, 1, 7, 2}) index->append(key(n));
    }
    std::string bytes = readFile(path);
    // 64 bytes are the 32 of the header and two slots of 16, so keys 5 and 3 are lost and 9, 1, 7,
    // 2 are left.
    std::memset(bytes.data(), 0x41, 64);  // the header and the first two slots
    writeFile(path, bytes);
    EXPECT_THROW(OrderIndex index(path), FileDamaged);
    const std::string repaired = dir.file("repaired.odr");
    // Key 2 is no longer in the collection; the zero slots name nothing.
    const auto inCollection = [](const Uuid& k) {
        // Keys 3 and 5 still count, but their slots were overwritten: salvage does not add keys it
        // cannot find.
        for (uint8_t n : {1, 3, 5, 7, 9})
            if (k == key(n)) return true;
        return false;
    };
    // The result is the number of keys kept: 9, 1 and 7, in the order of their slots.
    EXPECT_EQ(OrderIndex::salvage(path, repaired, inCollection), 3);
    RefPtr<OrderIndex> index(new OrderIndex(repaired));
    EXPECT_EQ(keys(*index), (std::vector<Uuid>{key(9), key(1), key(7)}));
}

}  // namespace
}  // namespace lh
