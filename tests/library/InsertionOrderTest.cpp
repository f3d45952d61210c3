#include "library/InsertionOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace lh {

// Against a plain vector: every position, every erase's answer and the walk
// agree through appends, erases (squeezing out gaps on the way), offsets
// taken again after they were erased, and assigns of ascending, partly
// ascending and unordered sequences.
TEST(InsertionOrder, AnswersAsAPlainSequenceDoes) {
    std::mt19937 random(11);
    const std::vector<std::vector<int64_t>> starts = {
        {}, {0, 1024, 2048, 5120, 9216}, {0, 3072, 6144, 1024, 2048}, {7168, 1024, 4096, 0}};
    for (const std::vector<int64_t>& start : starts) {
        InsertionOrder order;
        order.assign(start);
        std::vector<int64_t> expected = start;
        int64_t next = 16384;
        std::vector<int64_t> erased;
        for (int step = 0; step < 3000; ++step) {
            const unsigned pick = random() % 10;
            if (pick < 4 && !expected.empty()) {
                const size_t at = random() % expected.size();
                const int64_t offset = expected[at];
                EXPECT_TRUE(order.erase(offset)) << step;
                expected.erase(expected.begin() + int64_t(at));
                erased.push_back(offset);
            } else if (pick < 6 && !erased.empty()) {
                // An offset erased earlier comes back at the end.
                const size_t at = random() % erased.size();
                const int64_t offset = erased[at];
                erased.erase(erased.begin() + int64_t(at));
                order.append(offset);
                expected.push_back(offset);
            } else if (pick < 7 && !erased.empty()) {
                EXPECT_FALSE(order.erase(erased[random() % erased.size()])) << step;
            } else {
                order.append(next);
                expected.push_back(next);
                next += 1024;
            }
            ASSERT_EQ(order.size(), int32_t(expected.size())) << step;
            if (step % 50 == 0) {
                for (size_t i = 0; i < expected.size(); ++i)
                    ASSERT_EQ(order.at(int32_t(i)), expected[i]) << step << " at " << i;
                std::vector<int64_t> walked;
                order.forEach([&](int64_t offset) { walked.push_back(offset); });
                ASSERT_EQ(walked, expected) << step;
            }
        }
        EXPECT_EQ(order.at(order.size()), -1);
        EXPECT_EQ(order.at(-1), -1);
        EXPECT_FALSE(order.erase(next + 1024));
    }
}

}  // namespace lh
