/*
 * Takes a non-blocking exclusive flock on a file in the bus folder and keeps its descriptor open
 * for as long as the object lives. An early return leaves isFirst() false, except the one for an
 * empty name.
 */
#include "platform/ipc/SingleInstanceLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/PathHelpers.h"
#include "platform/ipc/MessageBus.h"

namespace lh {

SingleInstanceLock::SingleInstanceLock(const MessageBus& bus, const std::string& name) {
    if (name.empty()) {
        first_ = true;
        return;
    }
    if (!bus.prepareFolder(&error_) ||
        !bus.pathFor(makeValidName(name) + ".lock", false, path_, &error_))
        return;
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = "Single-instance lock " + path_ + ": " + std::strerror(errno);
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        error_ = "Single-instance lock " + path_ + " is not a file of this user";
        ::close(fd);
        return;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // EWOULDBLOCK means the lock is held through another open of the file, so error_ stays
        // empty and a caller can tell that from a failure.
        if (errno != EWOULDBLOCK)
            error_ = "Single-instance lock " + path_ + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
    first_ = true;
}

SingleInstanceLock::~SingleInstanceLock() {
    // Closing the descriptor gives up the lock; the file itself stays for the next start.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace lh
