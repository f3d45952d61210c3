#include "platform/qt/EventLoopWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>

#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/BusDelivery.h"

namespace lh {

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

// Holds back input and socket notifications while an excluding wait runs the
// loop. Qt keeps the desktop's own input queued for such a loop, but not input
// posted by the program, and the desktop's event dispatcher ignores the flag
// for socket notifiers; this filter covers both, whatever dispatcher runs.
class InputHold : public QObject {
public:
    struct Frame {
        bool exclude = false;
        bool inLoop = false;
    };

    bool holding() const {
        return !frames.empty() && frames.back().exclude && frames.back().inLoop;
    }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (!holding()) return false;
        if (event->type() == QEvent::SockAct) {
            if (auto* notifier = qobject_cast<QSocketNotifier*>(target)) {
                // Disabled, it stops the loop from waking for it again and again;
                // enabled later, it fires for what is still waiting.
                notifier->setEnabled(false);
                notifiers.emplace_back(notifier);
                return true;
            }
        }
        if (isUserInput(event->type())) {
            events.push_back({QPointer<QObject>(target), std::unique_ptr<QEvent>(event->clone())});
            return true;
        }
        return false;
    }

    void push(bool exclude) {
        if (!installed) {
            QCoreApplication::instance()->installEventFilter(this);
            installed = true;
        }
        frames.push_back({exclude, false});
    }

    void pop() {
        bool wasExcluding = frames.back().exclude;
        frames.pop_back();
        for (const Frame& f : frames)
            if (f.exclude) return;  // an outer wait still holds
        if (wasExcluding) release();
    }

    void release() {
        auto held = std::move(events);
        events.clear();
        auto sleeping = std::move(notifiers);
        notifiers.clear();
        for (auto& n : sleeping)
            if (n) n->setEnabled(true);
        // Ahead of what is queued now: input that came after the held events
        // and was not taken yet (the release of a held press) must follow them.
        for (auto& e : held)
            if (e.target)
                QCoreApplication::postEvent(e.target, e.event.release(), Qt::HighEventPriority);
    }

    struct HeldEvent {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Frame> frames;
    std::vector<HeldEvent> events;
    std::vector<QPointer<QSocketNotifier>> notifiers;
    bool installed = false;
};

InputHold& inputHold() {
    static InputHold* hold = new InputHold;  // lives as long as the application it filters
    return *hold;
}

class FrameScope {
public:
    explicit FrameScope(bool exclude) {
        // The message bus also reads on timers, so its own pause keeps it out.
        if (exclude) busPause_.emplace();
        inputHold().push(exclude);
    }
    ~FrameScope() { inputHold().pop(); }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

    // Runs the loop once; only in here is anything held back.
    void runLoop(QEventLoop::ProcessEventsFlags flags) {
        auto& frame = inputHold().frames.back();
        frame.inLoop = true;
        struct Out {
            ~Out() { inputHold().frames.back().inLoop = false; }
        } out;
        QCoreApplication::processEvents(flags);
    }

private:
    std::optional<BusDeliveryPause> busPause_;
};

QEventLoop::ProcessEventsFlags flagsFor(bool excludeUserInput) {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (excludeUserInput)
        flags |= QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    return flags;
}

}  // namespace

void EventLoopWait::wake() {
    wakes_.fetch_add(1);
    // A posted call wakes a sleeping loop, and stays queued when the loop is not
    // asleep yet, so no wake falls between the check and the sleep.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
}

void EventLoopWait::waitUntil(const std::function<bool()>& step, bool excludeUserInput) {
    FrameScope frame(excludeUserInput);
    const auto flags = flagsFor(excludeUserInput) | QEventLoop::WaitForMoreEvents;
    for (;;) {
        const uint64_t seen = wakes_.load();
        if (step()) return;
        while (wakes_.load() == seen) frame.runLoop(flags);
    }
}

void EventLoopWait::pump(bool excludeUserInput) {
    FrameScope frame(excludeUserInput);
    frame.runLoop(flagsFor(excludeUserInput));
}

bool EventLoopWait::holdingInput() {
    return inputHold().holding();
}

}  // namespace lh
