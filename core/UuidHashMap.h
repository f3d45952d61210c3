#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/Uuid.h"

namespace lh {

// A hash map from Uuid to V held in one array (open addressing, linear
// probing, erase by shifting the following keys back): filling it with
// 100,000 keys costs one allocation instead of a node each, which is most of
// what a node-based map costs a large record file on open. V must be
// default-constructible and movable. A pointer from find() holds until the
// next set, erase, reserve or clear.
template <class V>
class UuidHashMap {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Makes room for `count` keys in all, so filling it does not grow it.
    void reserve(size_t count) {
        size_t capacity = 8;
        while (capacity - capacity / 4 < count) capacity *= 2;
        if (capacity > slots_.size()) rehash(capacity);
    }

    V* find(const Uuid& key) {
        const size_t at = locate(key);
        return at == kNone ? nullptr : &slots_[at].value;
    }
    const V* find(const Uuid& key) const {
        const size_t at = locate(key);
        return at == kNone ? nullptr : &slots_[at].value;
    }
    bool contains(const Uuid& key) const { return locate(key) != kNone; }

    // Gives `key` the value; true when the key was not there.
    bool set(const Uuid& key, V value) {
        if (size_ + 1 > slots_.size() - slots_.size() / 4) reserve(size_ + 1);
        size_t at = home(key);
        for (; used_[at]; at = (at + 1) & mask_) {
            if (slots_[at].key == key) {
                slots_[at].value = std::move(value);
                return false;
            }
        }
        used_[at] = 1;
        slots_[at].key = key;
        slots_[at].value = std::move(value);
        ++size_;
        return true;
    }

    // True when the key was there.
    bool erase(const Uuid& key) {
        size_t hole = locate(key);
        if (hole == kNone) return false;
        // A key further on moves into the hole when the hole lies between its
        // home and where it is, so every key stays reachable from its home.
        for (size_t at = (hole + 1) & mask_; used_[at]; at = (at + 1) & mask_) {
            if (((at - home(slots_[at].key)) & mask_) >= ((at - hole) & mask_)) {
                slots_[hole] = std::move(slots_[at]);
                hole = at;
            }
        }
        used_[hole] = 0;
        slots_[hole] = Slot();
        --size_;
        return true;
    }

    void clear() {
        slots_.clear();
        used_.clear();
        mask_ = 0;
        size_ = 0;
    }

private:
    static constexpr size_t kNone = ~size_t(0);
    struct Slot {
        Uuid key;
        V value{};
    };

    size_t home(const Uuid& key) const {
        uint64_t a, b;
        std::memcpy(&a, key.data(), 8);
        std::memcpy(&b, key.data() + 8, 8);
        // Mixed whole, so that keys differing only in a few bytes spread too.
        return size_t(mix(a ^ mix(b))) & mask_;
    }
    static uint64_t mix(uint64_t x) {
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    size_t locate(const Uuid& key) const {
        if (size_ == 0) return kNone;
        for (size_t at = home(key); used_[at]; at = (at + 1) & mask_)
            if (slots_[at].key == key) return at;
        return kNone;
    }

    void rehash(size_t capacity) {
        std::vector<Slot> held(capacity);
        std::vector<uint8_t> used(capacity, 0);
        held.swap(slots_);
        used.swap(used_);
        mask_ = capacity - 1;
        for (size_t i = 0; i < held.size(); ++i) {
            if (!used[i]) continue;
            size_t at = home(held[i].key);
            while (used_[at]) at = (at + 1) & mask_;
            used_[at] = 1;
            slots_[at] = std::move(held[i]);
        }
    }

    std::vector<Slot> slots_;
    std::vector<uint8_t> used_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

}  // namespace lh
