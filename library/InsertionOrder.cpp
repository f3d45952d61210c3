/*
 * Stores offsets in a list of places with a Fenwick tree beside it, whose nodes count the places
 * in use. An append adds a place and a node, an erase marks the place and takes one off its nodes,
 * and a lookup by position walks down the tree. Compaction feeds the remaining offsets back
 * through assign, so a place number holds only until the next erase.
 */
#include "library/InsertionOrder.h"

#include <algorithm>

namespace lh {

void InsertionOrder::append(int64_t offset) {
    const size_t place = places_.size();
    places_.push_back(offset);
    placeOf_[offset] = place;
    // The new node covers the places (i - lowbit(i), i], of which only the
    // new one is not counted yet; the others are summed from their nodes.
    const size_t i = place + 1;
    int32_t covered = 1;
    // For i = 6 the node covers the 5th and 6th places: stop is 4, so only node 5 is added to the
    // new one.
    for (size_t j = i - 1, stop = i - (i & (~i + 1)); j > stop; j -= j & (~j + 1))
        covered += tree_[j - 1];
    tree_.push_back(covered);
    ++size_;
}

void InsertionOrder::reserve(size_t count) {
    places_.reserve(count);
    tree_.reserve(count);
    placeOf_.reserve(count);
}

void InsertionOrder::assign(const std::vector<int64_t>& offsets) {
    clear();
    places_ = offsets;
    // 10, 30, 20, 40 gives sorted_ = 2; 20 and 40 are hashed, though 40 is the largest.
    while (sorted_ < offsets.size() && (sorted_ == 0 || offsets[sorted_ - 1] < offsets[sorted_]))
        ++sorted_;
    for (size_t place = sorted_; place < offsets.size(); ++place)
        placeOf_.emplace(offsets[place], place);
    // Every place counts one; each node then passes its sum on to its parent.
    tree_.assign(offsets.size(), 1);
    // Going upwards, a node's sum is complete before it is passed on.
    for (size_t i = 1; i <= tree_.size(); ++i) {
        const size_t parent = i + (i & (~i + 1));
        if (parent <= tree_.size()) tree_[parent - 1] += tree_[i - 1];
    }
    size_ = static_cast<int32_t>(offsets.size());
}

int64_t InsertionOrder::placeOf(int64_t offset) const {
    auto it = placeOf_.find(offset);
    if (it != placeOf_.end()) return int64_t(it->second);
    const auto end = places_.begin() + int64_t(sorted_);
    // The mark is masked off so that erased places keep the ascending order; the plain comparison
    // below then fails for them and gives -1.
    const auto found =
        std::lower_bound(places_.begin(), end, offset,
                         [](int64_t place, int64_t wanted) { return (place & ~kErased) < wanted; });
    return found != end && *found == offset ? found - places_.begin() : -1;
}

bool InsertionOrder::erase(int64_t offset) {
    const int64_t found = placeOf(offset);
    if (found < 0) return false;
    const size_t place = size_t(found);
    if (place >= sorted_) placeOf_.erase(offset);
    places_[place] |= kErased;
    add(place, -1);
    --size_;
    // With 65 places, 33 entries leave the gaps alone and 32 bring on compaction.
    if (places_.size() > 64 && size_t(size_) * 2 < places_.size()) compact();
    return true;
}

void InsertionOrder::add(size_t place, int32_t delta) {
    for (size_t i = place + 1; i <= tree_.size(); i += i & (~i + 1)) tree_[i - 1] += delta;
}

int64_t InsertionOrder::at(int32_t position) const {
    if (position < 0 || position >= size_) return -1;
    // Descend the tree for the place holding the (position + 1)-th entry.
    size_t place = 0;
    int32_t rest = position + 1;
    size_t step = 1;
    while (step * 2 <= tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
        // With the middle one of three places erased, at(1) starts with rest 2, skips the first
        // two places, whose node counts 1, and lands on the third.
        if (place + step <= tree_.size() && tree_[place + step - 1] < rest) {
            place += step;
            rest -= tree_[place - 1];
        }
    }
    return places_[place];
}

void InsertionOrder::clear() {
    places_.clear();
    tree_.clear();
    sorted_ = 0;
    placeOf_.clear();
    size_ = 0;
}

void InsertionOrder::compact() {
    std::vector<int64_t> kept;
    kept.reserve(size_t(size_));
    forEach([&](int64_t offset) { kept.push_back(offset); });
    assign(kept);
}

}  // namespace lh
