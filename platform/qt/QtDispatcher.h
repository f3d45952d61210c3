#pragma once

#include <functional>
#include <memory>

#include "platform/Dispatcher.h"

class QObject;

namespace lh {

// The program's Dispatcher: post() from any thread queues the task into the
// event loop of the user-interface thread, where tasks run one by one, each
// thread's in the order it posted them. Once the main loop has ended, no task
// runs any more: those still queued then and those posted later are dropped,
// so nothing reaches windows that are being torn down.
//
// Make it on the user-interface thread after ensureApplication(); it must
// outlive every thread that posts to it.
class QtDispatcher : public Dispatcher {
public:
    QtDispatcher();
    ~QtDispatcher() override;
    QtDispatcher(const QtDispatcher&) = delete;
    QtDispatcher& operator=(const QtDispatcher&) = delete;

    void post(std::function<void()> task) override;
    // Whether the main loop has ended since the dispatcher was made.
    bool hasEnded() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    QObject* context_;
};

}  // namespace lh
