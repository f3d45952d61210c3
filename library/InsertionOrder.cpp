#include "library/InsertionOrder.h"

namespace lh {

void InsertionOrder::append(int64_t offset) {
    const size_t place = places_.size();
    places_.push_back(offset);
    placeOf_[offset] = place;
    // The new node covers the places (i - lowbit(i), i], of which only the
    // new one is not counted yet; the others are summed from their nodes.
    const size_t i = place + 1;
    int32_t covered = 1;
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
    placeOf_.reserve(offsets.size());
    for (size_t place = 0; place < offsets.size(); ++place) placeOf_.emplace(offsets[place], place);
    // Every place counts one; each node then passes its sum on to its parent.
    tree_.assign(offsets.size(), 1);
    for (size_t i = 1; i <= tree_.size(); ++i) {
        const size_t parent = i + (i & (~i + 1));
        if (parent <= tree_.size()) tree_[parent - 1] += tree_[i - 1];
    }
    size_ = static_cast<int32_t>(offsets.size());
}

bool InsertionOrder::erase(int64_t offset) {
    auto it = placeOf_.find(offset);
    if (it == placeOf_.end()) return false;
    const size_t place = it->second;
    placeOf_.erase(it);
    places_[place] = -1;
    add(place, -1);
    --size_;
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
    placeOf_.clear();
    size_ = 0;
}

void InsertionOrder::compact() {
    std::vector<int64_t> kept;
    kept.reserve(size_t(size_));
    for (int64_t offset : places_)
        if (offset >= 0) kept.push_back(offset);
    assign(kept);
}

}  // namespace lh
