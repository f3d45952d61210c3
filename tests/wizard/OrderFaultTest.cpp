// Order runs against the stand-in ordering service, which answers every
// message itself, takes the uploads on a real FTP server and reports what
// arrived there; each case injects one fault and states the result code and
// the progress the run posted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WizardTestKit.h"
#include "shared/config/ConfigArray.h"
#include "shared/net/HttpConnect.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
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

using Lines = std::vector<std::string>;

// The progress of a two-photo order that goes through, in order.
const Lines kFullProgress = {
    "501 6/0",
    "502 11/1 t1256",
    "503 2/1 t1256",
    "503 3/1 t1257",
    "503 4/1 t1257",
    "503 5/3 upload IMG_0.JPG",
    "503 6/3 upload IMG_1.JPG",
    "503 8/1 t1261",
    "503 9/1 t1261",
    "503 9/1 t1262",
    "503 10/1 t1262",
};
// count may be at most 11, the number of lines in kFullProgress. A run that stops early is
// compared with such a prefix: 2 is up to the start of BeginTransaction, 6 up to the naming of the
// first photo, 8 up to CloseOrder.
Lines firstOf(size_t count) {
    return Lines(kFullProgress.begin(), kFullProgress.begin() + count);
}

// Gives each test its own service, FTP folder and registry. The transaction is handed plain
// pointers to the host, the probe and the log held here, so it has to be gone before they are; the
// tests keep it in a local variable for that. Members are declared in the order they depend on
// each other: the folders come before the registry and the service that take their paths.
class StandInRun : public ::testing::Test {
protected:
    TempDir folder;
    TempDir ftpRoot;
    Registry registry{{folder.file("user.reg")}, {folder.file("machine.reg")}};
    Recorder host;
    Online probe;
    ConnectionProbe* runProbe = &probe;  // the check a run makes
    StandInService service{StandInService::builtInOrdering(ftpRoot.path())};
    std::unique_ptr<SoapLog> log;
    std::vector<std::string> photos;

    // Builds a transaction that is ready to run, with its photos written to disk and entered in
    // the order. Client asset IDs start at 10, which uploaded() and the injected photo lists rely
    // on. Tests that call it in a loop clear photos first, so that photos[0] and photos[1] belong
    // to the current order.
    std::unique_ptr<OrderTransaction> makeTransaction(int photoCount, OrderDeadlines deadlines = {},
                                                      std::function<int64_t()> clock = {},
                                                      std::string endpoint = {}) {
        // Replacing the log destroys the one before, and a transaction made earlier holds a plain
        // pointer to that. Only one transaction may therefore be in use at a time.
        log = std::make_unique<SoapLog>(registry, folder.file("soap.log"));
        OrderService::setEndpoint(endpoint.empty() ? service.url("/ovra02/vraservice.asmx")
                                                   : endpoint);
        OrderTransaction::Environment env;
        env.host = &host;
        env.deadlines = deadlines;
        env.clockMs = std::move(clock);
        // A short period lets the watchdog notice a moved clock or a cancel almost at once, which
        // keeps the tests quick.
        env.watchPeriodMs = 5;
        env.internet.webSiteUrl = "http://127.0.0.1:1/";
        env.probe = runProbe;
        env.log = log.get();
        env.machinePassphrase = "0123456789abcdef0123456789abcdef";
        auto transaction = std::make_unique<OrderTransaction>(env);
        // Set again straight after construction, so the transaction has to have taken its own
        // endpoint by now; the runs later still go to the one set above.
        OrderService::setEndpoint("");
        // Ends with this function while the transaction lives on, so prepareOrder must not leave
        // it depending on these properties.
        ApplicationProperties properties(registry);
        properties.loadFromText("");
        transaction->prepareOrder(properties, nullptr);
        addPhotoAssets(*transaction, folder, photoCount, 300, 41, 'k', true, photos);
        return transaction;
    }
    // Queues one fault for the next message of that method. Several for one method are used up in
    // the order they were injected, one per message, which the recovery tests build on. The length
    // goes ahead of the text: "Back at noon" is sent after "inject CreateOrder fault:MAINTENANCE
    // 12".
    void inject(const std::string& method, const std::string& kind,
                const std::string& message = {}) {
        service.command("inject " + method + " " + kind + " " + std::to_string(message.size()),
                        message);
    }
    // The methods the service received, CloseOrder with its verb.
    std::string requests() { return service.command("requests").substr(3); }
    // Searches the whole FTP root, so a test need not know the transaction's folder. A file that
    // is missing and one that is empty both give an empty string.
    std::string uploaded(int clientAssetId) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ftpRoot.path()))
            if (entry.path().filename() == std::to_string(clientAssetId) + ".jpg") {
                std::ifstream in(entry.path());
                return std::string(std::istreambuf_iterator<char>(in), {});
            }
        return {};
    }
    // Takes an index into photos, not a client asset ID: photo 0 is the one uploaded as 10.
    std::string original(size_t photo) {
        std::ifstream in(photos[photo]);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

const char kFullRun[] =
    "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT EndTransaction "
    "GetApplicationConfig";

TEST_F(StandInRun, ASeveralPhotoOrderGoesThroughAndTakesTheDeliveredConfiguration) {
    auto transaction = makeTransaction(2);
    const RunResult result = transaction->runWithWatchdog();

    EXPECT_EQ(toInt(result), 0);
    EXPECT_EQ(host.posts, kFullProgress);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(requests(), kFullRun);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(uploaded(10 + static_cast<int>(i)), original(i));
    MessageArray& assets = transaction->order().array("OrderAsset");
    // The ID joins the transaction number 4701 with the client asset ID. It comes from the
    // CloseOrder reply and is stored back into the order's own asset.
    EXPECT_EQ(assets.item(0)->text("GlobalAssetID").value(), "G4701-10");
    EXPECT_EQ(assets.item(1)->text("GlobalAssetID").value(), "G4701-11");
    ASSERT_TRUE(transaction->configurationDelivered());
    EXPECT_EQ(transaction->deliveredConfiguration().text("MajorVersion"), "1");
    EXPECT_GE(transaction->deliveredConfiguration()
                  .catalog()
                  .element("Products")
                  .array("ProductArray")
                  .itemCount(),
              6u);
    // Everything after BeginTransaction went to the order server it named.
    EXPECT_EQ(transaction->request(OrderMethod::EndTransaction).url(),
              service.url("/orders/vraservice.asmx"));
}

TEST_F(StandInRun, AFaultAtEachStepLeavesThatStepsCode) {
    struct Case {
        const char* method;
        int code;
        const char* box;
        // A number for firstOf(). Each later step adds lines, so this also pins down where the run
        // stopped.
        size_t progress;  // how much of the full progress was posted
        const char* requests;
    };
    // The result code names the step that failed, not the kind of fault. A refused GetAssetInfo
    // has a code of its own, 7, and no cancel follows it; CloseOrder is sent here only to commit.
    const Case cases[] = {
        {"BeginTransaction", 2, "t1270", 2, "BeginTransaction"},
        {"CreateOrder", 3, "t1267", 4, "BeginTransaction CreateOrder"},
        {"GetAssetInfo", 7, "t1266", 6, "BeginTransaction CreateOrder GetAssetInfo"},
        {"CloseOrder", 4, "t1269", 8,
         "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT"},
        {"EndTransaction", 5, "t1271", 9,
         "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT EndTransaction"},
        // The order is in: it still counts as sent.
        {"GetApplicationConfig", 6, "t1272", 10, kFullRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The cases share one fixture, so what the last run recorded is emptied first. The
        // service's list of requests cannot be emptied this way and keeps growing.
        host.posts.clear();
        host.boxes.clear();
        photos.clear();
        auto transaction = makeTransaction(2);
        // Remembers the requests of earlier cases so that they can be cut off the front
        // afterwards.
        const std::string before = requests();
        inject(c.method, "fault:OTHER", "refused");
        const RunResult result = transaction->runWithWatchdog();
        EXPECT_EQ(toInt(result), c.code);
        EXPECT_EQ(host.posts, firstOf(c.progress));
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], std::string("Order Upload Error: ") + c.box + "\r\n");
        const std::string all = requests();
        // The extra 1 skips the space between the old requests and the new ones. In the first case
        // there is nothing old and no space, so the whole list is taken.
        EXPECT_EQ(all.substr(before.empty() ? 0 : before.size() + 1), c.requests);
        EXPECT_FALSE(transaction->configurationDelivered());
    }
}

TEST_F(StandInRun, MaintenanceShowsTheServicesMessage) {
    auto transaction = makeTransaction(1);
    inject("CreateOrder", "fault:MAINTENANCE", "Back at noon");
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 3);
    ASSERT_EQ(host.boxes.size(), 1u);
    // The service's own text stands where t1267 would be for another fault in the same step, and
    // the code stays 3.
    EXPECT_EQ(host.boxes[0], "Order Upload Error: Back at noon\r\n");
}

TEST_F(StandInRun, NoReplyEndsWithTheFailingStepsCode) {
    struct Case {
        const char* method;
        const char* kind;
        // Here a GetAssetInfo without a reply gives 3, as for an upload that failed, while a fault
        // reply from it gives 7. A lost GetApplicationConfig gives 0, though a fault there gives
        // 6.
        int code;
        size_t progress;
    };
    const Case cases[] = {
        {"BeginTransaction", "drop", 2, 2},
        {"CreateOrder", "reset", 3, 4},
        {"CreateOrder", "empty", 3, 4},   // an empty body is no reply either
        {"GetAssetInfo", "reset", 3, 6},  // a file that could not be checked was not sent
        {"CloseOrder", "drop", 4, 8},
        {"EndTransaction", "reset", 5, 9},
        {"GetApplicationConfig", "drop", 0, 10},  // after EndTransaction: sent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.kind);
        host.posts.clear();
        host.boxes.clear();
        photos.clear();
        auto transaction = makeTransaction(2);
        inject(c.method, c.kind);
        const RunResult result = transaction->runWithWatchdog();
        EXPECT_EQ(toInt(result), c.code);
        EXPECT_EQ(host.posts, firstOf(c.progress));
        ASSERT_EQ(host.boxes.size(), 1u);
        // This text has no line break at its end, unlike the boxes that carry a step's own
        // message.
        EXPECT_EQ(host.boxes[0], "Order Upload Error: No response from server");
    }
}

TEST_F(StandInRun, AClosedPortIsNoReply) {
    std::string closed;
    {
        // Starting a second service and letting it go yields an address that was valid a moment
        // ago but has no listener now, without picking a port number by hand.
        StandInService gone;
        closed = gone.url("/ovra02/vraservice.asmx");
    }
    auto transaction = makeTransaction(1, {}, {}, closed);
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 2);
    // Written out because kFullProgress belongs to two photos: the 502 total is 11 for two and 10
    // for one.
    EXPECT_EQ(host.posts, Lines({"501 6/0", "502 10/1 t1256"}));
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: No response from server");
}

TEST_F(StandInRun, MalformedRepliesFailOnlyWhereAResultIsRequired) {
    // "malformed": the response element without its result; "garbled": a
    // body that is not XML at all.
    struct Case {
        const char* method;
        const char* kind;
        int code;
        size_t progress;
        const char* box;  // null: none
    };
    // What a step needs from its reply decides the outcome. CreateOrder without a result ends with
    // 3, whereas EndTransaction runs on through all 11 lines. GetApplicationConfig needs its
    // result again and ends with 6.
    const Case cases[] = {
        {"BeginTransaction", "malformed", 2, 2, "t1270"},
        {"CreateOrder", "malformed", 3, 4, "t1267"},
        {"CreateOrder", "garbled", 3, 4, "t1267"},
        {"GetAssetInfo", "malformed", 7, 6, "t1266"},
        // Every part of CloseOrderResult may be missing, but the result itself may not.
        {"CloseOrder", "malformed", 4, 8, "t1269"},
        {"CloseOrder", "garbled", 4, 8, "t1269"},
        // EndTransaction expects nothing but an optional header: any reply
        // that is not a fault will do, even one that is not XML.
        {"EndTransaction", "malformed", 0, 11, nullptr},
        {"EndTransaction", "garbled", 0, 11, nullptr},
        {"GetApplicationConfig", "malformed", 6, 10, "t1272"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.kind);
        host.posts.clear();
        host.boxes.clear();
        photos.clear();
        auto transaction = makeTransaction(2);
        inject(c.method, c.kind);
        const RunResult result = transaction->runWithWatchdog();
        EXPECT_EQ(toInt(result), c.code);
        EXPECT_EQ(host.posts, firstOf(c.progress));
        // Without a box the run must have ended silently, which here goes together with code 0 and
        // the full progress.
        if (c.box) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0], std::string("Order Upload Error: ") + c.box + "\r\n");
        } else {
            EXPECT_TRUE(host.boxes.empty());
        }
    }
}

TEST_F(StandInRun, AFailedConnectionCheckEndsTheRunWithTheStepsCode) {
    struct Case {
        // The connection is checked once ahead of each stage, so this number picks the stage that
        // is stopped. With 3, the checks before BeginTransaction, CreateOrder and the uploads
        // succeed and the one before the commit fails: both photos are up, and the order is
        // cancelled with code 3.
        int online;  // checks that still find the service
        int code;
        size_t progress;
        const char* requests;
    };
    const Case cases[] = {
        {0, 2, 0, ""},  // before anything is sent
        {1, 2, 2, "BeginTransaction"},
        // After CreateOrder nothing is cancelled: the run was not.
        {2, 3, 4, "BeginTransaction CreateOrder"},
        {3, 3, 7, "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:CANCEL"},
        {4, 4, 8, "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT"},
        // After EndTransaction the order is in.
        {5, 0, 9,
         "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT "
         "EndTransaction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.online);
        host.posts.clear();
        host.boxes.clear();
        photos.clear();
        // Declared ahead of the transaction, so it outlives the pointer the transaction holds to
        // it.
        Offline offline(c.online);
        runProbe = &offline;
        auto transaction = makeTransaction(2);
        const std::string before = requests();
        const RunResult result = transaction->runWithWatchdog();
        // The pointer goes back to the fixture's probe before this case's Offline is destroyed, so
        // it is not left dangling.
        runProbe = &probe;
        EXPECT_EQ(toInt(result), c.code);
        EXPECT_EQ(host.posts, firstOf(c.progress));
        // A box appears in every case, even the last, where the result is 0 because the order had
        // already gone through.
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], "Order Upload Error: t1265\r\n");
        const std::string all = requests();
        // When a run sends nothing, before.size() + 1 lies past the end of the list, and substr
        // would throw. The limit turns that into an empty string.
        EXPECT_EQ(all.substr(before.empty() ? 0 : std::min(all.size(), before.size() + 1)),
                  c.requests);
        EXPECT_FALSE(transaction->configurationDelivered());
    }
}

TEST_F(StandInRun, AnUnreadablePhotoFailsTheUploadAndCancels) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*spoil)(const std::string& path);
    };
    const Case cases[] = {
        {"missing", [](const std::string& path) { std::filesystem::remove(path); }},
        {"a folder",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         }},
        {"empty", [](const std::string& path) { std::ofstream truncate(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.posts.clear();
        host.boxes.clear();
        photos.clear();
        // The case before may have left a folder or an emptied file under this name, and
        // makeTransaction has to write the photo there again. remove_all handles both and does not
        // mind if nothing is there.
        std::filesystem::remove_all(folder.file("IMG_1.JPG"));
        auto transaction = makeTransaction(2);
        const std::string before = requests();
        // Done after the order was made, so the order still lists the photo and the trouble comes
        // up during the run.
        c.spoil(photos[1]);
        const RunResult result = transaction->runWithWatchdog();
        EXPECT_EQ(toInt(result), 3);
        // The first photo goes up and checks; the second stops the run.
        EXPECT_EQ(host.posts, firstOf(7));
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], "Order Upload Error: t1266\r\n");
        const std::string all = requests();
        EXPECT_EQ(all.substr(before.empty() ? 0 : before.size() + 1),
                  "BeginTransaction CreateOrder GetAssetInfo CloseOrder:CANCEL");
        // Holds for all three cases, whether no file reached the server or one without contents.
        EXPECT_EQ(uploaded(11), "");
    }
}

TEST_F(StandInRun, MissingFtpSettingsSendNothingAndCancel) {
    struct Case {
        const char* what;
        const char* command;  // null: the "no-ftp" reply
    };
    const Case cases[] = {
        {"no FTP account named", nullptr},
        {"no password", "option ftp-password"},
        {"no logon name", "option ftp-logon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.posts.clear();
        host.boxes.clear();
        photos.clear();
        // One of the cases takes away the logon name and another the password, so both are set
        // again before each run. Otherwise a case would also inherit the gap left by the one
        // before.
        service.command("option ftp-logon order-upload");
        service.command("option ftp-password stand-in-secret");
        auto transaction = makeTransaction(2);
        const std::string before = requests();
        if (c.command)
            service.command(c.command);
        else
            inject("CreateOrder", "no-ftp");
        const RunResult result = transaction->runWithWatchdog();
        EXPECT_EQ(toInt(result), 3);
        // Five lines end just before "upload IMG_0.JPG": the missing settings are noticed before
        // the first file is begun. A login the server refuses comes one line later.
        EXPECT_EQ(host.posts, firstOf(5));  // not one file named
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0], "Order Upload Error: t1266\r\n");
        const std::string all = requests();
        EXPECT_EQ(all.substr(before.empty() ? 0 : before.size() + 1),
                  "BeginTransaction CreateOrder CloseOrder:CANCEL");
        EXPECT_EQ(uploaded(10), "");
    }
}

TEST_F(StandInRun, AnHttpEndpointNotWrittenAsLoopbackGetsNoRequest) {
    // The IPv4-mapped form of 127.0.0.1 reaches this machine's own listener,
    // yet is not written as a loopback address: only the refusal keeps the
    // key and passphrase from being sent.
    const std::string refused =
        "http://[::ffff:127.0.0.1]:" + std::to_string(service.port()) + "/ovra02/vraservice.asmx";
    // The fixture's service is listening on this very port, so an empty request list cannot be put
    // down to a dead address.
    auto transaction = makeTransaction(2, {}, {}, refused);
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 2);
    EXPECT_EQ(host.posts, firstOf(2));
    ASSERT_EQ(host.boxes.size(), 1u);
    // The refusal is reported with BeginTransaction's own message, not as a missing reply.
    EXPECT_EQ(host.boxes[0], "Order Upload Error: t1270\r\n");
    EXPECT_EQ(requests(), "");

    // The same address does reach the service with a request that carries no secret.
    std::string reply;
    // This is the counter-check: the request goes out through HttpConnect directly, without the
    // transaction and its endpoint rule, and does arrive.
    ASSERT_TRUE(HttpConnect().download(refused, reply,
                                       "SOAPAction: \"urn:x/GetApplicationConfig\"\r\n"
                                       "Content-Type: text/xml",
                                       "<Envelope/>"));
    // Just this one request is listed, so the earlier run added nothing to it.
    EXPECT_EQ(requests(), "GetApplicationConfig");
}

TEST_F(StandInRun, TheStandInTakesOnlyANumberAsTransactionId) {
    // A TransactionID names a folder under the FTP root; nothing else may
    // reach a path, whether above the root or absolute.
    const std::string outside = std::filesystem::path(folder.path()).filename().string();
    std::ofstream(folder.file("private.txt")) << "not for the service";
    // Sends a bare request, past the transaction, so that parameters the program itself would not
    // produce can be tried. The method is named in the SOAPAction header and again as the body
    // element.
    auto post = [&](const std::string& method, const std::string& params) {
        std::string reply;
        HttpConnect().download(
            service.url("/ovra02/vraservice.asmx"), reply,
            "SOAPAction: \"urn:x/" + method + "\"\r\nContent-Type: text/xml",
            "<Envelope><Body><" + method + ">" + params + "</" + method + "></Body></Envelope>");
        return reply;
    };
    struct Case {
        const char* method;
        std::string params;
    };
    // Seen from the orders folder under the FTP root, the two steps up leave the root, and the
    // name then leads into the other temporary folder if both have the same parent.
    const std::string up = "../../" + outside;
    const Case cases[] = {
        {"CreateOrder", "<TransactionID>" + up + "/escaped</TransactionID>"},
        {"CreateOrder", "<TransactionID>" + folder.file("absolute") + "</TransactionID>"},
        {"CreateOrder", "<TransactionID></TransactionID>"},
        {"GetAssetInfo", "<AssetInfo TransactionID=\"" + up + "\" AssetFileName=\"private.txt\"/>"},
        {"CloseOrder", "<TransactionID>" + up + "</TransactionID><OrderAction Verb=\"COMMIT\"/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        const std::string reply = post(c.method, c.params);
        // The answer must be a refusal of the request itself. The two checks after it make sure
        // that the reply gives away neither the size nor the name of the file outside.
        EXPECT_NE(reply.find("<ExceptionCode>REQUEST</ExceptionCode>"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("AssetFileSize"), std::string::npos);
        EXPECT_EQ(reply.find("private"), std::string::npos);
    }
    // A refused CreateOrder must also leave nothing on disk, since for a valid number it creates a
    // folder.
    EXPECT_FALSE(std::filesystem::exists(folder.file("escaped")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("absolute")));

    // A number is taken as before.
    const std::string reply = post("CreateOrder", "<TransactionID>4711</TransactionID>");
    EXPECT_NE(reply.find("<OrderReference>LH-4711</OrderReference>"), std::string::npos) << reply;
    // Shows where a valid number leads: to a folder of that name under orders.
    EXPECT_TRUE(std::filesystem::is_directory(ftpRoot.file("orders/4711")));
}

TEST_F(StandInRun, AnEmptyCloseOrderResultLeavesEveryPhotoToBeSentAgain) {
    // Every part of CloseOrderResult is optional: an empty one is a success
    // that assigns no photo, so each is sent and checked once more.
    auto transaction = makeTransaction(2);
    inject("CloseOrder", "hollow");
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 0);
    // The second round of uploads posts no progress of its own, so only the two extra GetAssetInfo
    // requests give it away.
    EXPECT_EQ(host.posts, kFullProgress);
    EXPECT_EQ(requests(),
              "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT "
              "GetAssetInfo GetAssetInfo EndTransaction GetApplicationConfig");
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(transaction->order().array("OrderAsset").item(0)->text("GlobalAssetID").value(), "");
}

TEST_F(StandInRun, ACheckThatFailsOnceIsRetriedAndTheOrderGoesThrough) {
    auto transaction = makeTransaction(2);
    inject("GetAssetInfo", "wrong-crc");
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 0);
    Lines expected = kFullProgress;
    // Position 6 is right behind "upload IMG_0.JPG", the sixth line, and ahead of IMG_1.JPG. The
    // single fault is used up by the first check, so three checks are sent in all: one failed, one
    // repeated and one for the second photo.
    expected.insert(expected.begin() + 6, "505 0/0 Retrying upload for file: IMG_0.JPG");
    EXPECT_EQ(host.posts, expected);
    EXPECT_EQ(requests(),
              "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo GetAssetInfo "
              "CloseOrder:COMMIT EndTransaction GetApplicationConfig");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(StandInRun, ExhaustedChecksCancelTheOrder) {
    auto transaction = makeTransaction(2);
    // Four faults match the first attempt and three retries, which uses up all the tries for
    // IMG_0.JPG. With three, the last retry would succeed.
    for (int i = 0; i < 4; ++i) inject("GetAssetInfo", "wrong-crc");
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 3);
    Lines expected = firstOf(6);
    // The run ends on the retry lines: IMG_1.JPG is not begun once the first photo has failed for
    // good.
    expected.insert(expected.end(), 3, "505 0/0 Retrying upload for file: IMG_0.JPG");
    EXPECT_EQ(host.posts, expected);
    EXPECT_EQ(requests(),
              "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo GetAssetInfo "
              "GetAssetInfo CloseOrder:CANCEL");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: t1266\r\n");
}

TEST_F(StandInRun, ARefusedFtpLoginSendsNothingAndCancels) {
    auto transaction = makeTransaction(2);
    // Changed on the service after the order was made; the login happens during the run, so it
    // meets the new password.
    service.command("option ftp-password wrong-password");
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 3);
    // The first file is named before the login is tried, hence six lines. No retry line follows,
    // and no check is sent.
    EXPECT_EQ(host.posts, firstOf(6));
    EXPECT_EQ(requests(), "BeginTransaction CreateOrder CloseOrder:CANCEL");
    EXPECT_EQ(uploaded(10), "");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: t1266\r\n");
}

TEST_F(StandInRun, AStepPastItsDeadlineIsStopped) {
    // Stands in for the real clock, so a deadline of a minute can pass without waiting for it. It
    // is atomic because the test moves it while the run reads it from other threads.
    std::atomic<int64_t> clock{5000};
    OrderDeadlines deadlines;
    deadlines.beginTransaction = 60000;
    auto transaction = makeTransaction(2, deadlines, [&] { return clock.load(); });
    inject("BeginTransaction", "stall");
    RunResult result{};
    // The run blocks on the held reply, so it needs a thread of its own. result may be read only
    // after join().
    std::thread run([&] { result = transaction->runWithWatchdog(); });
    // Waits until the step has really begun. If the clock were moved earlier, the step would start
    // from the later time and its deadline would not pass.
    service.nextRequest();  // BeginTransaction, now held by the service
    // From 5000 to 65001 is 60001, one more than the 60000 allowed.
    clock += 60001;
    run.join();
    EXPECT_EQ(toInt(result), 9);
    EXPECT_EQ(host.posts, firstOf(2));
    ASSERT_EQ(host.boxes.size(), 1u);
    // A deadline has its own box text, without the "Order Upload Error" opening and without a line
    // break at the end.
    EXPECT_EQ(host.boxes[0], "Lumenhaven Image Companion: t1264");
    EXPECT_EQ(requests(), "BeginTransaction");
}

TEST_F(StandInRun, ACancelDuringTheUploadStopsTheRunQuietly) {
    auto transaction = makeTransaction(2);
    inject("GetAssetInfo", "stall");
    RunResult result{};
    std::thread run([&] { result = transaction->runWithWatchdog(); });
    // Takes BeginTransaction, CreateOrder and the first GetAssetInfo in turn. Once the third is
    // in, the first photo has been uploaded and its check is waiting, so the moment of the cancel
    // is fixed.
    for (int i = 0; i < 3; ++i) service.nextRequest();  // held in the first file's check
    transaction->requestCancel();
    run.join();
    // The same code as for a passed deadline; the two are told apart by the box, which a cancel
    // does not show.
    EXPECT_EQ(toInt(result), 9);
    EXPECT_EQ(host.posts, firstOf(6));
    EXPECT_TRUE(host.boxes.empty());
    // No CloseOrder:CANCEL is sent after the user's cancel, and the photo already uploaded stays
    // on the server.
    EXPECT_EQ(requests(), "BeginTransaction CreateOrder GetAssetInfo");
    EXPECT_EQ(uploaded(10), original(0));
}

TEST_F(StandInRun, ATransactionFaultIsRecoveredByUploadingTheListedPhotos) {
    auto transaction = makeTransaction(2);
    // The list of photos sits inside ordinary message text and has to be picked out of it. ID 11
    // is the second photo, so only IMG_1.JPG is sent again.
    inject("CloseOrder", "fault:TRANSACTION",
           "Missing: <AssetsReceived><AssetIDAssignment ClientAssetID=\"11\" GlobalAssetID=\"\"/>"
           "</AssetsReceived>");
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 0);
    // The first eight lines reach the commit that fails. Recovery then adds its own lines, and the
    // run rejoins the usual progress at "503 9/1 t1261".
    Lines expected = firstOf(8);
    for (const char* line :
         {"502 1/3 t1263", "503 1/3 upload IMG_1.JPG", "503 1/3 upload IMG_1.JPG", "503 9/1 t1261",
          "503 9/1 t1262", "503 10/1 t1262"})
        expected.push_back(line);
    EXPECT_EQ(host.posts, expected);
    // One GetAssetInfo follows the failed commit, for the one photo listed. CloseOrder is not
    // repeated: the run goes straight on to EndTransaction.
    EXPECT_EQ(requests(),
              "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT "
              "GetAssetInfo EndTransaction GetApplicationConfig");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(StandInRun, AFailedTransactionRecoveryStaysACloseOrderFailure) {
    auto transaction = makeTransaction(2);
    inject("CloseOrder", "fault:TRANSACTION",
           "<AssetsReceived><AssetIDAssignment ClientAssetID=\"10\" GlobalAssetID=\"\"/>"
           "<AssetIDAssignment ClientAssetID=\"11\" GlobalAssetID=\"\"/></AssetsReceived>");
    // Without these two, the faults queued next would hit the main pass, and the run would be
    // cancelled before CloseOrder was reached.
    inject("GetAssetInfo", "pass");  // the two checks of the main pass
    inject("GetAssetInfo", "pass");
    for (int i = 0; i < 4; ++i)
        inject("GetAssetInfo", "wrong-crc");  // the first listed never checks
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 4);
    // Two photos are listed, hence "502 2/3" where a single one gives "502 1/3". IMG_0.JPG is
    // tried once and then three times more; IMG_1.JPG is not reached.
    Lines expected = firstOf(8);
    expected.push_back("502 2/3 t1263");
    expected.push_back("503 1/3 upload IMG_0.JPG");
    expected.insert(expected.end(), 3, "505 0/0 Retrying upload for file: IMG_0.JPG");
    expected.push_back("503 2/3 upload IMG_0.JPG");
    EXPECT_EQ(host.posts, expected);
    // Four checks follow the commit, all for the first photo, and no cancel is sent. The code
    // therefore stays 4, that of CloseOrder, and not the 3 of a failed upload.
    EXPECT_EQ(requests(),
              "BeginTransaction CreateOrder GetAssetInfo GetAssetInfo CloseOrder:COMMIT "
              "GetAssetInfo GetAssetInfo GetAssetInfo GetAssetInfo");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "Order Upload Error: t1269\r\n");
}

TEST_F(StandInRun, ACloseOrderFailureLogsTheOrderWithSecretsMasked) {
    // Has to come before makeTransaction, which builds the SoapLog on this registry.
    registry.setDword(RegRoot::CurrentUser, ApplicationProperties::kProductKey, "log", 2);
    auto transaction = makeTransaction(1);
    // Plants a key that is easy to recognise, so that the log can be searched for it afterwards.
    transaction->request(OrderMethod::CreateOrder)
        .params()
        .text("AuthenticationKey")
        .setValue("KEY-77");
    inject("CloseOrder", "fault:OTHER", "refused");
    const RunResult result = transaction->runWithWatchdog();
    EXPECT_EQ(toInt(result), 4);
    std::ifstream in(folder.file("soap.log"));
    const std::string record((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(record.find("CreateOrder"), std::string::npos);
    // The reply to CreateOrder must be in the log too, which gives the password check below its
    // meaning: that same reply carries the FTP password.
    EXPECT_NE(record.find("<OrderReference>LH-4701</OrderReference>"), std::string::npos) << record;
    EXPECT_EQ(record.find("KEY-77"), std::string::npos);
    EXPECT_EQ(record.find("stand-in-secret"), std::string::npos);  // the FTP password of the reply
    // Masking with perms::all leaves the nine access bits, and the comparison is exact: the owner
    // may read and write, and nobody else has access.
    EXPECT_EQ(std::filesystem::status(folder.file("soap.log")).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
}  // namespace lh
