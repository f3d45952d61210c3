#include "library/OrderIndex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

Uuid key(uint8_t n) {
    uint8_t bytes[16] = {};
    bytes[15] = n;
    bytes[0] = 0xA0;
    return Uuid::fromBytes(bytes);
}

std::vector<Uuid> keys(const OrderIndex& index) {
    std::vector<Uuid> out;
    for (int32_t i = 0; i < index.count(); ++i) out.push_back(index.keyAt(i));
    return out;
}

struct OrderIndexTest : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("photos.odr");
};

TEST_F(OrderIndexTest, NewFileHasHeaderAndHundredSlots) {
    ASSERT_TRUE(OrderIndex::create(path));
    EXPECT_FALSE(OrderIndex::create(path)) << "an existing file is not made again";
    const std::string bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 1632u);
    EXPECT_EQ(bytes.substr(0, 16), std::string("##VantrelDBI###\0", 16));
    EXPECT_EQ(bytes.substr(16, 16), std::string(16, '\0'));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    EXPECT_EQ(index->count(), 0);
    EXPECT_EQ(index->capacity(), 100);
}

TEST_F(OrderIndexTest, GrowsByDoublingWhenFull) {
    ASSERT_TRUE(OrderIndex::create(path));
    {
        RefPtr<OrderIndex> index(new OrderIndex(path));
        for (int i = 0; i < 101; ++i) index->append(key(uint8_t(i)));
        EXPECT_EQ(index->capacity(), 200);
        EXPECT_EQ(index->keyAt(100), key(100));
        EXPECT_TRUE(index->keyAt(101).isNil()) << "keyAt(count) is nil";
    }
    EXPECT_EQ(std::filesystem::file_size(path), 3232u);
    const std::string bytes = readFile(path);
    EXPECT_EQ(bytes[16], char(101));
    EXPECT_EQ(std::memcmp(bytes.data() + 32 + 16 * 5, key(5).data(), 16), 0);
}

TEST_F(OrderIndexTest, MoveLandsBeforeTheKeyAtThePosition) {
    struct Case {
        uint8_t moved;
        int32_t to;
        std::vector<uint8_t> result;
        int32_t used;
    };
    const Case cases[] = {
        {1, 3, {2, 3, 1, 4}, 2}, {4, 0, {4, 1, 2, 3}, 0},  {2, 2, {1, 2, 3, 4}, 1},
        {3, 4, {1, 2, 4, 3}, 3}, {9, 1, {1, 2, 3, 4}, -1},  // an absent key changes nothing
    };
    ASSERT_TRUE(OrderIndex::create(path));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    for (const auto& c : cases) {
        index->clear();
        for (uint8_t k = 1; k <= 4; ++k) index->append(key(k));
        EXPECT_EQ(index->move(key(c.moved), c.to, false), c.used) << int(c.moved) << " to " << c.to;
        std::vector<Uuid> expected;
        for (uint8_t k : c.result) expected.push_back(key(k));
        EXPECT_EQ(keys(*index), expected) << int(c.moved) << " to " << c.to;
    }
}

struct CountingListener : CodeListener {
    int calls = 0;
    void onEvent(Counted*, const int32_t* code) override { calls += *code == 0; }
};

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
    index->move(key(2), 0, true);
    EXPECT_EQ(listener.calls, 1);
    index->clear();
    EXPECT_EQ(index->capacity(), 100) << "clear keeps the file's size";
    index->listeners().remove(&listener);
}

TEST_F(OrderIndexTest, HeaderOnlyFileGainsASlot) {
    writeFile(path, std::string("##VantrelDBI###\0", 16) + std::string(16, '\0'));
    RefPtr<OrderIndex> index(new OrderIndex(path));
    EXPECT_EQ(index->capacity(), 0);
    index->append(key(1));
    EXPECT_EQ(index->count(), 1);
    EXPECT_EQ(index->keyAt(0), key(1));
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
        bad[at] ^= 0x20;
        cases.push_back({"magic byte changed", bad});
    }
    cases.push_back({"shorter than its header", good.substr(0, 20)});
    cases.push_back({"empty", ""});
    std::string negative = good;
    negative[19] = char(0x80);
    cases.push_back({"negative key count", negative});
    std::string tooMany = good;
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

}  // namespace
}  // namespace lh
