#pragma once

#include <string>

namespace lh {

class MessageBus;

// The lock that makes a program's first start the only one of the user:
// flock on "<bus folder>/<name>.lock", the name made a valid file name first.
// The lock is held until the object goes or the process ends, however it ends
// (a killed holder leaves it free). It is not inherited by programs this one
// starts.
//
// isFirst() is false when another process holds the lock and also when the
// lock cannot be taken at all (an unusable folder, an unopenable file): a start
// that cannot tell counts as a second start. An empty name takes no lock and
// counts as a first start.
class SingleInstanceLock {
public:
    SingleInstanceLock(const MessageBus& bus, const std::string& name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    bool isFirst() const { return first_; }
    // Whether a lock file is held (false for an empty name).
    bool holdsLock() const { return fd_ >= 0; }
    // The lock file; empty for an empty name.
    const std::string& path() const { return path_; }
    // Why the lock could not be taken, when it was not for another instance.
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool first_ = false;
    std::string path_;
    std::string error_;
};

}  // namespace lh
