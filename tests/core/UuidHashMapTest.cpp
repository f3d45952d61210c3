#include "core/UuidHashMap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace lh {
namespace {

// Keys that differ in one byte only, at every place, and random ones.
std::vector<Uuid> keyPool() {
    std::vector<Uuid> keys;
    for (int place = 0; place < 16; ++place) {
        for (int value = 0; value < 12; ++value) {
            uint8_t bytes[16] = {};
            bytes[place] = uint8_t(value * 21 + 1);
            keys.push_back(Uuid::fromBytes(bytes));
        }
    }
    keys.push_back(Uuid());
    for (int i = 0; i < 120; ++i) keys.push_back(Uuid::create());
    return keys;
}

// Every answer matches a node-based map's through a long run of sets,
// replacements and erases, at sizes where the array grows, wraps around its
// end and has long runs of neighbours to shift back.
TEST(UuidHashMap, AnswersAsAStandardMapDoes) {
    const std::vector<Uuid> pool = keyPool();
    for (const size_t reserved : {size_t(0), size_t(300)}) {
        UuidHashMap<int> map;
        std::unordered_map<Uuid, int> expected;
        map.reserve(reserved);
        std::mt19937 random(7);
        for (int step = 0; step < 20000; ++step) {
            const Uuid& key = pool[random() % pool.size()];
            // More sets than erases early on, then more erases, so the map
            // grows full and shrinks again.
            const bool erasing = random() % 100 < (step < 10000 ? 30u : 70u);
            if (erasing) {
                EXPECT_EQ(map.erase(key), expected.erase(key) == 1) << step;
            } else {
                const int value = int(random() % 1000);
                EXPECT_EQ(map.set(key, value), expected.count(key) == 0) << step;
                expected[key] = value;
            }
            ASSERT_EQ(map.size(), expected.size()) << step;
            if (step % 97 == 0) {
                for (const Uuid& probe : pool) {
                    const int* found = map.find(probe);
                    auto it = expected.find(probe);
                    ASSERT_EQ(found != nullptr, it != expected.end()) << step;
                    if (found) {
                        EXPECT_EQ(*found, it->second) << step;
                    }
                    EXPECT_EQ(map.contains(probe), found != nullptr);
                }
            }
        }
        map.clear();
        EXPECT_TRUE(map.empty());
        for (const Uuid& probe : pool) EXPECT_FALSE(map.contains(probe));
        EXPECT_TRUE(map.set(pool[3], 5));
        EXPECT_EQ(*map.find(pool[3]), 5);
    }
}

TEST(UuidHashMap, ValuesMoveWithTheirKeysAsTheArrayGrows) {
    UuidHashMap<std::string> map;
    std::vector<Uuid> keys;
    for (int i = 0; i < 5000; ++i) {
        keys.push_back(Uuid::create());
        map.set(keys.back(), "photo " + std::to_string(i));
    }
    for (int i = 0; i < 5000; i += 2) EXPECT_TRUE(map.erase(keys[size_t(i)]));
    EXPECT_FALSE(map.erase(keys[0]));
    ASSERT_EQ(map.size(), 2500u);
    for (int i = 1; i < 5000; i += 2) {
        const std::string* value = map.find(keys[size_t(i)]);
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, "photo " + std::to_string(i));
    }
    const UuidHashMap<std::string>& constant = map;
    EXPECT_EQ(constant.find(keys[0]), nullptr);
}

}  // namespace
}  // namespace lh
