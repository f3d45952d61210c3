/*
 * Creates the QApplication on first need and connects the TimerService to its event loop. Each
 * timer id gets a QTimer of its own, whose timeout goes back to the service as that id. The
 * setters create the application themselves, while running, quitting and processing events go
 * straight to Qt and expect it to exist.
 */
#include "platform/qt/UiApplication.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/PathHelpers.h"
#include "platform/ProgramLocation.h"
#include "platform/TimerBackend.h"
#include "platform/TimerService.h"
#include "platform/qt/AccessFactory.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScriptedAnswers.h"

namespace lh {

namespace {

class EventLoopTimers : public TimerBackend {
public:
    void startTimer(uint32_t id, uint32_t intervalMs) override {
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(static_cast<int>(intervalMs));
        // The lambda keeps the id and not the QTimer, so it holds no pointer to a timer that may
        // go. The QTimer repeats until stopTimer is called.
        QObject::connect(timer.get(), &QTimer::timeout, [id] { TimerService::fire(id); });
        timer->start();
        timers_[id] = std::move(timer);
    }
    void stopTimer(uint32_t id) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        // The timer may be stopped from its own timeout: free it later.
        it->second->stop();
        // Ownership passes to Qt here, so the erase below destroys an empty pointer and not the
        // timer.
        it->second.release()->deleteLater();
        timers_.erase(it);
    }

    uint64_t nowMs() const override {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }

private:
    std::map<uint32_t, std::unique_ptr<QTimer>> timers_;
};

}  // namespace

void ensureApplication() {
    // With an application already there, nothing below runs: neither font nor timer backend is
    // touched.
    if (QCoreApplication::instance()) return;
    // The program's file name becomes the class of its windows, which the
    // desktop matches with the StartupWMClass of its menu entry.
    static std::string name = [] {
        const std::string base = pathFileName(ProgramLocation::file());
        return base.empty() ? std::string("Lumenhaven") : base;
    }();
    // QApplication keeps referring to argc and argv for its whole life, so both, and the name they
    // point to, are static.
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    new QApplication(argc, argv);  // lives until the process ends
    QFont font(QString::fromLatin1(kDefaultFace));
    font.setPixelSize(kDefaultFontPixels);
    QApplication::setFont(font);
    installAccessFactory();
    if (!TimerService::backend()) {
        static EventLoopTimers timers;
        TimerService::setBackend(&timers);
    }
    ScriptedAnswers::installFromEnvironment();
}

void setProgramIcon(const PixelImage& art) {
    ensureApplication();
    QApplication::setWindowIcon(iconOf(art));
}

int runMainLoop() {
    return QApplication::exec();
}
void quitMainLoop(int exitCode) {
    QApplication::exit(exitCode);
}
void setQuitWhenLastWindowCloses(bool quit) {
    ensureApplication();
    QApplication::setQuitOnLastWindowClosed(quit);
}

void processEvents() {
    QApplication::processEvents();
}

}  // namespace lh
