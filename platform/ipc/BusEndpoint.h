#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/ipc/BusMessage.h"

namespace lh {

class BusFrame;
class MessageBus;

// What an endpoint's owner (usually a window) answers. Called by
// MessageBus::process() on its thread, one message at a time, in arrival order.
class BusHandler {
public:
    virtual ~BusHandler() = default;
    // A message posted or sent to the endpoint. The answer goes back to a
    // sender that waits; unknown names are answered 0.
    virtual uint32_t onBusMessage(const BusMessage& message) {
        (void)message;
        return 0;
    }
    // A copy-data record; the answer goes back to the sender.
    virtual uint32_t onBusCopyData(const BusCopyData& record) {
        (void)record;
        return 0;
    }
    // A close request (the reserved name "WM_CLOSE"): close the window as if
    // the user had asked. Its sender, if it waits, is answered 0.
    virtual void onBusClose() {}
};

// One window class on the bus: the socket <bus folder>/<class name>, bound
// while the object lives (in practice while the program's window exists), and
// the handler its messages go to.
//
// Binding replaces a socket file left by an owner that died (a connect to it is
// refused); a live endpoint of the same name, or anything that is not a socket,
// makes the binding fail. The socket file is removed again on destruction when
// it is still this endpoint's. Thread of the bus's process() only.
class BusEndpoint {
public:
    // Binds `className` on `bus`. On failure isBound() is false and error()
    // says why; the object then receives nothing.
    BusEndpoint(MessageBus& bus, const std::string& className, BusHandler* handler);
    ~BusEndpoint();
    BusEndpoint(const BusEndpoint&) = delete;
    BusEndpoint& operator=(const BusEndpoint&) = delete;

    bool isBound() const { return listener_ != 0; }
    const std::string& error() const { return error_; }
    const std::string& className() const { return className_; }
    const std::string& path() const { return path_; }

private:
    friend class MessageBus;
    bool bind();
    uint32_t deliver(const BusFrame& frame);

    MessageBus& bus_;
    std::string className_;
    BusHandler* handler_;
    std::string path_;
    std::string error_;
    int fd_ = -1;
    uint64_t listener_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace lh
