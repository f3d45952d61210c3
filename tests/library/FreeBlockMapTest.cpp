#include "library/FreeBlockMap.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace lh {
namespace {

// The first run of `count` adjacent blocks in an ordered set of free blocks.
int64_t firstRun(const std::set<int64_t>& free, int32_t count) {
    int64_t start = -1, previous = -2;
    int32_t length = 0;
    for (int64_t block : free) {
        if (block != previous + 1) start = block, length = 0;
        previous = block;
        if (++length == count) return start;
    }
    return -1;
}

TEST(FreeBlockMap, FindsRunsAsAWalkOfTheFreeBlocksWould) {
    FreeBlockMap map;
    std::set<int64_t> model;
    std::mt19937 random(3);
    // Past several summary words (4096 blocks each) and growing on the way.
    for (int64_t size : {100, 5000, 20000}) {
        map.resize(size);
        for (int step = 0; step < 20000; ++step) {
            const int64_t block = random() % size;
            if (random() % 3 == 0) {
                map.setUsed(block);
                model.erase(block);
            } else {
                map.setFree(block);
                model.insert(block);
            }
            if (step % 97 == 0) {
                for (int32_t count : {1, 2, 3, 7, 40})
                    ASSERT_EQ(map.findRun(count), firstRun(model, count))
                        << count << " blocks of " << size << " at step " << step;
            }
        }
        // Nearly full: the few free blocks lie far apart.
        for (int64_t block = 0; block < size; ++block) map.setUsed(block);
        model.clear();
        EXPECT_EQ(map.findRun(1), -1);
        map.setFree(size - 1);
        model.insert(size - 1);
        EXPECT_EQ(map.findRun(1), size - 1);
        EXPECT_EQ(map.findRun(2), -1);
        EXPECT_EQ(map.nextFree(size - 1), size - 1);
        EXPECT_EQ(map.nextFree(size), -1);
    }
    EXPECT_FALSE(map.isFree(-1));
    EXPECT_FALSE(map.isFree(map.size()));
}

}  // namespace
}  // namespace lh
