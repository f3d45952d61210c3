#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lh {

// A sequence of distinct record offsets in the order they were added, with
// logarithmic append, erase by value and lookup by position, so that replacing
// or removing one record of a large file costs the same as of a small one.
//
// Erased places are left as gaps and counted in a Fenwick tree of the places
// still in use; the gaps are squeezed out once they outnumber the entries.
class InsertionOrder {
public:
    // `offset` must not be in the sequence yet.
    void append(int64_t offset);
    // False when `offset` is not in the sequence.
    bool erase(int64_t offset);
    // The offset at `position` (0 .. size - 1).
    int64_t at(int32_t position) const;
    int32_t size() const { return size_; }
    // Makes room for `count` offsets in all.
    void reserve(size_t count);
    // Replaces the sequence by `offsets`, which must be distinct, in linear time.
    void assign(const std::vector<int64_t>& offsets);
    void clear();

private:
    void add(size_t place, int32_t delta);
    void compact();

    std::vector<int64_t> places_;  // offsets, -1 where one was erased
    std::vector<int32_t> tree_;    // Fenwick tree over places in use, 1-based
    std::unordered_map<int64_t, size_t> placeOf_;
    int32_t size_ = 0;
};

}  // namespace lh
