/*
 * Runs the single-instance guard mostly across real processes: each EndpointProcess starts the
 * endpoint program in "instance" mode, and the test follows it through the lines it prints. A
 * first start prints "first" and "ready"; a later one hands over its command line and prints
 * "second" with the status, after which the first reports the bytes it received. The last two
 * tests use the guard and the record reader directly in this process. Each test makes its
 * RuntimeFolder first, so that it outlives the processes and buses that follow.
 */
#include "platform/ipc/SingleInstance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/HexEncode.h"
#include "platform/ipc/MessageBus.h"
#include "testsupport/BusTestSupport.h"

namespace lh {
namespace {

using namespace bustest;

const char* const kMutex = "LumenhavenSingleInstance";
const char* const kClass = "TidewaterMainFrameWnd";
const char* const kMessage = "TdwSingleInstanceMsg";

// Must give the same text as hex() in the endpoint program, "-" for empty included. That one
// prints only the size above 256 bytes, so command lines compared here have to stay short.
std::string hex(const std::string& bytes) {
    if (bytes.empty()) return "-";
    return hexEncode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(SingleInstance, ASecondStartHandsItsCommandLineOverWhole) {
    RuntimeFolder runtime;
    EndpointProcess first({"instance", kMutex, kClass, kMessage, "60000"});
    ASSERT_EQ(first.readLine(), "first");
    // "ready" is printed after the endpoint is bound; without this wait the second start could
    // find the lock taken but no endpoint to send to.
    ASSERT_EQ(first.readLine(), "ready");

    struct Case {
        const char* what;
        std::string commandLine;
    };
    const Case cases[] = {
        {"blanks kept", "/import:/a b/c"},
        {"an empty line is one byte", ""},
        {"quotes and non-ASCII text", "/import:\"/media/Käthe's card\""},
    };
    for (const Case& c : cases) {
        EndpointProcess second({"instance", kMutex, kClass, kMessage, "60000", c.commandLine});
        EXPECT_EQ(second.readLine(), "second answered") << c.what;
        EXPECT_EQ(second.wait(), 0) << c.what;
        // The count takes in the terminating zero: "/import:/a b/c" has 14 characters and is
        // reported as 15, the empty line as "forwarded 1 -".
        EXPECT_EQ(first.readLine(), "forwarded " + std::to_string(c.commandLine.size() + 1) + " " +
                                        hex(c.commandLine))
            << c.what;
    }
}

TEST(SingleInstance, ASecondStartWithoutAWindowToTalkToEndsAtOnce) {
    RuntimeFolder runtime;
    // The first start holds the lock but has no window yet.
    EndpointProcess first({"instance", kMutex, kClass, kMessage, "60000", "--no-window"});
    ASSERT_EQ(first.readLine(), "first");
    ASSERT_EQ(first.readLine(), "ready");
    // A limit of ten minutes: had it waited, the test would run out first.
    EndpointProcess second({"instance", kMutex, kClass, kMessage, "600000", "/import:/x"});
    EXPECT_EQ(second.readLine(), "second no-endpoint");
    EXPECT_EQ(second.wait(), 0);
}

TEST(SingleInstance, AnEmptyMutexNameMakesEveryStartAFirstStart) {
    RuntimeFolder runtime;
    // Different class names, so that each process has its own entry in the bus folder listed
    // below.
    EndpointProcess one({"instance", "", "OneWnd", kMessage, "1000"});
    EndpointProcess two({"instance", "", "TwoWnd", kMessage, "1000"});
    EXPECT_EQ(one.readLine(), "first");
    EXPECT_EQ(two.readLine(), "first");
    EXPECT_EQ(one.readLine(), "ready");
    EXPECT_EQ(two.readLine(), "ready");
    // The two endpoints and the bus's own binding lock; no instance lock.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(runtime.busFolder()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{".endpoints.lock", "OneWnd", "TwoWnd"}));
}

TEST(SingleInstance, TheGuardInThisProcessSeesTheLockAndForwardsNothingWithoutAnEndpoint) {
    RuntimeFolder runtime;
    MessageBus bus;
    SingleInstance first(bus, kMutex, kClass, kMessage);
    EXPECT_TRUE(first.isFirst());
    SingleInstance second(bus, kMutex, kClass, kMessage);
    EXPECT_FALSE(second.isFirst());
    EXPECT_FALSE(second.forwardCommandLine("/import:/x", std::chrono::seconds(60)));
    EXPECT_EQ(second.lastReply().status, BusReply::kNoEndpoint);
    EXPECT_EQ(SingleInstance::registeredMessage(), kMessage);
}

TEST(ReadForwardedCommandLine, ReadsUpToTheFirstZeroAndNeverPastTheRecord) {
    RuntimeFolder runtime;
    MessageBus bus;
    // Made for its message name: readForwardedCommandLine is given only a record and a string, not
    // the tag to accept.
    SingleInstance guard(bus, "", kClass, kMessage);
    struct Case {
        const char* what;
        BusCopyData record;
        bool taken;
        std::string text;
    };
    // Texts with a zero inside need the explicit length, since a plain literal would end at the
    // zero: 12 characters and the zero make 13.
    const Case cases[] = {
        {"text and its zero", {kMessage, std::string("/import:/a b\0", 13)}, true, "/import:/a b"},
        {"one zero byte", {kMessage, std::string(1, '\0')}, true, ""},
        {"no zero byte at all", {kMessage, "/import:/abc"}, true, "/import:/abc"},
        {"an empty record", {kMessage, ""}, true, ""},
        {"bytes after the zero", {kMessage, std::string("ab\0cd", 5)}, true, "ab"},
        {"another tag", {"LHOrderCompleteMessage", std::string("x\0", 2)}, false, "unchanged"},
        {"a tag that only starts alike", {std::string(kMessage) + "2", "x"}, false, "unchanged"},
    };
    for (const Case& c : cases) {
        // A start value that no record contains shows both that a refused record leaves the string
        // alone and that an empty text really overwrites it.
        std::string text = "unchanged";
        EXPECT_EQ(readForwardedCommandLine(&c.record, text), c.taken) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
    std::string text;
    EXPECT_FALSE(readForwardedCommandLine(nullptr, text));
}

}  // namespace
}  // namespace lh
