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
// The places an assign gave in ascending order are found by a binary search,
// so a large file's records, assigned in file order on open, cost no entry
// of a hash map; only the offsets added after them are hashed.
class InsertionOrder {
public:
    // `offset` must not be in the sequence yet.
    void append(int64_t offset);
    // False when `offset` is not in the sequence.
    bool erase(int64_t offset);
    // The offset at `position` (0 .. size - 1).
    int64_t at(int32_t position) const;
    int32_t size() const { return size_; }
    // Calls `visit` with each offset in order, in linear time.
    template <class Visit>
    void forEach(Visit visit) const {
        for (int64_t offset : places_)
            if (!(offset & kErased)) visit(offset);
    }
    // Makes room for `count` offsets in all.
    void reserve(size_t count);
    // Replaces the sequence by `offsets`, which must be distinct, in linear time.
    void assign(const std::vector<int64_t>& offsets);
    void clear();

private:
    // Marks an erased place, whose offset stays for the binary search.
    static constexpr int64_t kErased = int64_t(1) << 62;

    void add(size_t place, int32_t delta);
    void compact();
    // The place holding `offset`, in use; -1 when none.
    int64_t placeOf(int64_t offset) const;

    std::vector<int64_t> places_;                  // offsets, with kErased where one was erased
    std::vector<int32_t> tree_;                    // Fenwick tree over places in use, 1-based
    size_t sorted_ = 0;                            // leading places in ascending order, not hashed
    std::unordered_map<int64_t, size_t> placeOf_;  // the places after them
    int32_t size_ = 0;
};

}  // namespace lh
