#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lh {

// The listeners of one observed object. A listener may be added several times
// and stays registered until removed as often; it is called once per
// notification whatever its count. A lone listener is kept inline; two or more
// distinct listeners live in a map whose order (`Order`, by address unless
// told otherwise) is the order of notification.
//
// A listener is called as `listener->onEvent(source, &argument)`.
//
// Notification walks a snapshot taken when it starts, so handlers may add or
// remove listeners, start nested notifications or walks, or destroy the object
// that owns the set: a listener removed during a walk is not called afterwards,
// one added during a walk is first called by the next notification.
// Single-threaded.
template <class L, class Order = std::less<L*>>
class ListenerSet {
public:
    ListenerSet() = default;
    ListenerSet(const ListenerSet&) = delete;
    ListenerSet& operator=(const ListenerSet&) = delete;
    ~ListenerSet() {
        for (Walk* walk : walks_) walk->setGone = true;
    }

    void add(L* listener) {
        if (multi_) {
            ++(*multi_)[listener];
        } else if (!single_) {
            single_ = listener;
            singleCount_ = 1;
        } else if (single_ == listener) {
            ++singleCount_;
        } else {
            multi_ = std::make_unique<Map>();
            multi_->emplace(single_, singleCount_);
            multi_->emplace(listener, 1);
            single_ = nullptr;
            singleCount_ = 1;
        }
    }

    void remove(L* listener) {
        bool gone = false;
        if (!single_ && multi_) {
            auto it = multi_->find(listener);
            if (it != multi_->end() && --it->second <= 0) {
                multi_->erase(it);
                gone = true;
            }
            if (multi_->size() == 1) {
                single_ = multi_->begin()->first;
                singleCount_ = multi_->begin()->second;
                multi_.reset();
            }
        } else if (single_ == listener && single_) {
            if (--singleCount_ <= 0) {
                single_ = nullptr;
                singleCount_ = 1;
                gone = true;
            }
        }
        if (gone) {
            for (Walk* walk : walks_) walk->drop(listener);
            cursor_.drop(listener);
        }
    }

    // How often `listener` was added and not yet removed.
    int count(L* listener) const {
        if (single_) return single_ == listener ? singleCount_ : 0;
        if (!multi_) return 0;
        auto it = multi_->find(listener);
        return it == multi_->end() ? 0 : it->second;
    }
    bool empty() const { return !single_ && !multi_; }
    // True while at most one distinct listener is registered.
    bool isInline() const { return !multi_; }

    // A walk over the listeners in notification order; null at the end.
    L* first() {
        cursor_ = Walk(snapshot());
        return cursor_.next();
    }
    L* next() { return cursor_.next(); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    template <class Source, class Arg>
    void notify(Source source, const Arg& argument) {
        if (!enabled_ || empty()) return;
        if (single_ && walks_.empty()) {
            single_->onEvent(source, &argument);
            return;
        }
        Walk walk(snapshot());
        walks_.push_back(&walk);
        while (L* listener = walk.next()) {
            listener->onEvent(source, &argument);
            if (walk.setGone) return;  // the owner of the set was destroyed
        }
        // Always found (it was pushed above); the test keeps erase away from end().
        auto it = std::find(walks_.begin(), walks_.end(), &walk);
        if (it != walks_.end()) walks_.erase(it);
    }

private:
    using Map = std::map<L*, int, Order>;

    struct Walk {
        Walk() = default;
        explicit Walk(std::vector<L*> listeners) : pending(std::move(listeners)) {}
        L* next() {
            while (index < pending.size()) {
                if (L* listener = pending[index++]) return listener;
            }
            return nullptr;
        }
        void drop(L* listener) {
            for (size_t i = index; i < pending.size(); ++i)
                if (pending[i] == listener) pending[i] = nullptr;
        }
        std::vector<L*> pending;
        size_t index = 0;
        bool setGone = false;
    };

    std::vector<L*> snapshot() const {
        std::vector<L*> listeners;
        if (single_) {
            listeners.push_back(single_);
        } else if (multi_) {
            listeners.reserve(multi_->size());
            for (const auto& entry : *multi_) listeners.push_back(entry.first);
        }
        return listeners;
    }

    L* single_ = nullptr;
    int singleCount_ = 1;
    std::unique_ptr<Map> multi_;
    Walk cursor_;
    std::vector<Walk*> walks_;  // notifications running now, innermost last
    bool enabled_ = true;
};

}  // namespace lh
