/*
 * Runs the receiving side of the bus on one epoll set that holds a wake descriptor, the endpoints'
 * listening sockets and the connections still being read. process() drains the wake counter,
 * accepts and reads without blocking, drops connections past their deadline and then delivers.
 * Whole frames go into the waiting_ queue, and handlers run from deliverWaiting(), after the
 * reading is done. A Hold stops delivery but not reading, and releasing the last one wakes the
 * loop. Listeners and connections take their ids from one counter, so an epoll key names one or
 * the other.
 */
#include "platform/ipc/MessageBus.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Logger.h"
#include "platform/PathHelpers.h"
#include "platform/TempFiles.h"
#include "platform/XdgFolders.h"
#include "platform/ipc/BusEndpoint.h"

namespace lh {

namespace {

// Zero also means "not registered" from addListener() and "nobody waits" in a Waiting entry, so no
// listener or connection may get it as its id.
constexpr uint64_t kWakeKey = 0;

// The mask leaves at most four octal digits, so the text fits its buffer; a mode of 0755 gives
// "0755".
std::string modeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

std::string MessageBus::defaultFolder() {
    std::string runtime = XdgFolders::runtimeDir();
    if (!runtime.empty()) return runtime + "/lumenhaven";
    // The user id in the name keeps two users who share a temporary folder from claiming the same
    // bus folder.
    return TempFiles::folder() + "/lumenhaven-" + std::to_string(::geteuid());
}

MessageBus::MessageBus(std::string folder, const Clock& clock)
    : folder_(std::move(folder)), clock_(clock) {
    while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    // If either descriptor cannot be made, nothing is registered. process() then returns early
    // without an epoll set, and wake() without a wake descriptor.
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ >= 0 && wakeFd_ >= 0) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = kWakeKey;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &event);
    }
}

// Listening sockets are not closed here, as they belong to their BusEndpoint objects.
MessageBus::~MessageBus() {
    for (auto& [id, connection] : connections_) ::close(connection.fd);
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (epoll_ >= 0) ::close(epoll_);
}

// Creates the folder if it is missing, then puts a new folder through the same checks as an old
// one. lstat is used so that a symbolic link is seen as itself and not followed.
bool MessageBus::prepareFolder(std::string* error) const {
    const std::string prefix = "Message bus folder " + folder_ + ": ";
    if (folder_.empty() || folder_[0] != '/') {
        setError(error, prefix + "not an absolute path");
        return false;
    }
    struct stat st;
    if (::lstat(folder_.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            setError(error, prefix + std::strerror(errno));
            return false;
        }
        if (::mkdir(folder_.c_str(), 0700) == 0) {
            // The creation mask may have taken bits away; the folder is ours.
            ::chmod(folder_.c_str(), 0700);
        } else if (errno != EEXIST) {
            setError(error, prefix + "cannot be created: " + std::strerror(errno));
            return false;
        }
        if (::lstat(folder_.c_str(), &st) != 0) {
            setError(error, prefix + std::strerror(errno));
            return false;
        }
    }
    if (S_ISLNK(st.st_mode)) {
        setError(error, prefix + "is a symbolic link, not a folder");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        setError(error, prefix + "is not a folder");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        setError(error, prefix + "belongs to user " + std::to_string(st.st_uid) + ", not to user " +
                            std::to_string(::geteuid()));
        return false;
    }
    // The comparison is exact and includes the set-id and sticky bits, so 0750 and 01700 are both
    // refused.
    if ((st.st_mode & 07777) != 0700) {
        setError(error, prefix + "has mode " + modeText(st.st_mode) + " instead of 0700");
        return false;
    }
    return true;
}

bool MessageBus::pathFor(const std::string& name, bool socket, std::string& path,
                         std::string* error) const {
    // A name that makeValidName() would change is refused, not altered, so two different names
    // cannot end up at one path.
    if (name.empty() || makeValidName(name) != name || name.find('\0') != std::string::npos) {
        setError(error, "Message bus name \"" + name + "\" is not a plain file name");
        return false;
    }
    std::string full = folder_ + "/" + name;
    // One byte is kept for the closing zero that busSocketAddress() counts. On Linux sun_path has
    // 108 bytes, which leaves 107 for the path.
    constexpr size_t kSocketPathBytes = sizeof(sockaddr_un::sun_path) - 1;
    if (socket && full.size() > kSocketPathBytes) {
        setError(error, "Message bus endpoint " + full + " is " + std::to_string(full.size()) +
                            " bytes long; a socket path holds at most " +
                            std::to_string(kSocketPathBytes));
        return false;
    }
    path = std::move(full);
    return true;
}

void MessageBus::setCredentialQuery(CredentialQuery query) {
    query_ = std::move(query);
}

bool MessageBus::systemCredentials(int socket, PeerCredentials& peer) {
    struct ucred cred {};
    socklen_t length = sizeof cred;
    // SO_PEERCRED is filled in by the kernel, so the ids do not depend on anything the peer
    // writes.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    peer.pid = cred.pid;
    peer.uid = cred.uid;
    return true;
}

bool MessageBus::peerCredentials(int socket, PeerCredentials& peer) const {
    return query_ ? query_(socket, peer) : systemCredentials(socket, peer);
}

// A failed lookup counts as a foreign user. `peer` is written on success alone, so a caller that
// wants to name a refused peer has to ask again.
bool MessageBus::peerIsUser(int socket, PeerCredentials* peer) const {
    PeerCredentials found;
    if (!peerCredentials(socket, found) || found.uid != ::geteuid()) return false;
    if (peer) *peer = found;
    return true;
}

uint64_t MessageBus::addListener(BusEndpoint* endpoint, int fd) {
    uint64_t id = nextId_++;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = id;
    // The entry is stored after epoll has accepted the descriptor, so a failure leaves no trace
    // but a skipped id.
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) return 0;
    listeners_[id] = Listener{endpoint, fd};
    return id;
}

void MessageBus::removeListener(uint64_t id) {
    auto it = listeners_.find(id);
    if (it == listeners_.end()) return;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
    listeners_.erase(it);
    // Its connections and waiting messages have nowhere to go: their senders
    // see the connection close and get no answer.
    std::vector<uint64_t> orphans;
    // Ids are collected first because closeConnection() erases from connections_, which would
    // invalidate the iterator of this loop.
    for (const auto& [cid, connection] : connections_)
        if (connection.endpoint == id) orphans.push_back(cid);
    for (uint64_t cid : orphans) closeConnection(cid);
    // Closing the connections does not cover posts: theirs are closed already, while their frames
    // still wait here.
    std::erase_if(waiting_, [id](const Waiting& w) { return w.endpoint == id; });
}

// Accepts until the backlog is empty. The set is level-triggered, so connections left behind by a
// failed accept are reported again on the next process().
void MessageBus::acceptAll(uint64_t listenerId) {
    for (;;) {
        auto it = listeners_.find(listenerId);
        if (it == listeners_.end()) return;
        int fd = ::accept4(it->second.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;  // EAGAIN, or out of descriptors: try again when next ready
        if (!peerIsUser(fd)) {
            PeerCredentials peer;
            Logger::log("bus", peerCredentials(fd, peer)
                                   ? "a connection of user " + std::to_string(peer.uid) +
                                         " (process " + std::to_string(peer.pid) + ") refused"
                                   : std::string("a connection of an unknown user refused"));
            ::close(fd);
            continue;
        }
        // Connections that wait for their answer count here too, so a long Hold with many senders
        // can fill the limit. Posts give their place back as soon as they are read.
        if (connections_.size() >= kMaxConnections) {
            Logger::log("bus", "a connection refused: " + std::to_string(kMaxConnections) +
                                   " are open already");
            ::close(fd);
            continue;
        }
        uint64_t id = nextId_++;
        epoll_event event{};
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.u64 = id;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
            ::close(fd);
            continue;
        }
        // The entry must be in the map before readConnection(), which finds it by id. The deadline
        // runs from this moment and is not extended when bytes arrive.
        Connection& connection = connections_[id];
        connection.endpoint = listenerId;
        connection.fd = fd;
        connection.deadline = clock_.steadyNow() + kFrameLimit;
        // The sender usually wrote its frame before we got here.
        readConnection(id);
    }
}

// Reads what has arrived and returns with the partial frame kept in the reader if more is needed.
// An id that is gone or already complete is ignored, so a leftover event does no harm.
void MessageBus::readConnection(uint64_t id) {
    auto it = connections_.find(id);
    if (it == connections_.end() || it->second.complete) return;
    Connection& connection = it->second;
    uint8_t buffer[4096];
    while (connection.reader.state() == BusFrameReader::kNeedMore) {
        // Asking for no more than wanted() leaves bytes after the frame unread. A 21-byte frame
        // takes one read of 8 and one of 13; the largest body, 65796 bytes, takes at least 17
        // reads of this buffer.
        size_t want = std::min(connection.reader.wanted(), sizeof buffer);
        ssize_t got = ::recv(connection.fd, buffer, want, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (got <= 0) {  // closed before a whole frame (or an error)
            closeConnection(id);
            return;
        }
        connection.reader.feed(buffer, static_cast<size_t>(got));
    }
    const BusFrame& frame = connection.reader.frame();
    // An answer is a well-formed frame, but it belongs on the sender's side and has no handler
    // here.
    if (connection.reader.state() == BusFrameReader::kBad || frame.kind == BusFrame::kAnswer) {
        Logger::log("bus", "a message that is not one refused");
        closeConnection(id);
        return;
    }
    // From here the deadline no longer applies. The descriptor leaves the epoll set, since a
    // sender hanging up while it waits would otherwise be reported on each wait with nobody
    // reading it.
    connection.complete = true;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, connection.fd, nullptr);
    bool answers = frame.kind != BusFrame::kPost;
    // The frame is copied into the queue before closeConnection() destroys the reader that `frame`
    // refers to. A post is queued with connection 0 because nobody waits for its answer.
    waiting_.push_back(Waiting{connection.endpoint, answers ? id : 0, frame});
    if (!answers) closeConnection(id);
}

// Unknown ids, among them the 0 of a post, are ignored, so callers need not check first. A
// complete connection has left the epoll set already and just needs closing.
void MessageBus::closeConnection(uint64_t id) {
    auto it = connections_.find(id);
    if (it == connections_.end()) return;
    if (!it->second.complete) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->second.fd, nullptr);
    ::close(it->second.fd);
    connections_.erase(it);
}

void MessageBus::expireConnections() {
    // A deadline equal to now counts as passed, so a loop that wakes exactly at nextDeadline()
    // finds something to close and does not spin.
    const Clock::SteadyTime now = clock_.steadyNow();
    std::vector<uint64_t> late;
    for (const auto& [id, connection] : connections_)
        if (!connection.complete && connection.deadline <= now) late.push_back(id);
    for (uint64_t id : late) {
        Logger::log("bus", "a connection closed: no whole message within the time allowed");
        closeConnection(id);
    }
}

// Empty when no connection is still being read; connections waiting for an answer have no deadline
// here.
std::optional<Clock::SteadyTime> MessageBus::nextDeadline() const {
    std::optional<Clock::SteadyTime> next;
    for (const auto& [id, connection] : connections_)
        if (!connection.complete && (!next || connection.deadline < *next))
            next = connection.deadline;
    return next;
}

void MessageBus::process() {
    if (epoll_ < 0) return;
    uint64_t count = 0;
    // The first read resets the counter to zero and the next one fails, which ends the loop.
    // Draining comes before the work, so a wake() during the work stays set for the next round.
    while (::read(wakeFd_, &count, sizeof count) > 0) {
    }
    epoll_event events[32];
    for (;;) {
        // A zero timeout makes this a poll: the call takes what is ready and never sleeps.
        int n = ::epoll_wait(epoll_, events, 32, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            uint64_t key = events[i].data.u64;
            if (key == kWakeKey) continue;
            if (listeners_.count(key))
                acceptAll(key);
            else
                readConnection(key);
        }
        // A batch that is not full held everything that was ready; a full one may have left more
        // behind.
        if (n < 32) break;
    }
    expireConnections();
    deliverWaiting();
}

void MessageBus::deliverWaiting() {
    // The hold is tested before each message, so a handler that takes a Hold and keeps it stops
    // the rest of the queue.
    while (!isHeld() && !waiting_.empty()) {
        // The message leaves the queue before its handler runs. If the handler calls process()
        // again, the nested call goes on with the next message and does not deliver this one
        // twice.
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        auto listener = listeners_.find(next.endpoint);
        if (listener == listeners_.end()) {
            closeConnection(next.connection);
            continue;
        }
        uint32_t answer = listener->second.endpoint->deliver(next.frame);
        // The handler may have run a nested loop that closed the endpoint or
        // the connection; look both up again.
        auto connection = connections_.find(next.connection);
        // Connection 0 is a post. Otherwise the entry is missing if the handler removed the
        // endpoint, and the sender has already seen its connection close.
        if (next.connection == 0 || connection == connections_.end()) continue;
        std::string reply = BusFrame::encodeAnswer(answer);
        // Never waits and never raises SIGPIPE: a sender that gave up is ignored.
        ::send(connection->second.fd, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        closeConnection(next.connection);
    }
}

// Calls made before the next process() add up in the counter and are cleared together, so several
// wakes cost one round.
void MessageBus::wake() {
    if (wakeFd_ < 0) return;
    uint64_t one = 1;
    // A full counter already means "wake up"; nothing else can go wrong here.
    [[maybe_unused]] ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

MessageBus::Hold::Hold(MessageBus& bus) : bus_(bus) {
    bus_.holds_.fetch_add(1);
}

MessageBus::Hold::~Hold() {
    // fetch_sub gives the count before the subtraction: with two holds the first release sees 2
    // and stays quiet, the second sees 1 and wakes. The wake is needed because queued frames have
    // left the epoll set and would not make it ready by themselves.
    if (bus_.holds_.fetch_sub(1) == 1) bus_.wake();
}

}  // namespace lh
