/*
 * Checks the message bus over real Unix sockets in a private runtime folder: where its folder lies
 * and who may reach it, how endpoint names are bound, and how frames are received, held, refused
 * and answered. Sender and receiver share one thread, so what a client or raw socket writes waits
 * in the kernel until bus.process() reads it and calls the handler. Tests therefore write first,
 * process next, and then compare what the handler heard. The runtime folder has to be in place
 * before a bus is built, because the bus folder lies inside it. Time limits on received frames run
 * on a manual clock that the test moves itself.
 */
#include "platform/ipc/MessageBus.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/ManualClock.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/BusFrame.h"
#include "testsupport/BusTestSupport.h"
#include "testsupport/Files.h"

namespace lh {
namespace {

using namespace bustest;
using namespace std::chrono_literals;

// Polls with a zero timeout, so it reports the state at this moment and never blocks the test.
bool readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

TEST(MessageBusFolder, ComesFromTheRuntimeFolderElseTheTemporaryFolder) {
    ScopedEnv env;
    // The trailing slash must not be doubled in the result.
    env.set("XDG_RUNTIME_DIR", "/run/user/1000/");
    env.set("TMPDIR", "/var/tmp");
    EXPECT_EQ(MessageBus::defaultFolder(), "/run/user/1000/lumenhaven");
    env.set("XDG_RUNTIME_DIR", nullptr);
    // The temporary folder is shared between users, so the name carries the user id there: user
    // 1000 gets /var/tmp/lumenhaven-1000.
    const std::string uid = std::to_string(::geteuid());
    EXPECT_EQ(MessageBus::defaultFolder(), "/var/tmp/lumenhaven-" + uid);
    // A relative runtime folder counts as unset, since it would name a different place for each
    // working directory.
    env.set("XDG_RUNTIME_DIR", "relative/run");
    EXPECT_EQ(MessageBus::defaultFolder(), "/var/tmp/lumenhaven-" + uid);
    env.set("TMPDIR", nullptr);
    EXPECT_EQ(MessageBus::defaultFolder(), "/tmp/lumenhaven-" + uid);
}

TEST(MessageBusFolder, IsCreatedForTheUserAloneWhateverTheCreationMask) {
    RuntimeFolder runtime;
    // This mask also takes the owner's write bit: a plain mkdir with 0700 would give 0700 & ~0277
    // = 0500. The mode must therefore come out right regardless of the mask. The mask belongs to
    // the whole process, so it is put back before the first assertion that could leave the test
    // early.
    mode_t old = ::umask(0277);
    MessageBus bus;
    std::string error;
    bool prepared = bus.prepareFolder(&error);
    ::umask(old);
    ASSERT_TRUE(prepared) << error;
    struct stat st;
    ASSERT_EQ(::lstat(runtime.busFolder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Masking with 07777 drops the file type bits but keeps setuid, setgid and sticky, so a stray
    // special bit would fail the comparison too.
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(bus.folder(), runtime.busFolder());
}

TEST(MessageBusFolder, AFolderOthersCouldReachIsRefusedByName) {
    struct Case {
        const char* what;
        void (*make)(const std::string& folder, const std::string& elsewhere);
        const char* reason;
    };
    // Modes 0703 and 1700 are set with chmod because mkdir's mode is cut by the creation mask:
    // under mask 022, 0703 would become 0701. The expected reason quotes the mode in octal,
    // special bits included.
    const Case cases[] = {
        {"group and others may enter",
         [](const std::string& f, const std::string&) { ::mkdir(f.c_str(), 0755); },
         "has mode 0755 instead of 0700"},
        {"others may write",
         [](const std::string& f, const std::string&) {
             ::mkdir(f.c_str(), 0700);
             ::chmod(f.c_str(), 0703);
         },
         "has mode 0703 instead of 0700"},
        {"sticky bit",
         [](const std::string& f, const std::string&) {
             ::mkdir(f.c_str(), 0700);
             ::chmod(f.c_str(), 01700);
         },
         "has mode 1700 instead of 0700"},
        {"a link to a good folder",
         [](const std::string& f, const std::string& elsewhere) {
             ::mkdir(elsewhere.c_str(), 0700);
             // ASSERT_EQ returns only from this lambda, not from the test; the checks in the loop
             // below still run after a failure here.
             ASSERT_EQ(::symlink(elsewhere.c_str(), f.c_str()), 0);
         },
         "is a symbolic link"},
        {"a file", [](const std::string& f, const std::string&) { writeFile(f, "x"); },
         "is not a folder"},
    };
    for (const Case& c : cases) {
        // A new runtime folder for each case, so that what one case made does not stand in the way
        // of the next.
        RuntimeFolder runtime;
        c.make(runtime.busFolder(), runtime.path() + "/elsewhere");
        MessageBus bus;
        std::string error;
        EXPECT_FALSE(bus.prepareFolder(&error)) << c.what;
        EXPECT_NE(error.find(runtime.busFolder()), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // Nothing is bound, locked or sent there.
        RecordingHandler handler;
        // The endpoint and the client must each refuse the folder themselves, not rely on the
        // caller having looked at the result of prepareFolder.
        BusEndpoint endpoint(bus, "MainWnd", &handler);
        EXPECT_FALSE(endpoint.isBound()) << c.what;
        EXPECT_NE(endpoint.error().find(runtime.busFolder()), std::string::npos) << c.what;
        BusClient client(bus);
        // The status is kFailed and not kNoEndpoint: a sender can tell an unusable folder from a
        // program that is not running.
        EXPECT_EQ(client.post("MainWnd", {"Hello", 0, 0}, 1s).status, BusReply::kFailed);
        EXPECT_NE(client.lastError().find(c.reason), std::string::npos) << client.lastError();
    }
}

TEST(MessageBusFolder, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    RuntimeFolder runtime;
    ASSERT_EQ(::mkdir(runtime.busFolder().c_str(), 0700), 0);
    // The mode stays 0700, so the owner is the only thing left to object to.
    ASSERT_EQ(::chown(runtime.busFolder().c_str(), 65534, 65534), 0);
    MessageBus bus;
    std::string error;
    EXPECT_FALSE(bus.prepareFolder(&error));
    EXPECT_NE(error.find(runtime.busFolder() + ": belongs to user 65534"), std::string::npos)
        << error;
}

TEST(MessageBusFolder, ASocketPathOneByteTooLongIsRefusedNeverShortened) {
    RuntimeFolder runtime;
    MessageBus bus;
    ASSERT_TRUE(bus.prepareFolder(nullptr));
    // A Unix socket address holds 108 bytes on Linux, one of them for the closing zero, which
    // leaves 107 for the path. With a folder of 30 characters, room is 107 - 31 = 76, and 30 + 1 +
    // 76 gives exactly 107.
    const size_t room = 107 - (bus.folder().size() + 1);
    RecordingHandler handler;
    BusEndpoint fits(bus, std::string(room, 'a'), &handler);
    EXPECT_TRUE(fits.isBound()) << fits.error();
    EXPECT_EQ(fits.path().size(), 107u);

    BusEndpoint tooLong(bus, std::string(room + 1, 'b'), &handler);
    EXPECT_FALSE(tooLong.isBound());
    EXPECT_NE(tooLong.error().find("108 bytes long"), std::string::npos) << tooLong.error();
    EXPECT_NE(tooLong.error().find("at most 107"), std::string::npos) << tooLong.error();
    // This is the path that cutting the last byte would have produced. A shortened name could
    // collide with another endpoint's, so nothing may appear there.
    EXPECT_FALSE(std::filesystem::exists(bus.folder() + "/" + std::string(room, 'b')));
    BusClient client(bus);
    EXPECT_EQ(client.post(std::string(room + 1, 'b'), {"Hello", 0, 0}, 1s).status,
              BusReply::kFailed);
}

TEST(MessageBusFolder, NamesThatWouldLeaveTheFolderAreRefused) {
    RuntimeFolder runtime;
    MessageBus bus;
    RecordingHandler handler;
    // The empty name and "." would mean the folder itself, ".." its parent, and a slash would lead
    // into another folder.
    for (const char* name : {"", ".", "..", "../MainWnd", "a/b"}) {
        BusEndpoint endpoint(bus, name, &handler);
        EXPECT_FALSE(endpoint.isBound()) << name;
        EXPECT_NE(endpoint.error().find("not a plain file name"), std::string::npos) << name;
    }
}

TEST(BusEndpointBinding, AStaleSocketIsReplacedALiveOneAndOtherFilesAreNot) {
    RuntimeFolder runtime;
    MessageBus bus;
    ASSERT_TRUE(bus.prepareFolder(nullptr));
    RecordingHandler handler;

    makeStaleSocket(bus.folder() + "/MainWnd");
    BusEndpoint replaced(bus, "MainWnd", &handler);
    ASSERT_TRUE(replaced.isBound()) << replaced.error();

    // A second bus on the same folder plays the part of another program that wants the same name.
    MessageBus other;
    RecordingHandler otherHandler;
    BusEndpoint second(other, "MainWnd", &otherHandler);
    EXPECT_FALSE(second.isBound());
    EXPECT_NE(second.error().find("in use by a running program"), std::string::npos)
        << second.error();

    writeFile(bus.folder() + "/NotASocket", "data");
    BusEndpoint onAFile(bus, "NotASocket", &handler);
    EXPECT_FALSE(onAFile.isBound());
    EXPECT_NE(onAFile.error().find("is not a socket"), std::string::npos) << onAFile.error();
    // The contents are compared as well, since a file that was removed and made again would still
    // exist.
    EXPECT_EQ(readFile(bus.folder() + "/NotASocket"), "data");

    // The live endpoint still works after the refused attempt.
    BusClient client(bus);
    // The post succeeds before anything is processed: the connection and its bytes wait in the
    // listening socket until bus.process() takes them.
    ASSERT_EQ(client.post("MainWnd", {"Hello", 3, 4}, 1s).status, BusReply::kPosted);
    bus.process();
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Hello 3 4"});
    EXPECT_TRUE(otherHandler.heard.empty());
}

TEST(BusEndpointBinding, TheSocketGoesWithTheEndpointButNotASuccessorsSocket) {
    RuntimeFolder runtime;
    MessageBus bus;
    RecordingHandler handler;
    std::string path;
    {
        // No prepareFolder call comes first: binding an endpoint has to create the folder by
        // itself.
        BusEndpoint endpoint(bus, "MainWnd", &handler);
        ASSERT_TRUE(endpoint.isBound());
        path = endpoint.path();
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    // Held by pointer so that the endpoint can be destroyed at a chosen moment, between the two
    // lstat calls.
    auto first = std::make_unique<BusEndpoint>(bus, "MainWnd", &handler);
    ASSERT_TRUE(first->isBound());
    // Another program took the name over (as if this one had been taken for dead).
    ASSERT_EQ(::unlink(path.c_str()), 0);
    makeStaleSocket(path);
    struct stat before;
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    first.reset();
    struct stat after;
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << "a successor's socket was removed";
    // The inode number shows that it is the same file, not just some file at the same path.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// Members are built in the order they are declared and destroyed in reverse. The endpoint must
// stay last: its constructor needs the bus and the handler, and it has to go while both and the
// runtime folder still exist. The bus takes the manual clock, so frame limits pass only when a
// test advances it.
class BusReceiving : public ::testing::Test {
protected:
    BusReceiving() : bus(runtime.busFolder(), clock), endpoint(bus, "MainWnd", &handler) {}

    int connect() { return rawConnect(endpoint.path()); }

    RuntimeFolder runtime;
    ManualClock clock;
    MessageBus bus;
    RecordingHandler handler;
    BusEndpoint endpoint;
};

TEST_F(BusReceiving, DamagedFramesCloseTheConnectionAndDeliverNothing) {
    ASSERT_TRUE(endpoint.isBound()) << endpoint.error();
    const std::string post = BusFrame::encodeMessage(BusFrame::kPost, {"Hello", 1, 2});
    std::string wrongVersion = post;
    // Each damaged frame starts as a valid one and is changed in one respect, so a refusal can be
    // put down to that change. Byte 2 holds the version.
    wrongVersion[2] = 2;
    std::string oversized = BusFrame::encodeCopyData({"Tag", "x"});
    // Bytes 4 to 7 hold the body length, lowest byte first, so these four make 0x7FFFFFFF. The
    // frame must be refused on its header, without waiting for a body of that size.
    oversized[4] = '\xFF';
    oversized[5] = '\xFF';
    oversized[6] = '\xFF';
    oversized[7] = '\x7F';
    std::string badLengths = BusFrame::encodeCopyData({"Tag", "abc"});
    // The body starts after the 8 header bytes with the tag length in 4 bytes, so offset 12 is the
    // low byte of the data length.
    badLengths[8 + 4] = 9;  // says 9 data bytes, carries 3
    struct Case {
        const char* what;
        std::string bytes;
        bool thenClose;
    };
    // Cases with thenClose are merely incomplete, and only the end of the stream shows that no
    // more will come. The others must be refused on their bytes alone while the sender keeps its
    // side open.
    const Case cases[] = {
        {"truncated header", post.substr(0, 5), true},
        {"truncated body", post.substr(0, post.size() - 1), true},
        {"wrong version", wrongVersion, false},
        {"oversized", oversized + std::string(64, 'x'), false},
        {"lengths that do not add up", badLengths, false},
        {"an answer frame", BusFrame::encodeAnswer(5), false},
        {"nothing at all", "", true},
    };
    for (const Case& c : cases) {
        int fd = connect();
        ASSERT_GE(fd, 0) << c.what;
        if (!c.bytes.empty()) rawWrite(fd, c.bytes);
        // Only the writing side is shut, so the test can still read from the socket and see the
        // bus close it.
        if (c.thenClose) ::shutdown(fd, SHUT_WR);
        bus.process();
        EXPECT_TRUE(peerClosed(fd)) << c.what;
        EXPECT_EQ(bus.connectionCount(), 0u) << c.what;
        ::close(fd);
    }
    EXPECT_TRUE(handler.heard.empty());
    // The endpoint goes on serving.
    int fd = connect();
    // A whole frame sent after all the damaged ones shows that closing those connections left the
    // listening socket working.
    rawWrite(fd, post);
    bus.process();
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Hello 1 2"});
    ::close(fd);
}

TEST_F(BusReceiving, AFrameIsReadToItsEndAndNotOneByteFurther) {
    handler.answer = 77;
    int fd = connect();
    std::string record = BusFrame::encodeCopyData({"Tag", "no zero byte"});
    // The sender writes more than its frame; what follows is never taken in.
    rawWrite(fd, record + BusFrame::encodeCopyData({"Tag", "second"}));
    bus.process();
    ASSERT_EQ(handler.records.size(), 1u);
    EXPECT_EQ(handler.records[0].bytes, "no zero byte");
    BusFrameReader reader;
    char buffer[8];
    // The answer frame is 12 bytes: an 8-byte header and a 4-byte value. Feeding it in two pieces
    // also shows that the reader keeps its state between calls.
    ASSERT_EQ(::recv(fd, buffer, 8, 0), 8);
    reader.feed(reinterpret_cast<uint8_t*>(buffer), 8);
    ASSERT_EQ(::recv(fd, buffer, 4, 0), 4);
    reader.feed(reinterpret_cast<uint8_t*>(buffer), 4);
    ASSERT_EQ(reader.state(), BusFrameReader::kComplete);
    EXPECT_EQ(reader.frame().answer, 77u);
    // A connection carries one frame and its answer, then ends. The second frame left unread can
    // make the close show up as a reset, which peerClosed accepts as well.
    EXPECT_TRUE(peerClosed(fd));
    ::close(fd);
}

TEST_F(BusReceiving, AHalfFrameIsClosedAfterItsLimitWhileOthersAreServed) {
    int slow = connect();
    const std::string post = BusFrame::encodeMessage(BusFrame::kPost, {"Hello", 1, 2});
    rawWrite(slow, post.substr(0, 10));
    bus.process();
    // Ten bytes are the whole header and two bytes of the body, so the bus must now ask to be
    // woken when the limit runs out, even if no more bytes arrive.
    ASSERT_EQ(bus.nextDeadline(), clock.steadyNow() + MessageBus::kFrameLimit);

    int quick = connect();
    rawWrite(quick, BusFrame::encodeMessage(BusFrame::kPost, {"Quick", 5, 6}));
    bus.process();
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Quick 5 6"});
    EXPECT_FALSE(peerClosed(slow));

    // One millisecond before the limit the connection is still open; the next millisecond reaches
    // the limit exactly, and that is enough to close it.
    clock.advance(MessageBus::kFrameLimit - 1ms);
    bus.process();
    EXPECT_FALSE(peerClosed(slow));
    clock.advance(1ms);
    bus.process();
    EXPECT_TRUE(peerClosed(slow));
    // With no half frame left there is no deadline, so a loop has nothing to wake up for.
    EXPECT_FALSE(bus.nextDeadline());
    // The rest of its frame, late, is not delivered.
    ::send(slow, post.data() + 10, post.size() - 10, MSG_NOSIGNAL);
    bus.process();
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Quick 5 6"});
    ::close(slow);
    ::close(quick);
}

TEST_F(BusReceiving, HeldMessagesWaitAndComeInTheOrderTheyArrived) {
    std::vector<int> senders;
    {
        // Holds nest: when the inner one ends, the outer one still keeps messages back, which
        // "Third" below checks.
        MessageBus::Hold outer(bus);
        {
            MessageBus::Hold inner(bus);
            for (const char* name : {"First", "Second"}) {
                senders.push_back(connect());
                rawWrite(senders.back(), BusFrame::encodeMessage(BusFrame::kPost, {name, 0, 0}));
            }
            // A sender that waits for its answer, then gives up.
            senders.push_back(connect());
            rawWrite(senders.back(), BusFrame::encodeMessage(BusFrame::kSend, {"GaveUp", 0, 0}));
            // The frame must be read in before its sender closes; from then on it is delivered in
            // its turn although nobody is left to take the answer.
            bus.process();
            ::close(senders.back());
            // The closed descriptor is taken off the list, or the loop at the end would close that
            // number again, perhaps after a later connection had reused it.
            senders.pop_back();
            // A half frame is still closed after its limit while held.
            senders.push_back(connect());
            rawWrite(senders.back(), std::string("LH"));
            bus.process();
            clock.advance(MessageBus::kFrameLimit);
            bus.process();
            EXPECT_TRUE(peerClosed(senders.back()));
        }
        senders.push_back(connect());
        rawWrite(senders.back(), BusFrame::encodeCopyData({"Third", "abc"}));
        bus.process();
        EXPECT_TRUE(handler.heard.empty());
        // First, Second, GaveUp and Third make 4; the half frame was never a message and does not
        // count.
        EXPECT_EQ(bus.waitingCount(), 4u);
        // While held, the descriptor stays quiet although messages wait; otherwise a loop polling
        // it would spin without being able to deliver anything.
        EXPECT_FALSE(readable(bus.fd()));
    }
    // Released: the bus says it has work, and delivers in arrival order.
    EXPECT_TRUE(readable(bus.fd()));
    bus.process();
    EXPECT_EQ(handler.heard, (std::vector<std::string>{"message First 0 0", "message Second 0 0",
                                                       "message GaveUp 0 0", "copydata Third 3"}));
    EXPECT_EQ(bus.waitingCount(), 0u);
    // Once the queue is empty the wake-up signal has to be cleared too, or the loop would keep
    // waking for nothing.
    EXPECT_FALSE(readable(bus.fd()));
    for (int fd : senders) ::close(fd);
}

TEST_F(BusReceiving, AHandlerThatProcessesAgainKeepsTheOrder) {
    // A handler that runs a nested loop (a modal dialog) gets the next
    // messages inside it, still in order.
    class Nesting : public BusHandler {
    public:
        uint32_t onBusMessage(const BusMessage& m) override {
            heard.push_back(m.name);
            // The name is recorded before the nested call. Recorded after it, "Modal" would come
            // last, behind the messages delivered inside.
            if (m.name == "Modal") bus->process();
            return 0;
        }
        MessageBus* bus = nullptr;
        std::vector<std::string> heard;
    } nesting;
    nesting.bus = &bus;
    BusEndpoint other(bus, "OtherWnd", &nesting);
    ASSERT_TRUE(other.isBound());
    BusClient client(bus);
    for (const char* name : {"Modal", "Inside1", "Inside2"})
        ASSERT_EQ(client.post("OtherWnd", {name, 0, 0}, 1s).status, BusReply::kPosted);
    bus.process();
    EXPECT_EQ(nesting.heard, (std::vector<std::string>{"Modal", "Inside1", "Inside2"}));
}

TEST_F(BusReceiving, AnEndpointClosedByItsHandlerDropsWhatWaitsForIt) {
    class Closing : public BusHandler {
    public:
        // Destroys the endpoint while the bus is still in the middle of calling its handler, so
        // the bus may not touch the endpoint once this returns.
        void onBusClose() override { owner.reset(); }
        uint32_t onBusMessage(const BusMessage&) override {
            ++after;
            return 0;
        }
        std::unique_ptr<BusEndpoint> owner;
        int after = 0;
    } closing;
    closing.owner = std::make_unique<BusEndpoint>(bus, "ClosingWnd", &closing);
    std::string path = closing.owner->path();
    BusClient client(bus);
    ASSERT_EQ(client.close("ClosingWnd", 1s).status, BusReply::kPosted);
    // The close request and this message both wait before processing starts, with the close first
    // in line. The sender expects an answer, so its connection must be closed and not left
    // hanging.
    int waiting = rawConnect(path);
    rawWrite(waiting, BusFrame::encodeMessage(BusFrame::kSend, {"After", 0, 0}));
    bus.process();
    EXPECT_EQ(closing.owner, nullptr);
    EXPECT_EQ(closing.after, 0);
    EXPECT_TRUE(peerClosed(waiting));
    EXPECT_FALSE(std::filesystem::exists(path));
    ::close(waiting);
}

TEST_F(BusReceiving, APeerOfAnotherUserIsClosedAndHeardNothingFrom) {
    // The query says every peer is someone else.
    bus.setCredentialQuery([](int socket, PeerCredentials& peer) {
        if (!MessageBus::systemCredentials(socket, peer)) return false;
        peer.uid += 1;
        return true;
    });
    int fd = connect();
    rawWrite(fd, BusFrame::encodeMessage(BusFrame::kSend, {"Import", 1, 2}));
    bus.process();
    EXPECT_TRUE(peerClosed(fd));
    EXPECT_TRUE(handler.heard.empty());
    EXPECT_EQ(bus.waitingCount(), 0u);
    ::close(fd);
}

TEST_F(BusReceiving, ASenderRefusesAnEndpointOfAnotherUser) {
    // A separate bus on the same folder, so that only the sending side sees a foreign user; the
    // fixture's bus keeps its own query and would accept the message.
    MessageBus sender(runtime.busFolder());
    sender.setCredentialQuery([](int socket, PeerCredentials& peer) {
        if (!MessageBus::systemCredentials(socket, peer)) return false;
        peer.uid += 1;
        return true;
    });
    BusClient client(sender);
    EXPECT_FALSE(client.find("MainWnd", 1s));
    EXPECT_EQ(client.post("MainWnd", {"Hello", 0, 0}, 1s).status, BusReply::kRefused);
    EXPECT_NE(client.lastError().find("belongs to another user"), std::string::npos);
    EXPECT_EQ(client.copyData("MainWnd", {"Tag", "secret"}, 1s).status, BusReply::kRefused);
    // Had any frame been written, this call would read and deliver it, so the empty list
    // afterwards means something.
    bus.process();
    EXPECT_TRUE(handler.heard.empty()) << "nothing was written to the foreign endpoint";
}

TEST_F(BusReceiving, SendingToItsOwnProcessNeverWaits) {
    handler.answer = 9;
    BusClient client(bus);
    EXPECT_TRUE(client.find("MainWnd", 1s));
    // The answer could only come from bus.process() on this same thread, so waiting would use up
    // the whole hour. The client must give up at once, and the handler is not called either.
    EXPECT_EQ(client.send("MainWnd", {"Ask", 0, 0}, 1h).status, BusReply::kNoAnswer);
    EXPECT_EQ(client.copyData("MainWnd", {"Tag", "x"}, 1h).status, BusReply::kNoAnswer);
    // Posts to itself arrive later, through the socket.
    EXPECT_EQ(client.post("MainWnd", {"Later", 1, 2}, 1s).status, BusReply::kPosted);
    EXPECT_TRUE(handler.heard.empty());
    bus.process();
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Later 1 2"});
    EXPECT_FALSE(client.find("NoSuchWnd", 1s));
    // A name nobody has bound gives kNoEndpoint, apart from kFailed for an unusable folder or name
    // and kRefused for a foreign owner.
    EXPECT_EQ(client.post("NoSuchWnd", {"Lost", 0, 0}, 1s).status, BusReply::kNoEndpoint);
}

}  // namespace
}  // namespace lh
