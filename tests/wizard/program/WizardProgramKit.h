#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/TempFolder.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "testsupport/EventLoop.h"
#include "wizard/program/OrderTrayWindow.h"
#include "wizard/program/WizardBroadcast.h"

namespace lh::test {

inline std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

// Notes every message box, the thread it was shown on and whether the order
// run's progress window was on screen, and answers from a queue (then OK).
// A hook may act while a box is up. Installs itself for its lifetime.
class BoxWitness : public MessageBoxService {
public:
    struct Box {
        std::string text;
        std::string caption;
        uint32_t flags = 0;
        bool onUiThread = false;
        bool progressShown = false;
    };
    BoxWitness() : previous_(&MessageBoxService::current()), ui_(std::this_thread::get_id()) {
        MessageBoxService::install(this);
    }
    ~BoxWitness() override { MessageBoxService::install(previous_ == this ? nullptr : previous_); }

    int32_t show(Window*, const std::string& text, const std::string& caption,
                 uint32_t flags) override {
        Box box{text, caption, flags, std::this_thread::get_id() == ui_, progressOnScreen()};
        boxes.push_back(box);
        if (hook) hook(box);
        if (answers.empty()) return kIdOk;
        const int32_t answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Box& b : boxes) out.push_back(b.text);
        return out;
    }
    static bool progressOnScreen() { return progressWindow() != nullptr; }
    // The window of the order run's progress dialog while it is shown.
    static QWidget* progressWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QWidget*>("TransactionProgressDialog")) return w;
        return nullptr;
    }

    std::vector<Box> boxes;
    std::deque<int32_t> answers;
    std::function<void(const Box&)> hook;

private:
    MessageBoxService* previous_;
    std::thread::id ui_;
};

// The main program's window as far as the wizard's reports go: an endpoint
// on the bus that notes every message it hears.
class MainFrameWitness : public BusHandler {
public:
    explicit MainFrameWitness(MessageBus& bus) : endpoint(bus, "TidewaterMainFrameWnd", this) {}
    uint32_t onBusMessage(const BusMessage& message) override {
        heard.push_back(message);
        return 0;
    }
    // The completion reports as "type result fileId".
    std::vector<std::string> completions() const {
        std::vector<std::string> out;
        for (const BusMessage& m : heard)
            if (m.name == WizardBroadcast::kOrderComplete)
                out.push_back(std::to_string(m.wParam & 0xFFFF) + " " +
                              std::to_string(m.wParam >> 16) + " " + std::to_string(m.lParam));
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const BusMessage& m : heard) out.push_back(m.name);
        return out;
    }
    BusEndpoint endpoint;
    std::vector<BusMessage> heard;
};

// A tray window on the bus of the test's home, with its own order folder,
// configuration file and credential store, and the end of the main loop noted
// instead of done.
class TrayRig {
public:
    TrayRig() {
        services.bus = &bus;
        services.dispatcher = &dispatcher;
        services.config = &config;
        services.quit = [this](int code) { quits.push_back(code); };
        services.pause = [this](uint32_t ms) { pauses.push_back(ms); };
        services.orderFolder = folder.file("orders");
        services.orderBaseName = "order";
        services.credentialPath = folder.file("UserConfig.dat");
        services.configPath = folder.file("lhappconfig.dat");
        services.cipher.passphrase = [] { return std::string("0123456789abcdef0123456789abcdef"); };
        std::filesystem::create_directories(services.orderFolder);
    }
    OrderTrayWindow& make() {
        config.setPath(services.configPath);
        tray = std::make_unique<OrderTrayWindow>(services);
        EXPECT_TRUE(tray->create());
        return *tray;
    }
    // Posts the command line and waits for the queue run it starts.
    void runOnce() {
        const int before = tray->runCount();
        tray->postCommandLine();
        ASSERT_TRUE(runUntil([&] { return tray->runCount() > before; }));
    }
    std::string orderPath(int n) const {
        return services.orderFolder + "/order" + std::to_string(n) + ".xml";
    }

    TempFolder folder;
    MessageBus bus;
    BusDelivery delivery{bus};
    QtDispatcher dispatcher;
    ApplicationConfig config;
    WizardServices services;
    std::unique_ptr<OrderTrayWindow> tray;
    std::vector<int> quits;
    std::vector<uint32_t> pauses;
};

}  // namespace lh::test

namespace lh::test {

// Notes every report and hands it on to the bus.
class TeeBroadcast : public BusBroadcast {
public:
    explicit TeeBroadcast(const MessageBus& bus) : BusBroadcast(bus) {}
    void post(const BusMessage& message) override {
        posted.push_back(message);
        BusBroadcast::post(message);
    }
    std::vector<BusMessage> posted;
};

// Counts the please-wait windows shown while it lives.
class WaitWindowCounter : public QObject {
public:
    WaitWindowCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~WaitWindowCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Show && target->objectName() == "WaitDialog") ++shown;
        return false;
    }
    int shown = 0;
};

}  // namespace lh::test
