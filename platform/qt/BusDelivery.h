#pragma once

#include <memory>

namespace lh {

class MessageBus;

// Runs a MessageBus from the Qt event loop: its messages reach the endpoints'
// handlers on the user-interface thread as they arrive, also inside the
// nested loops of modal dialogs and message boxes, in arrival order, and
// after the bus's hold ends. Make one per bus on the user-interface thread,
// after ensureApplication(); the bus must outlive it.
class BusDelivery {
public:
    explicit BusDelivery(MessageBus& bus);
    ~BusDelivery();
    BusDelivery(const BusDelivery&) = delete;
    BusDelivery& operator=(const BusDelivery&) = delete;

    MessageBus& bus() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// While one lives, no BusDelivery of the process reads its sockets or hands
// out a message: the event loop does not hear of the bus at all, as if its
// socket notifiers were left out of the wait. Senders keep waiting within
// their own limits. For waits that run the event loop but must not let other
// programs' messages in (the wait with user input excluded). When the last one
// ends, delivery picks up what arrived meanwhile, in order. Nests.
// User-interface thread only.
class BusDeliveryPause {
public:
    BusDeliveryPause();
    ~BusDeliveryPause();
    BusDeliveryPause(const BusDeliveryPause&) = delete;
    BusDeliveryPause& operator=(const BusDeliveryPause&) = delete;

    static bool isActive();
};

}  // namespace lh
