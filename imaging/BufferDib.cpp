#include "imaging/BufferDib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/Exception.h"
#include "imaging/AsanPoison.h"

namespace lh {
namespace {

BufferDib::Allocator gAllocator = &std::calloc;

int32_t bytesPerPixelOf(const BitmapInfoHeader& h) {
    if (h.biBitCount == 24) return 3;
    if (h.biBitCount == 32) return 4;
    throw Exception(kDibFormatNotSupported);
}

int64_t heightOf(const BitmapInfoHeader& h) {
    return std::llabs(int64_t{h.biHeight});
}

// Large pixel blocks freed lately, kept for the next image of about their
// size. Fresh memory from the system faults in page by page on first touch,
// which costs more than the work on it when a view makes its display copy
// again at every resize; clearing a kept block costs far less.
class SpareBlocks {
public:
    static constexpr size_t kSmallest = size_t(1) << 20;  // smaller ones come from the heap
    static constexpr size_t kMaxBytes = size_t(64) << 20;
    static constexpr size_t kMaxBlocks = 4;

    static SpareBlocks& instance() {
        static SpareBlocks* spares = new SpareBlocks;  // lives past static teardown
        return *spares;
    }

    // A kept block of at least `bytes` and not much more, zero-filled; or null.
    void* take(size_t bytes, size_t& capacity) {
        uint8_t* found = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto best = blocks_.end();
            for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
                if (it->capacity >= bytes && it->capacity - bytes <= bytes / 4 &&
                    (best == blocks_.end() || it->capacity < best->capacity))
                    best = it;
            if (best == blocks_.end()) return nullptr;
            found = best->memory;
            capacity = best->capacity;
            held_ -= capacity;
            blocks_.erase(best);
        }
        // Past the image the block stays out of bounds, as a fresh one would be.
        LH_UNPOISON(found, bytes);
        std::memset(found, 0, bytes);
        return found;
    }

    void give(uint8_t* memory, size_t capacity) {
        if (capacity > kMaxBytes) {
            std::free(memory);
            return;
        }
        LH_POISON(memory, capacity);
        std::vector<uint8_t*> dropped;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            blocks_.push_back({memory, capacity});
            held_ += capacity;
            // The oldest go first.
            while (held_ > kMaxBytes || blocks_.size() > kMaxBlocks) {
                dropped.push_back(blocks_.front().memory);
                LH_UNPOISON(blocks_.front().memory, blocks_.front().capacity);
                held_ -= blocks_.front().capacity;
                blocks_.erase(blocks_.begin());
            }
        }
        for (uint8_t* block : dropped) std::free(block);
    }

    void clear() {
        std::vector<Block> all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            all.swap(blocks_);
            held_ = 0;
        }
        for (const Block& block : all) {
            LH_UNPOISON(block.memory, block.capacity);
            std::free(block.memory);
        }
    }

private:
    struct Block {
        uint8_t* memory;
        size_t capacity;
    };
    std::mutex mutex_;
    std::vector<Block> blocks_;
    size_t held_ = 0;
};

}  // namespace

void BufferDib::FreePixels::operator()(uint8_t* pixels) const {
    if (!pixels) return;
    if (capacity >= SpareBlocks::kSmallest)
        SpareBlocks::instance().give(pixels, capacity);
    else
        std::free(pixels);
}

BufferDib::PixelMemory BufferDib::allocatePixels(int64_t bytes) {
    if (bytes <= 0 || bytes > INT32_MAX) throw Exception(kDibTooLarge);
    const size_t size = static_cast<size_t>(bytes);
    // Kept blocks stand in for calloc only: a test's allocator sees every call.
    const bool keepable = gAllocator == &std::calloc && size >= SpareBlocks::kSmallest;
    size_t capacity = size;
    void* memory = keepable ? SpareBlocks::instance().take(size, capacity) : nullptr;
    if (!memory) {
        capacity = size;
        memory = gAllocator(size, 1);
        // Kept blocks give way before memory is reported as out.
        if (!memory && gAllocator == &std::calloc) {
            releaseSpareBlocks();
            memory = gAllocator(size, 1);
        }
    }
    if (!memory) throw Exception(kDibNoMemory);
    return PixelMemory(static_cast<uint8_t*>(memory), FreePixels{keepable ? capacity : 0});
}

void BufferDib::releaseSpareBlocks() {
    SpareBlocks::instance().clear();
}

BufferDib::Allocator BufferDib::setAllocator(Allocator allocator) {
    Allocator old = gAllocator;
    gAllocator = allocator ? allocator : &std::calloc;
    return old;
}

BufferDib::BufferDib(const BitmapInfo* format, PixelMemory pixels) {
    adopt(*format, std::move(pixels));
}

void BufferDib::adopt(const BitmapInfo& format, PixelMemory pixels) {
    const BitmapInfoHeader& h = format.bmiHeader;
    if (h.biBitCount == 24 || h.biBitCount == 32)
        checkedByteSize(h.biWidth, heightOf(h), h.biBitCount / 8);
    std::memcpy(&info_, &format, sizeof info_);
    pixels_ = std::move(pixels);
}

int32_t BufferDib::byteSize() const {
    const BitmapInfoHeader& h = info_.bmiHeader;
    return static_cast<int32_t>(rowStride(h.biWidth, bytesPerPixelOf(h)) * heightOf(h));
}

DibSize BufferDib::size() const {
    return {info_.bmiHeader.biWidth, static_cast<int32_t>(heightOf(info_.bmiHeader))};
}

}  // namespace lh
