/*
 * Keeps a bit for each block in bits_ and, above it, a summary_ bit for each word of bits_ that is
 * not zero. A change to a block goes on to updateSummary, because nextFree relies on the two
 * levels agreeing. findRun uses nextFree to get from one stretch of free blocks to the next.
 * resize has to come first: blocks at or past the current size are ignored when marked and
 * answered as not free.
 */
#include "library/FreeBlockMap.h"

namespace lh {

void FreeBlockMap::resize(int64_t blocks) {
    if (blocks < blocks_) return;
    blocks_ = blocks;
    bits_.resize(size_t((blocks + 63) / 64), 0);
    summary_.resize((bits_.size() + 63) / 64, 0);
}

void FreeBlockMap::clear() {
    blocks_ = 0;
    bits_.clear();
    summary_.clear();
}

// Works from the word's new value, so it must follow the change; the summary bit stays set until
// the word's last free block is used.
void FreeBlockMap::updateSummary(size_t word) {
    const uint64_t bit = uint64_t(1) << (word % 64);
    if (bits_[word] != 0)
        summary_[word / 64] |= bit;
    else
        summary_[word / 64] &= ~bit;
}

void FreeBlockMap::setFree(int64_t block) {
    if (block < 0 || block >= blocks_) return;
    const size_t word = size_t(block / 64);
    bits_[word] |= uint64_t(1) << (block % 64);
    updateSummary(word);
}

void FreeBlockMap::setUsed(int64_t block) {
    if (block < 0 || block >= blocks_) return;
    const size_t word = size_t(block / 64);
    bits_[word] &= ~(uint64_t(1) << (block % 64));
    updateSummary(word);
}

bool FreeBlockMap::isFree(int64_t block) const {
    return block >= 0 && block < blocks_ && (bits_[size_t(block / 64)] >> (block % 64)) & 1;
}

int64_t FreeBlockMap::nextFree(int64_t block) const {
    if (block < 0) block = 0;
    if (block >= blocks_) return -1;
    size_t word = size_t(block / 64);
    // The rest of the first word.
    uint64_t rest = bits_[word] & (~uint64_t(0) << (block % 64));
    if (rest != 0) return int64_t(word) * 64 + __builtin_ctzll(rest);
    // Then the next word with a free block, found through the summary.
    ++word;
    for (size_t s = word / 64; s < summary_.size(); ++s) {
        uint64_t mask = summary_[s];
        if (s == word / 64) mask &= ~uint64_t(0) << (word % 64);
        if (mask != 0) {
            const size_t found = s * 64 + size_t(__builtin_ctzll(mask));
            // A set summary bit promises a word that is not zero, which __builtin_ctzll needs: its
            // result for 0 is undefined.
            return int64_t(found) * 64 + __builtin_ctzll(bits_[found]);
        }
    }
    return -1;
}

int64_t FreeBlockMap::findRun(int32_t count) const {
    if (count <= 0) return -1;
    // With blocks 2, 3, 5, 6 and 7 free and a count of 3, the run from 2 breaks at 4, so the
    // search goes on from 5 and answers 5.
    for (int64_t start = nextFree(0); start >= 0;) {
        int64_t end = start + 1;
        while (end - start < count && isFree(end)) ++end;
        if (end - start >= count) return start;
        start = nextFree(end);
    }
    return -1;
}

}  // namespace lh
