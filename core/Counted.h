#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace lh {

// Base of every shared model object: an intrusive, single-threaded reference
// count that starts at 0. Whoever keeps the object adds one; releaseRef takes
// one away and destroys the object when the count reaches 0. An object that is
// never held is not freed by this mechanism: its creator hands it to a holder
// at once or deletes it.
class Counted {
public:
    Counted() = default;
    // A copy is a new object with no holders of its own.
    Counted(const Counted&) {}
    Counted& operator=(const Counted&) { return *this; }
    virtual ~Counted() = default;

    void addRef() { ++refCount_; }
    int32_t refCount() const { return refCount_; }

private:
    friend int32_t releaseRef(Counted* object);
    int32_t refCount_ = 0;
};

// Takes one count away; at 0 or below the object is destroyed. Returns the new
// count. Never pass null.
int32_t releaseRef(Counted* object);

// Holds one count of its target for as long as it holds it. Taking a raw
// pointer is spelled out (RefPtr<T>(p), or assigning p), so that a count is never
// taken by accident where a plain pointer was meant.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}  // NOLINT: "no target" converts like a null pointer
    explicit RefPtr(T* target) { assign(target); }
    RefPtr(const RefPtr& other) { assign(other.target_); }
    RefPtr(RefPtr&& other) noexcept : target_(std::exchange(other.target_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) {
        assign(other.get());
    }  // NOLINT
    ~RefPtr() {
        if (target_) releaseRef(target_);
    }

    RefPtr& operator=(const RefPtr& other) {
        assign(other.target_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(target_, std::exchange(other.target_, nullptr));
            if (old) releaseRef(old);
        }
        return *this;
    }
    RefPtr& operator=(T* target) {
        assign(target);
        return *this;
    }

    // Holds `target` in place of the old one; assigning the pointer already
    // held changes no count. The new target is counted before the old one is
    // released, so an old target that owns the new one cannot free it.
    T* assign(T* target) {
        if (target != target_) {
            if (target) target->addRef();
            T* old = std::exchange(target_, target);
            if (old) releaseRef(old);
        }
        return target_;
    }
    T* assign(const RefPtr& other) { return assign(other.target_); }
    void reset() { assign(nullptr); }

    T* get() const { return target_; }
    T* operator->() const { return target_; }
    T& operator*() const { return *target_; }
    explicit operator bool() const { return target_ != nullptr; }
    bool operator==(const RefPtr& other) const { return target_ == other.target_; }
    bool operator==(const T* other) const { return target_ == other; }

private:
    T* target_ = nullptr;
};

// Makes a new counted object and holds it.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace lh
