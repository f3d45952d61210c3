#pragma once

#include <string>

namespace lh {

// The named key containers that a FileEncrypt opens before it works. Our keys
// depend on the passphrase alone, so the standard store keeps nothing and
// every call succeeds; the containers remain because callers fall back from
// one name to another when a container cannot be used, and tests replace the
// store to make that happen.
class KeyContainers {
public:
    virtual ~KeyContainers() = default;

    // Opens the container `name` (empty: the user's default container),
    // creating it first when `create` is set. Answers whether it is usable.
    virtual bool open(const std::string& name, bool create) = 0;

    // Gives a freshly created container its first key. Answers success.
    virtual bool initialise(const std::string& name) = 0;

    // The process's store: always succeeds. Thread-safe.
    static KeyContainers& standard();
};

}  // namespace lh
