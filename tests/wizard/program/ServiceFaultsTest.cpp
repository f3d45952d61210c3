// LumenhavenWiz as a real process against the stand-in ordering service when
// the service misbehaves: a reply that is not XML, a reply of several
// megabytes, a reply that never comes, an FTP session dropped part way
// through an upload. Each time the order file stays, the user is told, and
// the order the user then sends again is committed once: the stand-in's
// request log never shows an order committed twice. The log the run leaves
// holds neither the card number nor the password of the order. Nothing
// sleeps: the test waits for the wizard's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../OrderFileKit.h"
#include "WizardProgramKit.h"
#include "platform/FileLogger.h"
#include "platform/TempFolder.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/crypto/UserConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/settings/SettingsStore.h"
#include "shared/soap/SOAPParamBinary.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/StandInService.h"
#include "testsupport/TextCount.h"
#include "wizard/OrderService.h"
#include "wizard/QueuedOrder.h"
#include "wizard/program/WizardProgram.h"

namespace lh {
namespace {

using namespace test;

constexpr const char* kCardNumber = "4111111111111111";
constexpr const char* kPassword = "Harbour-Lights-42";

class ServiceFaults : public ::testing::Test {
protected:
    void SetUp() override {
        openSettingsStore(kWizardSettingsKeyString);
        SettingsAccess settings;
        const std::string endpoint = service.url("/ovra02/vraservice.asmx");
        settings.writeString(OrderService::kEndpointSetting, endpoint);
        settings.writeString(kWebSiteUrlSetting, service.url("/"));
        settings.writeString(kServiceHostUrlSetting, endpoint);
        writeConfiguration();
        std::string answers;
        for (int i = 0; i < 20; ++i) answers += "box 1\n";
        writeFile(script.file("answers"), answers);
        env.set("LH_TEST_SCRIPT", script.file("answers").c_str());
        // A reply that never comes is given up after three seconds.
        env.set(kStepDeadlineVariable, "3000");
    }

    // The configuration the service delivered last, naming the stand-in. A
    // finished order brings the stand-in's own, which names another server.
    void writeConfiguration() {
        std::string text = ResourceLibrary::instance().appConfig();
        const std::string from = "<ServerURI>", to = "</ServerURI>";
        const size_t start = text.find(from) + from.size();
        text.replace(start, text.find(to, start) - start, service.url("/ovra02/vraservice.asmx"));
        std::filesystem::create_directories(folder.folder());
        ApplicationConfig config;
        config.setPath(folder.folder() + "/" + ApplicationConfig::fileName());
        ASSERT_TRUE(config.save(text));
    }

    // A due upload order of two photos with a verified key and a card, as
    // the checkout leaves it, written under a number of its own.
    int32_t writeOrder() {
        int32_t number = 0;
        folder.nextFree(&number);
        OrderBuilder order(makeRef<QueuedOrder>(QueuedOrder::Setup{}), photos.path());
        order.type("UPLOAD").fileId(number).photo(40000).photo(30000, 'q').item();
        order.credentials("harbour@example.org", kPassword, "KEY-1234", true);
        order.order()
            .transaction()
            .order()
            .element("OrderForm")
            .element("OrderHeader")
            .array("Payment")
            .appendNew()
            .element("CreditCardInfo")
            .bytes("EncryptedCreditCardNumber")
            .setValue(kCardNumber);
        EXPECT_TRUE(order.write(folder.filePath(number), QueuedOrder::kScheduled));
        return number;
    }
    std::string statusOf(int32_t number) {
        RefPtr<QueuedOrder> order = makeRef<QueuedOrder>(QueuedOrder::Setup{});
        return order->load(folder.filePath(number)) ? order->document().status() : "(unread)";
    }
    // The wizard run to its end: its exit code.
    int runWizard() {
        std::filesystem::remove(script.file("answers.record"));
        return ChildProcess::run({LH_WIZARD_PROGRAM});
    }
    std::string boxes() { return readFile(script.file("answers.record")); }
    std::string requests() {
        const std::string line = service.command("requests");
        return line.size() > 3 ? line.substr(3) : std::string();
    }

    TempFolder ftpRoot;
    TempFolder photos;
    TempFolder script;
    ScopedEnv env;
    StandInService service{StandInService::builtInOrdering(ftpRoot.path())};
    OrderFolder folder = OrderFolder::standard();
};

TEST_F(ServiceFaults, AFailedRunKeepsTheOrderTellsTheUserAndNothingIsCommittedTwice) {
    struct Row {
        const char* what;
        std::function<void(StandInService&)> fault;
    };
    const Row rows[] = {
        {"a reply that is not XML",
         [](StandInService& s) { s.command("inject CreateOrder garbled 0"); }},
        {"a reply of several megabytes",
         [](StandInService& s) {
             s.reply(200, std::string(6 << 20, 'x'), {"Content-Type: text/xml"});
         }},
        {"a reply that never comes",
         [](StandInService& s) { s.command("inject CreateOrder stall 0"); }},
        {"an FTP session dropped part way",
         [](StandInService& s) { s.command("option ftp-drop-after 20000"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        writeConfiguration();
        const size_t committed = test::occurrences(requests(), "CloseOrder:COMMIT");
        row.fault(service);
        const int32_t failed = writeOrder();
        EXPECT_EQ(runWizard(), 0);
        EXPECT_TRUE(std::filesystem::exists(folder.filePath(failed))) << "the order file stays";
        EXPECT_EQ(statusOf(failed), "ERROR");
        EXPECT_NE(boxes().find("box "), std::string::npos) << "the user was told";
        EXPECT_EQ(test::occurrences(requests(), "CloseOrder:COMMIT"), committed) << requests();

        // The user sends the order again; the failed one is not sent with it.
        const int32_t again = writeOrder();
        EXPECT_EQ(runWizard(), 0);
        EXPECT_EQ(statusOf(again), "COMPLETE") << boxes();
        EXPECT_EQ(statusOf(failed), "ERROR");
        EXPECT_EQ(test::occurrences(requests(), "CloseOrder:COMMIT"), committed + 1)
            << "committed once\n"
            << requests();
    }
    const std::string log = readFile(folder.folder() + "/" + FileLogger::kFileName);
    EXPECT_EQ(test::occurrences(log, "not sent"), std::size(rows)) << log;
    EXPECT_EQ(log.find(kCardNumber), std::string::npos) << log;
    EXPECT_EQ(log.find(kPassword), std::string::npos) << log;
}

}  // namespace
}  // namespace lh
