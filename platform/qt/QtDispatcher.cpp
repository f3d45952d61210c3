/*
 * Carries tasks to the thread that made the dispatcher, as queued calls on a helper QObject living
 * there. An atomic flag, raised by aboutToQuit and shared with each queued call, turns away later
 * tasks.
 */
#include "platform/qt/QtDispatcher.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>

namespace lh {

struct QtDispatcher::State {
    std::atomic<bool> ended{false};
};

QtDispatcher::QtDispatcher() : state_(std::make_shared<State>()), context_(new QObject) {
    std::shared_ptr<State> state = state_;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, context_,
                     [state] { state->ended = true; });
}

QtDispatcher::~QtDispatcher() {
    // Queued tasks die with their receiver.
    delete context_;
}

void QtDispatcher::post(std::function<void()> task) {
    if (state_->ended || !task) return;
    std::shared_ptr<State> state = state_;
    QMetaObject::invokeMethod(
        context_,
        [state, task = std::move(task)] {
            // Tested again because the flag may have been raised between posting and running.
            if (!state->ended) task();
        },
        Qt::QueuedConnection);
}

bool QtDispatcher::hasEnded() const {
    return state_->ended;
}

}  // namespace lh
