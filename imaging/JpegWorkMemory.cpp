#include "imaging/JpegWorkMemory.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/AsanPoison.h"

namespace lh {

JpegWorkMemory::~JpegWorkMemory() {
    // Every decoder given this object has ended by now, so no block is in use.
    for (const Block& block : blocks_) {
        LH_UNPOISON(block.memory, block.capacity);
        std::free(block.memory);
    }
}

void* JpegWorkMemory::take(size_t bytes) {
    if (bytes == 0) bytes = 1;
    // The smallest free block that holds the request without wasting more
    // than it: the coefficients of one photo come in a few sizes that repeat.
    Block* best = nullptr;
    for (Block& block : blocks_)
        if (!block.inUse && block.capacity >= bytes && block.capacity - bytes <= bytes &&
            (!best || block.capacity < best->capacity))
            best = &block;
    if (best) {
        best->inUse = true;
        LH_UNPOISON(best->memory, bytes);
        return best->memory;
    }
    if (bytes > SIZE_MAX - kAlignment) return nullptr;
    const size_t capacity = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    auto* memory = static_cast<uint8_t*>(std::aligned_alloc(kAlignment, capacity));
    if (!memory) return nullptr;
    blocks_.push_back({memory, capacity, true});
    return memory;
}

void JpegWorkMemory::give(void* memory) {
    auto it = std::find_if(blocks_.begin(), blocks_.end(),
                           [&](const Block& block) { return block.memory == memory; });
    if (it == blocks_.end()) return;
    it->inUse = false;
    LH_POISON(it->memory, it->capacity);
    // Over the bound, the largest free blocks go first: they are the ones a
    // later photo is least likely to fit.
    while (keptBytes() > maxKept_) {
        auto largest = blocks_.end();
        for (auto b = blocks_.begin(); b != blocks_.end(); ++b)
            if (!b->inUse && (largest == blocks_.end() || b->capacity > largest->capacity))
                largest = b;
        LH_UNPOISON(largest->memory, largest->capacity);
        std::free(largest->memory);
        blocks_.erase(largest);
    }
}

size_t JpegWorkMemory::keptBytes() const {
    size_t total = 0;
    for (const Block& block : blocks_)
        if (!block.inUse) total += block.capacity;
    return total;
}

}  // namespace lh
