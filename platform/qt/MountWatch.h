#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lh {

// Tells when the system's mount table changes (a medium mounted or taken
// away), from the event loop. Where the table cannot be watched nothing is
// ever told. User-interface thread only.
class MountWatch {
public:
    static constexpr const char* kDefaultTable = "/proc/self/mountinfo";

    explicit MountWatch(std::function<void()> onChange, const std::string& table = kDefaultTable);
    ~MountWatch();
    MountWatch(const MountWatch&) = delete;
    MountWatch& operator=(const MountWatch&) = delete;

    bool isWatching() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
