#pragma once

#include <utility>

#include "core/Counted.h"

namespace lh {

// A holder that counts its target and keeps `listener` registered exactly once
// in the target's listener set (`target->listeners()`) for as long as it holds
// it. The listener is never counted. Subscribes after counting, unsubscribes
// before releasing.
template <class T, class L>
class ObserverHolder {
public:
    explicit ObserverHolder(L* listener) : listener_(listener) {}
    ObserverHolder(const ObserverHolder&) = delete;
    ObserverHolder& operator=(const ObserverHolder&) = delete;
    virtual ~ObserverHolder() { detach(); }

    // Holds `target` in place of the old one. The same target changes nothing.
    T* attach(T* target) {
        if (target == target_) return target;
        if (target) target->addRef();  // before the old target may free it
        if (T* old = std::exchange(target_, nullptr)) {
            old->listeners().remove(listener_);
            releaseRef(old);
        }
        target_ = target;
        if (target) target->listeners().add(listener_);
        return target;
    }
    void detach() { attach(nullptr); }

    T* get() const { return target_; }
    T* operator->() const { return target_; }
    explicit operator bool() const { return target_ != nullptr; }
    L* listener() const { return listener_; }

private:
    T* target_ = nullptr;
    L* listener_;
};

}  // namespace lh
