/*
 * Checks how Enumerator builds next(), position() and reset() on the three operations a subclass
 * supplies. The first next() goes through moveFirst(), later ones through moveNext(), and
 * position() is -1 until an element has been reached.
 */
#include "core/Enumerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace lh {
namespace {

class VectorEnumerator : public Enumerator<int> {
public:
    explicit VectorEnumerator(std::vector<int> items) : items_(std::move(items)) {}
    bool moveFirst() override {
        ++firstCalls;
        index_ = 0;
        return !items_.empty();
    }
    bool moveNext() override {
        // Adding to index_ avoids size() - 1, which would wrap around for an empty vector.
        if (index_ + 1 >= items_.size()) return false;
        ++index_;
        return true;
    }
    // Valid only after moveFirst() or moveNext() has returned true; an empty vector has no element
    // to point at.
    int* current() override { return &items_[index_]; }

    int firstCalls = 0;

private:
    std::vector<int> items_;
    size_t index_ = 0;
};

TEST(Enumerator, NextStartsAtTheFirstElementAndEndsWithNull) {
    VectorEnumerator e({10, 20, 30});
    EXPECT_EQ(e.position(), -1);
    std::vector<int> seen;
    while (int* item = e.next()) seen.push_back(*item);
    EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(e.position(), 2);
    EXPECT_EQ(e.next(), nullptr);
    EXPECT_EQ(e.firstCalls, 1);
}

TEST(Enumerator, EmptyCollectionGivesNullAndStaysBeforeTheStart) {
    VectorEnumerator e({});
    EXPECT_EQ(e.next(), nullptr);
    EXPECT_EQ(e.position(), -1);
    EXPECT_EQ(e.next(), nullptr);
    // Position stayed at -1, so the second next() tries moveFirst() again.
    EXPECT_EQ(e.firstCalls, 2);
}

TEST(Enumerator, ResetStartsAgainFromTheFirstElement) {
    VectorEnumerator e({1, 2});
    e.next();
    e.next();
    e.reset();
    ASSERT_NE(e.next(), nullptr);
    EXPECT_EQ(*e.current(), 1);
    EXPECT_EQ(e.position(), 0);
}

}  // namespace
}  // namespace lh
