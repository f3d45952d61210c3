#pragma once

namespace lh {

class Trackable;

// The untyped part of WeakPtr: one node in its target's list of watchers.
class WeakPtrBase {
protected:
    WeakPtrBase() = default;
    ~WeakPtrBase() { attach(nullptr); }
    void attach(Trackable* target);
    Trackable* target_ = nullptr;

private:
    friend class Trackable;
    WeakPtrBase* prev_ = nullptr;
    WeakPtrBase* next_ = nullptr;
};

// An object that plain pointers may follow safely: every WeakPtr to it turns
// null when it is destroyed. For the links between elements that nobody counts
// (a host, the next command handler, a scroll or drop target). A copy is a new
// object that nobody follows yet.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() {
        while (watchers_) watchers_->attach(nullptr);
    }

private:
    friend class WeakPtrBase;
    WeakPtrBase* watchers_ = nullptr;
};

inline void WeakPtrBase::attach(Trackable* target) {
    if (target == target_) return;
    if (target_) {
        if (prev_)
            prev_->next_ = next_;
        else
            target_->watchers_ = next_;
        if (next_) next_->prev_ = prev_;
        prev_ = next_ = nullptr;
    }
    target_ = target;
    if (target_) {
        next_ = target_->watchers_;
        if (next_) next_->prev_ = this;
        target_->watchers_ = this;
    }
}

// A pointer to a Trackable that does not keep it alive and becomes null when it dies.
template <class T>
class WeakPtr : private WeakPtrBase {
public:
    WeakPtr() = default;
    WeakPtr(T* target) { attach(target); }  // NOLINT: follows plain pointers
    WeakPtr(const WeakPtr& other) : WeakPtrBase() { attach(other.target_); }
    WeakPtr& operator=(const WeakPtr& other) {
        attach(other.target_);
        return *this;
    }
    WeakPtr& operator=(T* target) {
        attach(target);
        return *this;
    }

    T* get() const { return static_cast<T*>(target_); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return target_ != nullptr; }
};

}  // namespace lh
