#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/ipc/BusFrame.h"

namespace lh {

class BusEndpoint;

// Who is at the other end of a local socket.
struct PeerCredentials {
    pid_t pid = 0;
    uid_t uid = 0;
};

// The per-user message bus between the programs of the suite: one folder that
// only the user can enter, holding one Unix-domain socket per window class
// (BusEndpoint) and the lock files of the single-instance guards. BusClient
// talks to the endpoints; this object owns the folder rules, the peer check
// and the receiving side of every endpoint the process binds on it.
//
// Folder: $XDG_RUNTIME_DIR/lumenhaven, or without a runtime folder
// $TMPDIR/lumenhaven-<uid> (/tmp when TMPDIR is not set). It is created with
// mode 0700; before every use it must be a real folder (no link), owned by the
// effective user, mode exactly 0700, or the operation is refused with an error
// that names the folder.
//
// Peers: every connection is checked on both sides; a peer of another user is
// closed without a byte read or written.
//
// Receiving: the process's endpoints are driven by process(), which the
// program calls on its user-interface thread whenever fd() is readable or
// nextDeadline() has come (the Qt layer's BusDelivery does both). process()
// never blocks: connections are read as data arrives, a message is handed to
// its endpoint when its frame is complete, and a connection that has not sent
// a whole frame within kFrameLimit is closed. Answers are written without
// waiting; a sender that has gone is ignored.
//
// Holding: while a Hold exists, frames are still received but no message is
// handed to an endpoint; senders keep waiting within their own limits. When the
// last Hold ends, the waiting messages are delivered by the next process(), in
// the order their frames completed (fd() becomes readable for it).
//
// Threads: process(), endpoints and handlers belong to one thread. Holds may be
// taken and released on any thread. BusClient calls may run on any thread.
// The bus must outlive its endpoints and is never destroyed from a handler.
class MessageBus {
public:
    using CredentialQuery = std::function<bool(int socket, PeerCredentials& peer)>;

    // How long a connection may take to send its whole frame.
    static constexpr std::chrono::seconds kFrameLimit{5};
    // Connections open at once per bus; more are closed at once.
    static constexpr size_t kMaxConnections = 256;

    // The folder the environment names (see above); nothing is created.
    static std::string defaultFolder();

    // A bus on `folder`; `clock` measures the frame limit.
    explicit MessageBus(std::string folder = defaultFolder(), const Clock& clock = Clock::system());
    ~MessageBus();
    MessageBus(const MessageBus&) = delete;
    MessageBus& operator=(const MessageBus&) = delete;

    const std::string& folder() const { return folder_; }
    // The clock nextDeadline() is measured on.
    const Clock& clock() const { return clock_; }

    // Creates the folder when it is missing, then checks it. False, with the
    // reason in `error`, when it cannot be made or fails a check.
    bool prepareFolder(std::string* error) const;
    // The path of `name` in the folder. False when the name is not a plain file
    // name (a slash, "." or "..", an empty name) or, with `socket`, when the
    // path does not fit a socket address (107 bytes): it is never shortened.
    bool pathFor(const std::string& name, bool socket, std::string& path, std::string* error) const;

    // Replaces how peers are identified (tests); an empty query restores the
    // system's (SO_PEERCRED). Set it before the bus is used.
    void setCredentialQuery(CredentialQuery query);
    bool peerCredentials(int socket, PeerCredentials& peer) const;
    // Whether the peer of `socket` is the effective user of this process.
    bool peerIsUser(int socket, PeerCredentials* peer = nullptr) const;
    static bool systemCredentials(int socket, PeerCredentials& peer);

    // The descriptor to watch for reading: ready when process() has work.
    int fd() const { return epoll_; }
    // Accepts, reads, closes what ran out of time and delivers what may be
    // delivered. Never blocks. A handler may run a nested event loop that calls
    // process() again; deliveries go on in order inside it.
    void process();
    // When process() must run next even if fd() stays quiet; none without
    // unfinished frames.
    std::optional<Clock::SteadyTime> nextDeadline() const;
    // Messages received whole and waiting for delivery (held, or not yet handed out).
    size_t waitingCount() const { return waiting_.size(); }
    // Connections open now on the receiving side.
    size_t connectionCount() const { return connections_.size(); }

    // Keeps deliveries back while it lives; nests.
    class Hold {
    public:
        explicit Hold(MessageBus& bus);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        MessageBus& bus_;
    };
    bool isHeld() const { return holds_.load() > 0; }

private:
    friend class BusEndpoint;

    struct Connection {
        uint64_t endpoint = 0;
        int fd = -1;
        BusFrameReader reader;
        Clock::SteadyTime deadline;
        bool complete = false;  // its frame is in; no longer read
    };
    struct Waiting {
        uint64_t endpoint = 0;
        uint64_t connection = 0;  // 0: a post, nobody waits for the answer
        BusFrame frame;
    };
    struct Listener {
        BusEndpoint* endpoint = nullptr;
        int fd = -1;
    };

    uint64_t addListener(BusEndpoint* endpoint, int fd);
    void removeListener(uint64_t id);
    void acceptAll(uint64_t listener);
    void readConnection(uint64_t id);
    void closeConnection(uint64_t id);
    void expireConnections();
    void deliverWaiting();
    void wake();

    std::string folder_;
    const Clock& clock_;
    CredentialQuery query_;
    int epoll_ = -1;
    int wakeFd_ = -1;
    std::atomic<int> holds_{0};
    uint64_t nextId_ = 1;
    std::map<uint64_t, Listener> listeners_;
    std::map<uint64_t, Connection> connections_;
    std::deque<Waiting> waiting_;
};

}  // namespace lh
