#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lh {

// Which blocks of a record file are free: one bit a block, and one bit for
// every 64 blocks telling whether any of them is free, so that the first-fit
// search skips full stretches of a large file at once and marking a block
// costs the same however large the file is.
class FreeBlockMap {
public:
    // Makes room for `blocks` blocks; blocks added are not free.
    void resize(int64_t blocks);
    int64_t size() const { return blocks_; }
    void clear();

    void setFree(int64_t block);
    void setUsed(int64_t block);
    bool isFree(int64_t block) const;

    // The first block, by position, of the first `count` adjacent free
    // blocks; -1 when there is no such run.
    int64_t findRun(int32_t count) const;
    // The first free block at or after `block`; -1 when there is none.
    int64_t nextFree(int64_t block) const;

private:
    void updateSummary(size_t word);

    int64_t blocks_ = 0;
    std::vector<uint64_t> bits_;     // bit b of word w: block 64 w + b is free
    std::vector<uint64_t> summary_;  // bit j of word i: bits_[64 i + j] is not 0
};

}  // namespace lh
