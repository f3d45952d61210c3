#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ipc/BusMessage.h"

namespace lh {

class MessageBus;

// What became of one message.
struct BusReply {
    enum Status {
        kAnswered,    // a send or copy-data was answered: `value`
        kPosted,      // a post was handed over whole
        kNoEndpoint,  // no program has that endpoint (or its owner died)
        kNoAnswer,    // the receiver did not answer within the limit, closed the
                      // connection, or belongs to this process
        kRefused,     // the endpoint belongs to another user
        kFailed,      // the bus folder or the name is unusable: see lastError()
    };
    Status status = kFailed;
    uint32_t value = 0;

    bool answered() const { return status == kAnswered; }
};

struct BusBroadcastReply {
    std::string className;
    BusReply reply;
};

// Talks to the endpoints on a bus: finds them, posts, sends and hands over
// records, asks them to close, and broadcasts.
//
// Every call takes a time limit and never blocks past it: connecting and
// writing count against it too. A send or copy-data waits for the receiver's
// answer within the limit; a post only waits until its frame is written. A
// send or copy-data to an endpoint of this very process answers kNoAnswer at
// once (the process would wait on itself); posts to it travel through its
// socket and arrive later, as posts from anyone else do. The folder is checked
// before every call; every endpoint's owner must be the effective user.
//
// A client is cheap: make one per thread; it keeps only the last error.
class BusClient {
public:
    using Limit = std::chrono::milliseconds;

    explicit BusClient(const MessageBus& bus) : bus_(bus) {}

    // Whether a program of this user has the endpoint.
    bool find(const std::string& className, Limit limit);
    BusReply post(const std::string& className, const BusMessage& message, Limit limit);
    BusReply send(const std::string& className, const BusMessage& message, Limit limit);
    BusReply copyData(const std::string& className, const BusCopyData& record, Limit limit);
    // A post of the reserved close request.
    BusReply close(const std::string& className, Limit limit);

    // The same to every endpoint in the folder, in name order, each with its
    // own `limit`: one that does not answer in time is given up and the next
    // one is served. Sockets left by programs that died come back as
    // kNoEndpoint; lock files and anything else that is no socket are passed over.
    std::vector<BusBroadcastReply> broadcastPost(const BusMessage& message, Limit limit);
    std::vector<BusBroadcastReply> broadcastSend(const BusMessage& message, Limit limit);
    std::vector<BusBroadcastReply> broadcastCopyData(const BusCopyData& record, Limit limit);

    // The names of the sockets in the folder, sorted; live or not.
    std::vector<std::string> endpointNames();

    // Why the last call answered kFailed, kRefused or kNoEndpoint (empty after a success).
    const std::string& lastError() const { return error_; }

private:
    enum class Wait { kNothing, kConnectOnly, kAnswer };
    BusReply exchange(const std::string& className, const std::string& frame, Wait wait,
                      Limit limit);
    std::vector<BusBroadcastReply> broadcast(const std::string& frame, Wait wait, Limit limit);

    const MessageBus& bus_;
    std::string error_;
};

}  // namespace lh
