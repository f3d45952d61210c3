/*
 * Runs the built launcher as a real process and judges it from outside: by its bus endpoint, its
 * exit code and the record that the scripted dialogs leave. A test installs the program into a
 * temporary prefix, writes the script, starts the process and waits for the endpoint before it
 * sends anything. A close over the bus then ends the launcher with exit code 1.
 */
#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "ProcessSupport.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"

namespace lh {
namespace {

using namespace test;
using std::chrono::milliseconds;

constexpr milliseconds kStartLimit{20000};

// The launcher copied into a program folder of its own, with or without the
// resource library beside it.
class AcquireProcessTest : public ::testing::Test {
protected:
    // copy_file gets no overwrite option, so a second call within one test would throw.
    std::string install(bool withLibrary) {
        const std::string folder = dir_.file("prefix/lib/lumenhaven");
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(LH_ACQUIRE_PROGRAM, folder + "/Acquire");
        if (withLibrary)
            std::filesystem::copy_file(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so",
                                       folder + "/libLumenhavenRes.so");
        return folder + "/Acquire";
    }
    // The mount list and the dialog script are files in the fixture's directory, which a test can
    // rewrite while the launcher runs. The offscreen platform lets Qt work without a display.
    std::map<std::string, std::string> environment() const {
        return {{"LH_TEST_MOUNT_LIST", dir_.file("mounts")},
                {"LH_TEST_SCRIPT", dir_.file("script")},
                {"QT_QPA_PLATFORM", "offscreen"}};
    }
    // Success means only that the message was posted; the process may still be running, so callers
    // wait for the exit separately.
    BusReply close() {
        MessageBus bus;
        return BusClient(bus).close("AcquireMainFrameWnd", milliseconds(2000));
    }

    TempDir dir_;
};

TEST_F(AcquireProcessTest, SecondStartExitsWithZeroAndABusCloseEndsTheFirstWithOne) {
    const std::string program = install(true);
    writeFile(dir_.file("script"), "");
    Program first({program}, environment());
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(waitForEndpoint("AcquireMainFrameWnd", kStartLimit));

    Program second({program}, environment());
    EXPECT_EQ(second.waitForExit(kStartLimit), 0);
    // With a limit of zero this looks once without waiting: the first launcher must still own the
    // endpoint after the second has gone.
    EXPECT_TRUE(waitForEndpoint("AcquireMainFrameWnd", milliseconds(0)));

    EXPECT_EQ(close().status, BusReply::kPosted);
    EXPECT_EQ(first.waitForExit(kStartLimit), 1);
    // Nothing asked the user anything.
    EXPECT_EQ(readFile(dir_.file("script.record")), "");
}

TEST_F(AcquireProcessTest, WithoutTheResourceLibraryTheLaunchersOwnResourcesServe) {
    const std::string program = install(false);
    const std::string card = dir_.file("card") + "/";
    writeJpeg(card + "DCIM/a.jpg");
    // The colon in "My:Photos" is what leads to the message about invalid characters expected in
    // the record below.
    writeFile(dir_.file("script"), "dialog 1249\nset 1250 My:Photos\nclick 1178\nbox 1\n");
    Program launcher({program}, environment());
    ASSERT_TRUE(waitForEndpoint("AcquireMainFrameWnd", kStartLimit));

    // The card arrives after the start: the mount change and the relay both
    // tell of it; it is offered once.
    writeFile(dir_.file("mounts"), card + "\tremovable\tvfat\n");
    // The explicit length is needed because the bytes include nulls; without it the string would
    // end before its first byte. Read with the low byte first they make 0x8000, and the path
    // follows directly.
    std::string bytes("\x00\x80\x00\x00", 4);
    MessageBus bus;
    BusReply relay = BusClient(bus).copyData(
        "AcquireMainFrameWnd", {"QorvantaAcquireNewDeviceMsg", bytes + card}, milliseconds(2000));
    EXPECT_EQ(relay.status, BusReply::kAnswered);

    // Closing before the dialog has been recorded could end the launcher before it offers the
    // card.
    ASSERT_TRUE(waitForText(dir_.file("script.record"), "dialog 1249", kStartLimit));
    EXPECT_EQ(close().status, BusReply::kPosted);
    EXPECT_EQ(launcher.waitForExit(kStartLimit), 1);
    const std::string record = readFile(dir_.file("script.record"));
    EXPECT_NE(record.find("\"Lumenhaven Image Companion\""), std::string::npos) << record;
    EXPECT_NE(record.find("The folder name you entered contained 1 or more invalid characters. "
                          "They have been replaced with underscores."),
              std::string::npos)
        << record;
}

}  // namespace
}  // namespace lh
