#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WizardTestKit.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/StandInService.h"
#include "testsupport/TempDir.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/Crc32.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderService.h"
#include "wizard/OrderTransaction.h"
#include "wizard/OrderTransactionHost.h"
#include "wizard/SoapLog.h"

namespace lh {
namespace {

struct FtpServer {
    TempDir root;
    ChildProcess process;
    int port = 0;
    FtpServer()
        : process({ChildProcess::python(), std::string(LH_SOURCE_DIR) + "/tools/stand_in_ftp.py",
                   root.path(), "uploader", "secret"}) {
        // The server reports its port on this line, so the test needs no fixed number. The five
        // characters of the prefix are skipped: from "port 2121" the number 2121 is read.
        const std::string line = process.readLineStartingWith("port ");
        port = std::atoi(line.c_str() + 5);
        // The CreateOrder reply names /orders as the root asset path, so the folder has to exist
        // before the first upload.
        std::filesystem::create_directories(root.path() + "/orders");
    }
    std::string url() const { return "ftp://127.0.0.1:" + std::to_string(port); }
};

// Wraps text as the body of a SOAP envelope. Nothing is escaped, so the text has to be well-formed
// XML already.
std::string envelope(const std::string& body) {
    return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
           "envelope/\"><soap:Body>" +
           body + "</soap:Body></soap:Envelope>";
}
// Derives the element names from the method: CloseOrder gives CloseOrderResponse around
// CloseOrderResult around the members.
std::string result(const char* method, const std::string& members) {
    return envelope(std::string("<") + method + "Response><" + method + "Result>" + members + "</" +
                    method + "Result></" + method + "Response>");
}
// The code and the message travel in the detail element. The faultstring is a fixed x, so a
// message that shows up in a box must come from the detail.
std::string fault(const std::string& code, const std::string& message) {
    return envelope(
        "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>x</faultstring>"
        "<detail><ExceptionInfo><ExceptionCode>" +
        code + "</ExceptionCode><Message>" + message +
        "</Message></ExceptionInfo></detail></soap:Fault>");
}

// Gives a test its own folder, registry, host, probe, servers and log. folder comes first since
// the registry and log paths lie in it, and registry comes before log, which is built on it. The
// transaction is a local of the test, so it is destroyed before the fixture members whose
// addresses it received.
class OrderRun : public ::testing::Test {
protected:
    TempDir folder;
    Registry registry{{folder.file("user.reg")}, {folder.file("machine.reg")}};
    Recorder host;
    Online probe;
    StandInService service;
    FtpServer ftp;
    SoapLog log{registry, folder.file("soap.log")};
    std::vector<std::string> photos;

    std::unique_ptr<OrderTransaction> makeTransaction(int photoCount, OrderDeadlines deadlines = {},
                                                      std::function<int64_t()> clock = {}) {
        OrderService::setEndpoint(service.url("/ovra02/vraservice.asmx"));
        OrderTransaction::Environment env;
        env.host = &host;
        env.deadlines = deadlines;
        env.clockMs = std::move(clock);
        // A short watch period lets the deadline test see an expired step quickly.
        env.watchPeriodMs = 5;
        env.internet.webSiteUrl = "http://127.0.0.1:1/";
        env.probe = &probe;
        env.log = &log;
        env.machinePassphrase = "0123456789abcdef0123456789abcdef";
        auto transaction = std::make_unique<OrderTransaction>(env);
        OrderService::setEndpoint("");
        ApplicationProperties properties(registry);
        properties.loadFromText("");
        // The order is prepared before the photos are added to it. Adding them also records their
        // paths in photos, which assetReply and assignments read.
        transaction->prepareOrder(properties, nullptr);
        addPhotoAssets(*transaction, folder, photoCount, 100, 37, 'a', false, photos);
        return transaction;
    }
    // Answers the check of an uploaded photo with the size and CRC-32 of the local file. With
    // right set to false the CRC is one too high while the size still matches, so the checksum
    // alone makes the check fail. photo has to be a valid index into photos.
    std::string assetReply(size_t photo, bool right = true) {
        uint32_t crc = 0;
        Crc32::fileChecksum(photos[photo], crc);
        return result("GetAssetInfo",
                      "<Asset><AssetFileSize>" +
                          std::to_string(std::filesystem::file_size(photos[photo])) +
                          "</AssetFileSize><AssetFileCRC32>" +
                          std::to_string(right ? crc : crc + 1) + "</AssetFileCRC32></Asset>");
    }
    // The full-order test looks for this id in the CreateOrder request that follows.
    void replyBegin() {
        service.reply(200, result("BeginTransaction", "<TransactionID>42</TransactionID>"));
    }
    void replyCreate() {
        service.reply(200, result("CreateOrder",
                                  "<OrderReference>R-1</OrderReference><FTPProperties>"
                                  "<FTPMode>PASSIVE</FTPMode><ServerURI>" +
                                      ftp.url() +
                                      "</ServerURI><LogonName>uploader</LogonName>"
                                      "<LogonPassword>secret</LogonPassword><RootAssetPath>"
                                      "/orders</RootAssetPath></FTPProperties>"));
    }
    // Pairs the client ids, which start at 10, with global ids: three photos yield 10 with G0, 11
    // with G1 and 12 with G2.
    std::string assignments() {
        std::string items;
        for (size_t i = 0; i < photos.size(); ++i)
            items += "<AssetIDAssignment ClientAssetID=\"" + std::to_string(10 + i) +
                     "\" GlobalAssetID=\"G" + std::to_string(i) + "\"/>";
        return "<AssetsReceived>" + items + "</AssetsReceived>";
    }
};

TEST_F(OrderRun, AFullOrderIsSentWithItsProgress) {
    auto transaction = makeTransaction(3);
    replyBegin();
    replyCreate();
    for (size_t i = 0; i < 3; ++i) service.reply(200, assetReply(i));
    service.reply(200, result("CloseOrder", assignments()));
    service.reply(200, envelope("<EndTransactionResponse/>"));
    service.reply(200, result("GetApplicationConfig", "<m_MajorVersion>3</m_MajorVersion>"));
    // From here on the local result hides the helper function of the same name, so replies that
    // need the helper are queued above.
    const RunResult result = transaction->runWithWatchdog();

    EXPECT_EQ(toInt(result), 0);
    EXPECT_TRUE(transaction->configurationDelivered());
    // The box text is evaluated when the check fails, and then at least one box exists, so index 0
    // is valid.
    EXPECT_TRUE(host.boxes.empty()) << host.boxes[0];
    const std::vector<std::string> expected = {"501 6/0",
                                               "502 12/1 t1256",
                                               "503 2/1 t1256",
                                               "503 3/1 t1257",
                                               "503 4/1 t1257",
                                               "503 5/3 upload IMG_0.JPG",
                                               "503 6/3 upload IMG_1.JPG",
                                               "503 7/3 upload IMG_2.JPG",
                                               "503 9/1 t1261",
                                               "503 10/1 t1261",
                                               "503 10/1 t1262",
                                               "503 11/1 t1262"};
    // Compares the full list, so an additional, missing or reordered post fails the test too.
    EXPECT_EQ(host.posts, expected);
    // The files arrive under the client id, 10.jpg for IMG_0.JPG, and their bytes have to equal
    // the originals. A file that did not arrive reads as empty text and so differs from its photo.
    for (size_t i = 0; i < 3; ++i) {
        std::ifstream sent(ftp.root.file("orders/" + std::to_string(10 + i) + ".jpg"));
        std::ifstream original(photos[i]);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sent), {}),
                  std::string(std::istreambuf_iterator<char>(original), {}));
    }
    // Requests are taken in the order of the calls: BeginTransaction, CreateOrder, then the check
    // of the first photo.
    const auto begin = service.nextRequest();
    EXPECT_TRUE(
        begin.hasHeader("SOAPAction: \"http://www.lumenhaven.com/OVRAService/BeginTransaction\""));
    // No id exists before the service assigns one, so the first call carries 0 and CreateOrder
    // carries the 42 it got back.
    EXPECT_NE(begin.body.find("<m:TransactionID>0</m:TransactionID>"), std::string::npos);
    const auto create = service.nextRequest();
    EXPECT_NE(create.body.find("<m:TransactionID>42</m:TransactionID>"), std::string::npos);
    EXPECT_NE(create.body.find("RequestedAssetTransferProtocol=\"FTP\""), std::string::npos);
    const auto check = service.nextRequest();
    EXPECT_NE(check.body.find("AssetFileName=\"10.jpg\""), std::string::npos) << check.body;
    // The location is the server URI from the CreateOrder reply with the root asset path appended.
    EXPECT_NE(check.body.find("AssetLocationURI=\"" + ftp.url() + "/orders\""), std::string::npos);
}

// A fault in the first step ends the run with 2, and the service's message reaches the user inside
// the upload error box.
TEST_F(OrderRun, ABeginTransactionFaultIsNotSent) {
    auto transaction = makeTransaction(1);
    service.reply(500, fault("MAINTENANCE", "Back at noon"));
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 2);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: Back at noon\r\n");
}

// Unlike the maintenance message above, the service's own text "no" is not shown here; the box
// carries t1267 instead, and the code is 3.
TEST_F(OrderRun, ACreateOrderFaultIsNotSentAndShowsItsText) {
    auto transaction = makeTransaction(1);
    replyBegin();
    service.reply(500, fault("OTHER", "no"));
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 3);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: t1267\r\n");
}

// The failing step is CreateOrder, as in the test before, so the code is 3 again; the box text
// tells the two cases apart.
TEST_F(OrderRun, NoReplyEndsWithTheFailingStepsCode) {
    auto transaction = makeTransaction(1);
    replyBegin();
    service.reply(0, "");  // the connection closes without a reply
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 3);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: No response from server");
}

TEST_F(OrderRun, AStepPastItsDeadlineIsStoppedWithoutFailureHandling) {
    // The test thread moves this clock while the transaction reads it, so it is atomic. It stands
    // still otherwise, which keeps the deadline independent of real time.
    std::atomic<int64_t> clock{1000};
    OrderDeadlines deadlines;
    deadlines.createOrder = 50;
    auto transaction = makeTransaction(1, deadlines, [&] { return clock.load(); });
    replyBegin();
    service.stall();
    RunResult result{};
    std::thread run([&] { result = transaction->runWithWatchdog(); });
    // Taking both requests makes sure that CreateOrder has begun at 1000 before the clock moves.
    // If the clock moved earlier, the step could start at 1051 and its deadline would not pass.
    service.nextRequest();  // BeginTransaction
    service.nextRequest();  // CreateOrder, now held by the service
    // 1051 - 1000 = 51, one more than the 50 allowed.
    clock += 51;
    // The other thread writes result, so it is read after the join.
    run.join();
    EXPECT_EQ(toInt(result), 9);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Lumenhaven Image Companion: t1264");
    // No post follows this one, where the full order goes on with 4/1.
    EXPECT_EQ(host.posts.back(), "503 3/1 t1257");
}

TEST_F(OrderRun, AFailedCheckIsRetriedWithinThePassBudget) {
    auto transaction = makeTransaction(1);
    replyBegin();
    replyCreate();
    // Four wrong answers: one for the first upload and one for each of the three retries counted
    // below.
    for (int i = 0; i < 4; ++i) service.reply(200, assetReply(0, false));
    service.reply(200, result("CloseOrder", ""));  // the CANCEL of the failed upload
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 3);
    int retries = 0;
    // The comparison yields 1 or 0, so the sum is the number of retry posts for this photo.
    for (const auto& post : host.posts)
        retries += post == "505 0/0 Retrying upload for file: IMG_0.JPG";
    EXPECT_EQ(retries, 3);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: t1266\r\n");
}

}  // namespace
}  // namespace lh
