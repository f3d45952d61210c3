/*
 * Claims a socket file for a class name and passes arriving frames to that name's handler. The
 * constructor runs bind(), which checks the folder and path, takes a lock file, probes a socket
 * already there, then binds, listens and registers with the MessageBus as its last step. From then
 * on the bus accepts and reads on the descriptor and calls deliver() with whole frames. The
 * destructor calls back into the bus, so the bus has to outlive its endpoints.
 */
#include "platform/ipc/BusEndpoint.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/ipc/BusFrame.h"
#include "platform/ipc/BusSocket.h"
#include "platform/ipc/MessageBus.h"

namespace lh {

namespace {

// Held while a name is checked and bound, so two programs that start at the
// same moment cannot both remove a stale socket and bind over each other.
class BindLock {
public:
    // Blocks until the lock is free. The lock belongs to the open descriptor, so closing it
    // releases the lock, and the kernel does the same when a program dies; the lock file itself
    // stays in the folder.
    explicit BindLock(const std::string& folder) {
        std::string path = folder + "/.endpoints.lock";
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~BindLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

enum class Liveness { kLive, kStale, kUnknown };

// Tells a live owner from a dead one by connecting. A live owner sees a connection that ends
// without a byte, which MessageBus::readConnection() closes. A socket that is bound but not yet
// listening refuses too, so bind() must keep its lock until listen() is done.
Liveness probe(const std::string& path, int& error) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return Liveness::kUnknown;
    }
    socklen_t length = 0;
    sockaddr_un address = busSocketAddress(path, length);
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    error = rc == 0 ? 0 : errno;
    ::close(fd);
    if (rc == 0 || error == EAGAIN) return Liveness::kLive;  // EAGAIN: its backlog is full
    if (error == ECONNREFUSED) return Liveness::kStale;
    return Liveness::kUnknown;
}

}  // namespace

BusEndpoint::BusEndpoint(MessageBus& bus, const std::string& className, BusHandler* handler)
    : bus_(bus), className_(className), handler_(handler) {
    // The descriptor is open here when bind() failed after socket(). Setting it to -1 makes the
    // destructor leave the path alone.
    if (!bind() && fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

BusEndpoint::~BusEndpoint() {
    // Unregister before closing: removeListener() takes the descriptor out of the epoll set, which
    // needs it still open.
    if (listener_) bus_.removeListener(listener_);
    if (fd_ < 0) return;
    ::close(fd_);
    // Remove the file only while it is still ours: a later owner may have
    // replaced it after we were taken for dead.
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == device_ &&
        st.st_ino == inode_)
        ::unlink(path_.c_str());
}

bool BusEndpoint::bind() {
    if (!bus_.prepareFolder(&error_)) return false;
    if (!bus_.pathFor(className_, true, path_, &error_)) return false;
    BindLock lock(bus_.folder());
    if (!lock.held()) {
        error_ = "Message bus folder " + bus_.folder() +
                 ": cannot lock it for binding: " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            error_ = "Message bus endpoint " + path_ + " exists and is not a socket";
            return false;
        }
        int probeError = 0;
        switch (probe(path_, probeError)) {
            case Liveness::kLive:
                error_ = "Message bus endpoint " + path_ + " is in use by a running program";
                return false;
            case Liveness::kUnknown:
                error_ = "Message bus endpoint " + path_ +
                         " cannot be checked: " + std::strerror(probeError);
                return false;
            case Liveness::kStale:
                // ENOENT means the file went away after the lstat, which leaves the name just as
                // free.
                if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
                    error_ = "Message bus endpoint " + path_ + " left by a program that ended " +
                             "cannot be removed: " + std::strerror(errno);
                    return false;
                }
                break;
        }
    }
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = std::string("Message bus: no socket: ") + std::strerror(errno);
        return false;
    }
    socklen_t length = 0;
    sockaddr_un address = busSocketAddress(path_, length);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        error_ = "Message bus endpoint " + path_ + " cannot be bound: " + std::strerror(errno);
        return false;
    }
    ::chmod(path_.c_str(), 0600);
    // The identity is read under the lock, so it belongs to the file just bound; the destructor
    // compares device and inode with it before unlinking.
    if (::lstat(path_.c_str(), &st) != 0 || ::listen(fd_, 64) != 0) {
        error_ = "Message bus endpoint " + path_ + " cannot listen: " + std::strerror(errno);
        ::unlink(path_.c_str());
        return false;
    }
    device_ = st.st_dev;
    inode_ = st.st_ino;
    listener_ = bus_.addListener(this, fd_);
    if (!listener_) {
        error_ = "Message bus endpoint " + path_ + " cannot be watched: " + std::strerror(errno);
        ::unlink(path_.c_str());
        return false;
    }
    return true;
}

// The kind is tested before the name, so a copy-data record tagged "WM_CLOSE" reaches
// onBusCopyData(), not onBusClose(). No member is touched once the handler returns, because the
// handler may have destroyed this endpoint.
uint32_t BusEndpoint::deliver(const BusFrame& frame) {
    if (!handler_) return 0;
    if (frame.kind == BusFrame::kCopyData) return handler_->onBusCopyData(frame.record);
    if (frame.message.name == kBusCloseName) {
        handler_->onBusClose();
        return 0;
    }
    return handler_->onBusMessage(frame.message);
}

}  // namespace lh
