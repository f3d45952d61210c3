// The bus between real processes: the test endpoint program on the other side.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ipc/BusClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstanceLock.h"
#include "testsupport/BusTestSupport.h"
#include "testsupport/Files.h"

namespace lh {
namespace {

using namespace bustest;
using namespace std::chrono_literals;

// Long enough never to run out on a loaded machine; the answers never depend on it.
constexpr auto kPatient = 30s;
// For a broadcast that must give up on a receiver that never answers: short
// for the test, yet ample for the ones that do answer.
constexpr auto kShort = 2s;

TEST(BusLock, IsTakenOnceAndFreedWhenItsHolderIsKilled) {
    RuntimeFolder runtime;
    MessageBus bus;
    EndpointProcess holder({"lock", "LHOrderCompletion"});
    // Waiting for this line settles the order; without it the two processes would race for the
    // lock.
    ASSERT_EQ(holder.readLine(), "first");

    {
        SingleInstanceLock second(bus, "LHOrderCompletion");
        EXPECT_FALSE(second.isFirst());
        // Losing to another holder is a normal outcome, so the error stays empty. It is filled
        // when the lock could not be tried at all, as the tests further down show.
        EXPECT_TRUE(second.error().empty()) << second.error();
        EXPECT_EQ(second.path(), runtime.busFolder() + "/LHOrderCompletion.lock");
        struct stat st;
        ASSERT_EQ(::stat(second.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EndpointProcess third({"lock", "LHOrderCompletion"});
        EXPECT_EQ(third.readLine(), "second ");
    }

    // A killed process runs no cleanup, so the next start can only be first if the lock ends with
    // its holder and does not depend on the file being removed.
    holder.kill9();
    SingleInstanceLock next(bus, "LHOrderCompletion");
    EXPECT_TRUE(next.isFirst());
    // The lock taken just above is still in scope, so a process started now must come second.
    EndpointProcess after({"lock", "LHOrderCompletion"});
    EXPECT_EQ(after.readLine(), "second ");
}

TEST(BusLock, NamesAreMadeValidAndLinksAreNotFollowed) {
    RuntimeFolder runtime;
    MessageBus bus;
    {
        SingleInstanceLock lock(bus, "Order/Completion:1");
        EXPECT_TRUE(lock.isFirst());
        // Both the slash and the colon become '_', which keeps the name a single file inside the
        // bus folder.
        EXPECT_EQ(lock.path(), runtime.busFolder() + "/Order_Completion_1.lock");
    }
    writeFile(runtime.path() + "/target", "keep");
    // The folder for this link exists because the lock in the block above created it.
    ASSERT_EQ(::symlink((runtime.path() + "/target").c_str(),
                        (runtime.busFolder() + "/Linked.lock").c_str()),
              0);
    SingleInstanceLock linked(bus, "Linked");
    EXPECT_FALSE(linked.isFirst()) << "a lock that cannot be taken counts as a second start";
    EXPECT_NE(linked.error().find("Linked.lock"), std::string::npos) << linked.error();
    // The content is unchanged, so the target was neither truncated nor written through the link.
    EXPECT_EQ(readFile(runtime.path() + "/target"), "keep");
}

TEST(BusLock, AnEmptyNameTakesNoLockAndCountsAsFirst) {
    RuntimeFolder runtime;
    MessageBus bus;
    SingleInstanceLock one(bus, "");
    SingleInstanceLock two(bus, "");
    EXPECT_TRUE(one.isFirst());
    EXPECT_TRUE(two.isFirst());
    EXPECT_FALSE(one.holdsLock());
    // Without a name there is no file to lock, and not even the bus folder is created.
    EXPECT_FALSE(std::filesystem::exists(runtime.busFolder()));
}

TEST(BusLock, AnUnusableFolderCountsAsASecondStart) {
    RuntimeFolder runtime;
    ASSERT_EQ(::mkdir(runtime.busFolder().c_str(), 0777), 0);
    // mkdir's mode is reduced by the umask, so only chmod makes it certain that the folder really
    // has 0777.
    ASSERT_EQ(::chmod(runtime.busFolder().c_str(), 0777), 0);
    MessageBus bus;
    SingleInstanceLock lock(bus, "LHOrderCompletion");
    EXPECT_FALSE(lock.isFirst());
    EXPECT_NE(lock.error().find("has mode 0777"), std::string::npos) << lock.error();
    // The folder is judged before anything is created in it.
    EXPECT_FALSE(std::filesystem::exists(runtime.busFolder() + "/LHOrderCompletion.lock"));
}

TEST(BusProcesses, PostSendCopyDataAndClose) {
    RuntimeFolder runtime;
    MessageBus bus;
    EndpointProcess receiver({"serve", "--answer", "100", "AcquireMainFrameWnd"});
    // The receiver must have its socket in place before the client looks for it. Later lines are
    // read in step with the calls, one for each delivery.
    ASSERT_EQ(receiver.readLine(), "ready");
    BusClient client(bus);

    EXPECT_TRUE(client.find("AcquireMainFrameWnd", kPatient));
    EXPECT_FALSE(client.find("LHORDERCOMPLETIONWND", kPatient));

    BusReply posted = client.post("AcquireMainFrameWnd", {"MediaArrived", 3, 4}, kPatient);
    EXPECT_EQ(posted.status, BusReply::kPosted);
    EXPECT_EQ(receiver.readLine(), "message AcquireMainFrameWnd MediaArrived 3 4");

    BusReply sent = client.send("AcquireMainFrameWnd", {"Query", 0xFFFFFF00u, 9}, kPatient);
    EXPECT_EQ(sent.status, BusReply::kAnswered);
    // The receiver adds 100 to wParam: 4294967040 + 100 = 4294967140, which still fits in 32 bits
    // but would be negative if either side treated it as signed.
    EXPECT_EQ(sent.value, 0xFFFFFF00u + 100);
    EXPECT_EQ(receiver.readLine(), "message AcquireMainFrameWnd Query 4294967040 9");

    // The length is given because of the zero byte: 8 characters up to the colon, the zero and the
    // 'x' make 10. For a record the receiver answers 100 plus its size, hence 110 below.
    std::string bytes("/import:\0x", 10);
    BusReply copied = client.copyData("AcquireMainFrameWnd", {"Relay", bytes}, kPatient);
    EXPECT_EQ(copied.status, BusReply::kAnswered);
    EXPECT_EQ(copied.value, 110u);
    EXPECT_EQ(receiver.readLine(), "copydata AcquireMainFrameWnd Relay 2f696d706f72743a0078");

    BusReply big = client.copyData("AcquireMainFrameWnd",
                                   {"Relay", std::string(kBusMaxDataBytes, 'a')}, kPatient);
    // The largest record allowed: 100 + 65536 = 65636. The receiver reports it by size instead of
    // in hex.
    EXPECT_EQ(big.value, 100u + kBusMaxDataBytes);
    EXPECT_EQ(receiver.readLine(), "copydata AcquireMainFrameWnd Relay 65536-bytes");

    EXPECT_EQ(client.close("AcquireMainFrameWnd", kPatient).status, BusReply::kPosted);
    EXPECT_EQ(receiver.readLine(), "close AcquireMainFrameWnd");
    // Waiting for the exit comes before the check for the socket file, which would otherwise race
    // with the receiver's cleanup.
    EXPECT_EQ(receiver.wait(), 0);
    EXPECT_FALSE(std::filesystem::exists(runtime.busFolder() + "/AcquireMainFrameWnd"));
    EXPECT_EQ(client.send("AcquireMainFrameWnd", {"Query", 0, 0}, kPatient).status,
              BusReply::kNoEndpoint);
}

TEST(BusProcesses, ASendWhoseReceiverDiesReturnsNoAnswer) {
    RuntimeFolder runtime;
    MessageBus bus;
    EndpointProcess receiver({"serve", "--die-on", "Fatal", "MainWnd"});
    ASSERT_EQ(receiver.readLine(), "ready");
    BusClient client(bus);
    BusReply reply = client.send("MainWnd", {"Fatal", 1, 1}, kPatient);
    // The message was delivered but the connection ended without a reply. That differs from
    // kNoEndpoint, where nobody was there to take it.
    EXPECT_EQ(reply.status, BusReply::kNoAnswer);
    int signal = 0;
    // For a process ended by a signal, wait() returns -1 and stores the signal's number.
    EXPECT_EQ(receiver.wait(&signal), -1);
    EXPECT_EQ(signal, SIGKILL);
    // Its socket is left behind, and the next owner replaces it.
    EXPECT_EQ(client.post("MainWnd", {"Hello", 0, 0}, kPatient).status, BusReply::kNoEndpoint);
    EndpointProcess next({"serve", "MainWnd"});
    EXPECT_EQ(next.readLine(), "ready");
}

TEST(BusProcesses, ABroadcastReachesEveryLiveEndpointAndSkipsTheSilent) {
    RuntimeFolder runtime;
    MessageBus bus;
    EndpointProcess a({"serve", "--answer", "100", "AWnd"});
    // This endpoint falls silent only on "Record", so it takes part normally in the first
    // broadcast and holds up the second.
    EndpointProcess b({"serve", "--answer", "200", "--hang-on", "Record", "BWnd"});
    EndpointProcess d({"serve", "--answer", "400", "DWnd"});
    ASSERT_EQ(a.readLine(), "ready");
    ASSERT_EQ(b.readLine(), "ready");
    ASSERT_EQ(d.readLine(), "ready");
    // A socket file with no process behind it must be reported as kNoEndpoint and must not end the
    // broadcast.
    makeStaleSocket(runtime.busFolder() + "/CWnd");
    SingleInstanceLock lock(bus, "Lumenhaven");  // a lock file among the sockets
    RecordingHandler own;
    BusEndpoint ownEndpoint(bus, "OwnWnd", &own);
    BusClient client(bus);

    auto posted = client.broadcastPost({"LHOrderCompleteMessage", 7, 8}, kPatient);
    // Four endpoints in the folder besides the own one, CWnd included; the lock file must not
    // count as a sixth. The results are compared by index, so they have to come in order of class
    // name.
    ASSERT_EQ(posted.size(), 5u);
    const std::pair<const char*, BusReply::Status> expectPosted[] = {
        {"AWnd", BusReply::kPosted},
        {"BWnd", BusReply::kPosted},
        {"CWnd", BusReply::kNoEndpoint},
        {"DWnd", BusReply::kPosted},
        {"OwnWnd", BusReply::kPosted}};
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i].className, expectPosted[i].first);
        EXPECT_EQ(posted[i].reply.status, expectPosted[i].second) << posted[i].className;
    }
    EXPECT_EQ(a.readLine(), "message AWnd LHOrderCompleteMessage 7 8");
    EXPECT_EQ(b.readLine(), "message BWnd LHOrderCompleteMessage 7 8");
    EXPECT_EQ(d.readLine(), "message DWnd LHOrderCompleteMessage 7 8");
    // A post to the own endpoint only waits there until process() hands it to the handler.
    bus.process();
    EXPECT_EQ(own.heard, std::vector<std::string>{"message LHOrderCompleteMessage 7 8"});

    auto copied = client.broadcastCopyData({"Record", "abc"}, kShort);
    ASSERT_EQ(copied.size(), 5u);
    EXPECT_EQ(copied[0].reply.status, BusReply::kAnswered);
    // 100 plus the 3 bytes of "abc"; DWnd gives 400 + 3 in the same way.
    EXPECT_EQ(copied[0].reply.value, 103u);
    EXPECT_EQ(copied[1].reply.status, BusReply::kNoAnswer) << "BWnd never answers";
    EXPECT_EQ(copied[2].reply.status, BusReply::kNoEndpoint) << "CWnd is stale";
    EXPECT_EQ(copied[3].className, "DWnd");
    EXPECT_EQ(copied[3].reply.status, BusReply::kAnswered) << "served after the silent one";
    EXPECT_EQ(copied[3].reply.value, 403u);
    // This process is busy inside the broadcast and cannot run process() meanwhile, so waiting for
    // its own answer would only use up the time.
    EXPECT_EQ(copied[4].reply.status, BusReply::kNoAnswer) << "its own endpoint is not waited on";
    EXPECT_EQ(a.readLine(), "copydata AWnd Record 616263");
    // The silent endpoint did receive the record; only its answer is missing.
    EXPECT_EQ(b.readLine(), "copydata BWnd Record 616263");
    EXPECT_EQ(d.readLine(), "copydata DWnd Record 616263");
}

TEST(BusProcesses, APeerOfAnotherUserIsRefusedOnBothSides) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
    RuntimeFolder runtime;
    MessageBus bus;
    RecordingHandler handler;
    BusEndpoint endpoint(bus, "MainWnd", &handler);
    ASSERT_TRUE(endpoint.isBound());
    // Let the other user reach the socket, as careless folders would.
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(runtime.busFolder().c_str(), 0711), 0);
    // On Linux, connecting takes write permission on the socket file and search permission on the
    // folders above it. With both granted, file modes no longer keep the other user out, and the
    // refusal has to come from the endpoint's look at its peer.
    ASSERT_EQ(::chmod(endpoint.path().c_str(), 0666), 0);
    {
        EndpointProcess intruder({"foreign-post", "MainWnd"});
        ASSERT_EQ(intruder.readLine(), "sent");
        // The intruder's bytes are already queued by now; the endpoint deals with the connection
        // when process() runs.
        bus.process();
        // On Linux, closing a Unix socket that still holds unread bytes gives the peer a reset
        // instead of a plain end of stream, so this word shows that the message was not read.
        EXPECT_EQ(intruder.readLine(), "reset") << "closed unread, without an answer";
        EXPECT_TRUE(handler.heard.empty());
        // The refused connection must not stay behind among the waiting ones.
        EXPECT_EQ(bus.waitingCount(), 0u);
    }
    {
        EndpointProcess impostor({"foreign-listen", "FakeWnd"});
        ASSERT_EQ(impostor.readLine(), "ready");
        // The folder gets its strict mode back before the client uses it, so that the refusal
        // below is about the listener's user and not about the folder.
        ASSERT_EQ(::chmod(runtime.busFolder().c_str(), 0700), 0);
        BusClient client(bus);
        EXPECT_EQ(
            client.copyData("FakeWnd", {"TdwSingleInstanceMsg", "/import:/x"}, kPatient).status,
            BusReply::kRefused);
        // An endpoint owned by another user counts as not found, although something is listening
        // there.
        EXPECT_FALSE(client.find("FakeWnd", kPatient));
        // The input is closed only after both calls, copyData and find, have made their
        // connections, which the two reports below account for.
        impostor.closeInput();
        // It was connected to and closed without a byte written, twice.
        EXPECT_EQ(impostor.readLine(), "accepted 0");
        EXPECT_EQ(impostor.readLine(), "accepted 0");
    }
}

}  // namespace
}  // namespace lh
