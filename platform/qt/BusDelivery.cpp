/*
 * Drives a bus from Qt's event loop with two triggers, a socket notifier on the bus's descriptor
 * and a one-shot timer for its next deadline. Both lead to run(), which processes the bus and then
 * sets the timer anew. A process-wide pause count and the set of live deliveries let the first
 * pause switch both triggers off everywhere and the end of the last one switch them on again.
 */
#include "platform/qt/BusDelivery.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <set>

#include "platform/ipc/MessageBus.h"

namespace lh {

namespace {

int pauses = 0;

std::set<BusDelivery::Impl*>& deliveries() {
    static std::set<BusDelivery::Impl*> all;
    return all;
}

}  // namespace

struct BusDelivery::Impl {
    explicit Impl(MessageBus& bus) : bus(bus), notifier(bus.fd(), QSocketNotifier::Read) {
        deadline.setSingleShot(true);
        QObject::connect(&notifier, &QSocketNotifier::activated, [this] { run(); });
        QObject::connect(&deadline, &QTimer::timeout, [this] { run(); });
        // A delivery made during a pause starts silent; resume() enables it when the last pause
        // ends.
        notifier.setEnabled(pauses == 0);
    }

    void run() {
        if (pauses > 0) return;
        bus.process();
        schedule();
    }

    // The frame limit of a connection that stopped half-way must fire even
    // when its socket stays quiet.
    void schedule() {
        auto next = bus.nextDeadline();
        if (!next || pauses > 0) {
            deadline.stop();
            return;
        }
        // Rounding up keeps the timer from firing early: 0.4 ms left becomes 1 ms, where 0 would
        // find the deadline not yet reached and fire again. A deadline already past gives a
        // negative wait, which the clamp turns into 0.
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - bus.clock().steadyNow());
        deadline.start(static_cast<int>(std::clamp<long long>(wait.count(), 0, 1 << 30)));
    }

    void pause() {
        notifier.setEnabled(false);
        deadline.stop();
    }

    void resume() {
        notifier.setEnabled(true);
        // Whatever came meanwhile is picked up at once, deadlines included.
        deadline.start(0);
    }

    MessageBus& bus;
    QSocketNotifier notifier;
    QTimer deadline;
};

BusDelivery::BusDelivery(MessageBus& bus) : d_(std::make_unique<Impl>(bus)) {
    deliveries().insert(d_.get());
}

BusDelivery::~BusDelivery() {
    deliveries().erase(d_.get());
}

MessageBus& BusDelivery::bus() const {
    return d_->bus;
}

BusDeliveryPause::BusDeliveryPause() {
    if (pauses++ == 0)
        for (BusDelivery::Impl* d : deliveries()) d->pause();
}

BusDeliveryPause::~BusDeliveryPause() {
    if (--pauses == 0)
        for (BusDelivery::Impl* d : deliveries()) d->resume();
}

bool BusDeliveryPause::isActive() {
    return pauses > 0;
}

}  // namespace lh
