/*
 * Talks to message bus endpoints as a client, over a new Unix stream socket for each exchange.
 * exchange does the whole job: it finds the socket's path, connects, checks who is at the other
 * end, sends the frame and, if asked to, reads one answer frame. The public calls encode a frame
 * and choose how far exchange goes, and the broadcasts repeat it for each name endpointNames
 * lists. A single deadline covers all the waiting inside one exchange.
 */
#include "platform/ipc/BusClient.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/ipc/BusFrame.h"
#include "platform/ipc/BusSocket.h"
#include "platform/ipc/MessageBus.h"

namespace lh {

namespace {

using Steady = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up so that a wait never ends
// before it; 0 once it has passed.
int remainingMs(Steady::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Steady::now()).count();
    if (left <= 0) return 0;
    // The cap of 2^30 ms, about twelve days, keeps the value within poll's int.
    return static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Steady::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        // The time left is worked out anew on each round, so a signal that interrupts poll does
        // not restart the full wait.
        int rc = ::poll(&entry, 1, remainingMs(deadline));
        // poll also reports errors and hang-ups here, though not asked for; the send or recv that
        // follows finds them out.
        if (rc > 0) return true;
        if (rc == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Owns the descriptor, so that each early return in exchange closes it. It is non-blocking, so
// that waiting happens in poll under the deadline and not inside send or recv.
class Socket {
public:
    Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// wait sets where it stops: kConnectOnly after the peer check, kNothing after the last byte is
// sent, kAnswer after the answer frame. So kPosted after a send means that the socket took the
// bytes, not that the receiver has read them.
BusReply BusClient::exchange(const std::string& className, const std::string& frame, Wait wait,
                             Limit limit) {
    // A negative limit counts as 0, which still tries each step once but does not wait for it.
    const Steady::time_point deadline = Steady::now() + std::max(limit, Limit(0));
    error_.clear();
    BusReply reply;
    std::string path;
    if (!bus_.prepareFolder(&error_) || !bus_.pathFor(className, true, path, &error_)) return reply;
    // An empty frame is reported as a message out of bounds; only a connect-only exchange, which
    // sends nothing, may pass one.
    if (wait != Wait::kConnectOnly && frame.empty()) {
        error_ = "Message bus: a name, tag or record out of bounds";
        return reply;
    }
    Socket socket;
    if (socket.fd() < 0) {
        error_ = std::string("Message bus: no socket: ") + std::strerror(errno);
        return reply;
    }
    socklen_t length = 0;
    sockaddr_un address = busSocketAddress(path, length);
    for (;;) {
        if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length) == 0) break;
        if (errno == EINTR) continue;
        if (errno == EAGAIN && remainingMs(deadline) > 0) {
            // The receiver's backlog is full; a Unix socket cannot be polled
            // for that, so look again shortly.
            ::poll(nullptr, 0, std::min(remainingMs(deadline), 5));
            continue;
        }
        // Saved first, because building the text below may change errno.
        int error = errno;
        error_ = "Message bus endpoint " + path + ": " + std::strerror(error);
        // A full backlog shows that an endpoint is there, so running out of time on it is
        // kNoAnswer; any other connect error, such as a socket file nobody listens on, is
        // kNoEndpoint.
        reply.status = error == EAGAIN ? BusReply::kNoAnswer : BusReply::kNoEndpoint;
        return reply;
    }
    PeerCredentials peer;
    // Done before the first byte goes out, so a refused peer sees nothing of the frame, and before
    // the connect-only return, so find does not report such an endpoint.
    if (!bus_.peerIsUser(socket.fd(), &peer)) {
        error_ = "Message bus endpoint " + path + " belongs to another user";
        reply.status = BusReply::kRefused;
        return reply;
    }
    if (wait == Wait::kConnectOnly) {
        reply.status = BusReply::kPosted;
        return reply;
    }
    // From here on a failure sets no error text and shows only as this status.
    reply.status = BusReply::kNoAnswer;
    // The thread waiting here could be the one that has to answer, so a call into the own process
    // gives up at once, with nothing sent. Posts to the own process still go through.
    if (wait == Wait::kAnswer && peer.pid == ::getpid()) return reply;

    size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL turns a closed connection into an EPIPE error; without it SIGPIPE would by
        // default end the process. send may take only part of the frame, so sent keeps the place.
        ssize_t n = ::send(socket.fd(), frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitFor(socket.fd(), POLLOUT, deadline))
            continue;
        return reply;  // gone, or not taking our bytes within the limit
    }
    if (wait == Wait::kNothing) {
        reply.status = BusReply::kPosted;
        return reply;
    }
    BusFrameReader reader;
    uint8_t buffer[16];
    while (reader.state() == BusFrameReader::kNeedMore) {
        // Asks for no more than the reader still wants, and at most 16 bytes at a time. A result
        // of 0 means the other side has closed, and falls through to the return below.
        ssize_t n = ::recv(socket.fd(), buffer, std::min(reader.wanted(), sizeof buffer), 0);
        if (n > 0) {
            reader.feed(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitFor(socket.fd(), POLLIN, deadline))
            continue;
        return reply;  // closed (the receiver died) or out of time
    }
    // A frame the reader rejects, or a complete one of another kind, leaves the status at
    // kNoAnswer.
    if (reader.state() != BusFrameReader::kComplete || reader.frame().kind != BusFrame::kAnswer)
        return reply;
    reply.status = BusReply::kAnswered;
    reply.value = reader.frame().answer;
    return reply;
}

// The receiver sees this as a connection that closes without a frame.
bool BusClient::find(const std::string& className, Limit limit) {
    return exchange(className, {}, Wait::kConnectOnly, limit).status == BusReply::kPosted;
}

BusReply BusClient::post(const std::string& className, const BusMessage& message, Limit limit) {
    return exchange(className, BusFrame::encodeMessage(BusFrame::kPost, message), Wait::kNothing,
                    limit);
}

BusReply BusClient::send(const std::string& className, const BusMessage& message, Limit limit) {
    return exchange(className, BusFrame::encodeMessage(BusFrame::kSend, message), Wait::kAnswer,
                    limit);
}

BusReply BusClient::copyData(const std::string& className, const BusCopyData& record, Limit limit) {
    return exchange(className, BusFrame::encodeCopyData(record), Wait::kAnswer, limit);
}

// This only posts a request, so kPosted does not mean that the endpoint has gone.
BusReply BusClient::close(const std::string& className, Limit limit) {
    return post(className, BusMessage{kBusCloseName, 0, 0}, limit);
}

std::vector<std::string> BusClient::endpointNames() {
    std::vector<std::string> names;
    error_.clear();
    if (!bus_.prepareFolder(&error_)) return names;
    DIR* dir = ::opendir(bus_.folder().c_str());
    if (!dir) {
        error_ = "Message bus folder " + bus_.folder() + ": " + std::strerror(errno);
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        std::string path;
        struct stat st;
        // lstat does not follow links, so a symbolic link to a socket is not listed. A name that
        // pathFor turns down is skipped without an error text. A listed name may still have nobody
        // listening; only connecting tells.
        if (!bus_.pathFor(name, true, path, nullptr) || ::lstat(path.c_str(), &st) != 0 ||
            !S_ISSOCK(st.st_mode))
            continue;
        names.push_back(std::move(name));
    }
    ::closedir(dir);
    // readdir promises no order; sorting gives broadcasts a steady one.
    std::sort(names.begin(), names.end());
    return names;
}

// Endpoints are asked one after another, each with the full limit: three silent ones at 200 ms can
// take 600 ms. The names are gathered before the first exchange, so an endpoint that appears later
// is not reached. Each exchange clears error_, so afterwards it speaks only for the last endpoint;
// the replies hold each one's status.
std::vector<BusBroadcastReply> BusClient::broadcast(const std::string& frame, Wait wait,
                                                    Limit limit) {
    std::vector<BusBroadcastReply> replies;
    for (const std::string& name : endpointNames())
        replies.push_back({name, exchange(name, frame, wait, limit)});
    return replies;
}

std::vector<BusBroadcastReply> BusClient::broadcastPost(const BusMessage& message, Limit limit) {
    return broadcast(BusFrame::encodeMessage(BusFrame::kPost, message), Wait::kNothing, limit);
}

std::vector<BusBroadcastReply> BusClient::broadcastSend(const BusMessage& message, Limit limit) {
    return broadcast(BusFrame::encodeMessage(BusFrame::kSend, message), Wait::kAnswer, limit);
}

std::vector<BusBroadcastReply> BusClient::broadcastCopyData(const BusCopyData& record,
                                                            Limit limit) {
    return broadcast(BusFrame::encodeCopyData(record), Wait::kAnswer, limit);
}

}  // namespace lh
