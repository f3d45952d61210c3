/*
 * Checks that bus messages reach their handlers through the Qt event loop: inside a modal dialog's
 * own loop, after a MessageBus::Hold and after a BusDeliveryPause. Messages are posted from this
 * process or sent by an endpoint program, and the tests then wait with runUntil for the handler or
 * the bus to show the effect. The two ways of stopping delivery differ: during a hold the bus
 * still takes messages in and counts them as waiting, while during a pause it does not even accept
 * the connections.
 */
#include "platform/qt/BusDelivery.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/Dialog.h"
#include "testsupport/BusTestSupport.h"

namespace lh {
namespace {

using namespace bustest;
using namespace qttest;
using namespace std::chrono_literals;

const char* const kLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Busy</class>
 <widget class="QWidget" name="Busy">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>60</height></rect></property>
  <widget class="QPushButton" name="2">
   <property name="geometry"><rect><x>10</x><y>10</y><width>80</width><height>24</height></rect></property>
   <property name="text"><string>Cancel</string></property>
  </widget>
 </widget>
</ui>
)";

// A modal dialog that, once up, has another program send a message to the
// main window's endpoint.
class SenderDialog : public DialogHandler {
public:
    // Starting the sender at kInit, and not before runModal, makes its message arrive while the
    // dialog is up. The process sends Ping with 5 and 6 and waits up to 30 seconds for the answer.
    bool dialogProc(Dialog&, const DialogMessage& m) override {
        if (m.code == DialogMessage::kInit)
            sender = std::make_unique<EndpointProcess>(
                std::vector<std::string>{"send", "MainWnd", "Ping", "5", "6", "30000"});
        return false;
    }
    // Null until kInit has come, which the test asserts before reading. Kept as a member so that
    // the reply can still be read after the dialog has ended.
    std::unique_ptr<EndpointProcess> sender;
};

// The main window's handler: notes whether the dialog's loop was running.
class MainWindow : public BusHandler {
public:
    // The dialog's state has to be noted before end() is called, which changes it. Ending the
    // dialog from here is what lets runModal return; the answer, 40 + 5 = 45 for Ping, still goes
    // back to the sender.
    uint32_t onBusMessage(const BusMessage& m) override {
        heard.push_back(m.name);
        insideDialog = dialog && !dialog->isEnded();
        if (dialog) dialog->end(Dialog::kOk);
        return 40 + m.wParam;
    }
    // Borrowed, not owned. It stays null until the test has built the dialog, hence the checks in
    // onBusMessage.
    Dialog* dialog = nullptr;
    bool insideDialog = false;
    std::vector<std::string> heard;
};

TEST(BusDelivery, AMessageArrivingWhileAModalDialogRunsIsDeliveredInsideIt) {
    RuntimeFolder runtime;
    MessageBus bus;
    // Nothing calls this object again; while it exists, the event loop serves the bus.
    BusDelivery delivery(bus);
    MainWindow main;
    BusEndpoint endpoint(bus, "MainWnd", &main);
    ASSERT_TRUE(endpoint.isBound()) << endpoint.error();

    SenderDialog senderDialog;
    Dialog dialog(&senderDialog, kLayout, nullptr);
    main.dialog = &dialog;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Ends the dialog with a result other than kOk if no message comes, so a lost message fails
    // the test after 20 seconds and does not hang it.
    QObject::connect(&watchdog, &QTimer::timeout, [&dialog] { dialog.end(99); });
    watchdog.start(20000);

    EXPECT_EQ(dialog.runModal(), Dialog::kOk) << "the message never came";
    EXPECT_TRUE(main.insideDialog);
    EXPECT_EQ(main.heard, std::vector<std::string>{"Ping"});
    ASSERT_TRUE(senderDialog.sender);
    EXPECT_EQ(senderDialog.sender->readLine(), "reply answered 45");
}

TEST(BusDelivery, HeldMessagesArriveAfterTheHoldEndsInTheirOrder) {
    RuntimeFolder runtime;
    MessageBus bus;
    BusDelivery delivery(bus);
    RecordingHandler handler;
    handler.answer = 7;
    BusEndpoint endpoint(bus, "MainWnd", &handler);
    ASSERT_TRUE(endpoint.isBound());
    BusClient client(bus);
    std::unique_ptr<EndpointProcess> waiting;
    {
        // Lives only to the end of this block; the messages gathered during it are handed over
        // after that.
        MessageBus::Hold hold(bus);
        for (const char* name : {"One", "Two"})
            ASSERT_EQ(client.post("MainWnd", {name, 0, 0}, 5s).status, BusReply::kPosted);
        // Another program sends and waits for its answer while we hold.
        waiting = std::make_unique<EndpointProcess>(
            std::vector<std::string>{"send", "MainWnd", "Three", "0", "0", "30000"});
        // The other process takes an unknown time to start. Posting "Four" only once "Three" is
        // counted as the third waiting message fixes the order checked at the end.
        ASSERT_TRUE(runUntil([&] { return bus.waitingCount() == 3; }));
        ASSERT_EQ(client.post("MainWnd", {"Four", 0, 0}, 5s).status, BusReply::kPosted);
        ASSERT_TRUE(runUntil([&] { return bus.waitingCount() == 4; }));
        // All four messages are in by now, so this gives a delivery that ignored the hold the
        // chance to show itself.
        settle();
        EXPECT_TRUE(handler.heard.empty());
    }
    ASSERT_TRUE(runUntil([&] { return handler.heard.size() == 4; }));
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"message One 0 0", "message Two 0 0",
                                                       "message Three 0 0", "message Four 0 0"}));
    // The sender was kept waiting through the hold and still gets the handler's answer, 7, not a
    // failure status.
    EXPECT_EQ(waiting->readLine(), "reply answered 7");
}

TEST(BusDelivery, APauseKeepsTheBusOutOfTheEventLoopUntilItEnds) {
    RuntimeFolder runtime;
    MessageBus bus;
    RecordingHandler handler;
    BusEndpoint endpoint(bus, "MainWnd", &handler);
    BusClient client(bus);
    // A pointer, so that the delivery can be made inside the pause yet live on after it. Declared
    // after the bus, it is destroyed before it.
    std::unique_ptr<BusDelivery> delivery;
    {
        BusDeliveryPause outer;
        // A delivery made during a pause starts paused too.
        delivery = std::make_unique<BusDelivery>(bus);
        {
            BusDeliveryPause inner;
            EXPECT_TRUE(BusDeliveryPause::isActive());
            // kPosted comes back although nothing is reading the bus: a post does not wait for the
            // handler.
            ASSERT_EQ(client.post("MainWnd", {"Early", 0, 0}, 5s).status, BusReply::kPosted);
        }
        EXPECT_TRUE(BusDeliveryPause::isActive()) << "pauses nest";
        ASSERT_EQ(client.post("MainWnd", {"Late", 0, 0}, 5s).status, BusReply::kPosted);
        settle();
        EXPECT_TRUE(handler.heard.empty());
        EXPECT_EQ(bus.connectionCount(), 0u) << "not even read";
        EXPECT_EQ(bus.waitingCount(), 0u);
    }
    EXPECT_FALSE(BusDeliveryPause::isActive());
    ASSERT_TRUE(runUntil([&] { return handler.heard.size() == 2; }));
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"message Early 0 0", "message Late 0 0"}));
}

TEST(BusDelivery, DeliveryResumesWhenThePauseEnds) {
    RuntimeFolder runtime;
    MessageBus bus;
    BusDelivery delivery(bus);
    RecordingHandler handler;
    BusEndpoint endpoint(bus, "MainWnd", &handler);
    BusClient client(bus);
    // On the heap so that reset() can end the pause in mid-test. Here the delivery exists before
    // the pause, the reverse of the test above.
    auto pause = std::make_unique<BusDeliveryPause>();
    ASSERT_EQ(client.post("MainWnd", {"Waited", 1, 2}, 5s).status, BusReply::kPosted);
    settle();
    EXPECT_TRUE(handler.heard.empty());
    pause.reset();
    ASSERT_TRUE(runUntil([&] { return !handler.heard.empty(); }));
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Waited 1 2"});
}

}  // namespace
}  // namespace lh
