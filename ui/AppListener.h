#pragma once

#include <cstdint>
#include <functional>

namespace lh {

class TopWindowRegistry;

// Hears the code of every message of the main loop. Listeners of higher
// priority hear it first; the priority is fixed for the listener's life.
class AppListener {
public:
    explicit AppListener(int32_t priority = 0) : priority_(priority) {}
    virtual ~AppListener() = default;
    virtual void onEvent(TopWindowRegistry* source, const uint32_t* code) = 0;
    int32_t priority() const { return priority_; }

private:
    int32_t priority_;
};

// Higher priority first; equal priorities by address.
struct AppListenerOrder {
    bool operator()(const AppListener* a, const AppListener* b) const {
        if (a->priority() != b->priority()) return a->priority() > b->priority();
        return std::less<const AppListener*>()(a, b);
    }
};

}  // namespace lh
