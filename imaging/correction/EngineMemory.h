#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace lh {

// Every buffer of the correction engine comes from here, zero-filled. The
// engine reports an allocation failure as a result code, never as an
// exception, so tests need a way to make an allocation fail on purpose:
// `failAfter(n)` lets n more allocations succeed and fails the next one.
class EngineMemory {
public:
    // Throws std::bad_alloc when memory is short or a failure was injected.
    static void* allocate(size_t bytes);
    static void release(void* block);

    // n >= 0: the (n + 1)-th allocation from now fails once. n < 0: none fails.
    static void failAfter(int n);
};

// An owned, zero-filled array of trivially copyable T from EngineMemory.
template <class T>
class EngineBuffer {
public:
    EngineBuffer() = default;
    explicit EngineBuffer(size_t count) { reset(count); }

    void reset(size_t count) {
        void* block = count ? EngineMemory::allocate(count * sizeof(T)) : nullptr;
        data_.reset(static_cast<T*>(block));
        size_ = count;
    }
    void clear() {
        data_.reset();
        size_ = 0;
    }

    T* get() const { return data_.get(); }
    size_t size() const { return size_; }
    T& operator[](size_t i) const { return data_.get()[i]; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    struct Release {
        void operator()(T* p) const { EngineMemory::release(p); }
    };
    std::unique_ptr<T, Release> data_;
    size_t size_ = 0;
};

// One engine object of type T built in zero-filled memory, as the engine's
// parts expect of their fresh state.
template <class T>
struct EngineDelete {
    void operator()(T* p) const {
        if (p) {
            p->~T();
            EngineMemory::release(p);
        }
    }
};
template <class T>
using EngineObject = std::unique_ptr<T, EngineDelete<T>>;

template <class T, class... Args>
EngineObject<T> makeEngineObject(Args&&... args) {
    void* block = EngineMemory::allocate(sizeof(T));
    try {
        return EngineObject<T>(new (block) T(std::forward<Args>(args)...));
    } catch (...) {
        EngineMemory::release(block);
        throw;
    }
}

}  // namespace lh
