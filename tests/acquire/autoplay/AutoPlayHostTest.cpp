/*
 * Tests the AutoPlay host from a dropped item to the message the launcher receives. The fixture
 * builds an installation whose handler library registers itself, plus a mount list with one
 * removable and one fixed medium. drop() runs the host in this process; it finds the handler
 * through the registry, and the launcher's start and the relayed root are observed through a
 * record file and the lines of child processes serving bus endpoints. The mount list variable must
 * be set before the fixture is constructed.
 */
#include <gtest/gtest.h>

#include "AutoPlayTestSupport.h"
#include "ProcessSupport.h"
#include "acquire/autoplay/host/AutoPlayHost.h"
#include "core/HexEncode.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace test;
using std::chrono::milliseconds;

// Global because recordBox is a plain function with no object to write to. The fixture's
// constructor empties it, so a test sees only its own boxes.
std::vector<std::pair<std::string, std::string>> boxes;

void recordBox(const char* text, const char* caption) {
    boxes.emplace_back(text, caption);
}

std::string hex(const std::string& bytes) {
    return hexEncode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// An installation with the handler registered, its uninstall record, a
// stand-in launcher that notes its starts, and a card with pictures.
class AutoPlayHostTest : public ::testing::Test {
protected:
    AutoPlayHostTest() : install_(dir_.path() + "/prefix") {
        boxes.clear();
        install_.place(LH_HANDLER_LIBRARY, "libLumenhavenAP.so");
        install_.place(LH_STUB_PROGRAM, "Acquire");
        {
            // The inner block ends this use of the library before a test lets the host load it.
            // Registering through the library itself gives the tests the registry entries a real
            // installation would have.
            LoadedHandler handler(install_.folder + "/libLumenhavenAP.so");
            EXPECT_EQ(handler.registerServer(), com::kOk);
        }
        install_.recordUninstall();
        card_ = dir_.path() + "/media/CARD/";
        writeFile(card_ + "DCIM/100/a.jpg", "picture");
        writeFile(dir_.path() + "/fixed/b.jpg", "picture");
        // One medium per line: path, kind and file system, separated by tabs. Both media hold a
        // picture, so the kind is what sets them apart.
        writeFile(std::getenv("LH_TEST_MOUNT_LIST"),
                  card_ + "\tremovable\tvfat\n" + dir_.path() + "/fixed\tfixed\text4\n");
        ::setenv("LH_STUB_RECORD", (dir_.path() + "/started").c_str(), 1);
        hooks_.messageBox = &recordBox;
        hooks_.launcherWaitMs = 3000;
    }
    // The variable belongs to the whole process and is inherited by its children, so it must not
    // point into a deleted folder once the test is over.
    ~AutoPlayHostTest() override { ::unsetenv("LH_STUB_RECORD"); }

    // The hooks are handed over at each drop, so a test can change hooks_ beforehand. The folder
    // is passed with a trailing slash here and without one elsewhere; both forms have to work.
    bool drop(const std::string& item) {
        AutoPlayHost host(install_.folder + "/");
        host.setHooks(hooks_);
        return host.run(item);
    }
    // The line an endpoint prints for a relayed root: its name, the message, a fixed prefix and
    // the root's bytes in hex, where "/m" would read 2f6d.
    static std::string relayLine(const std::string& endpoint, const std::string& root) {
        return "copydata " + endpoint + " QorvantaAcquireNewDeviceMsg 00800000" + hex(root);
    }
    // A marker sent after whatever the drop sent: the next line the endpoint
    // reports shows whether the drop sent anything.
    static void sendMarker(const std::string& endpoint) {
        // This spares tests that expect silence from waiting out a time limit: if the marker is
        // the first line read, nothing was sent before it.
        MessageBus bus;
        BusClient(bus).copyData(endpoint, {"Marker", "m"}, milliseconds(2000));
    }

    // Must be declared before install_, whose path is built from dir_; it is also destroyed after
    // it.
    TempDir dir_;
    Installation install_;
    std::string card_;
    LhAutoPlayHost hooks_{};
};

TEST_F(AutoPlayHostTest, DropStartsTheLauncherAndRelaysTheMediumsRoot) {
    ChildProcess launcher({LH_BUS_ENDPOINT, "serve", "AcquireMainFrameWnd"});
    // The endpoint has to be serving before the drop, or the relay would find no receiver.
    ASSERT_EQ(launcher.readLine(), "ready");
    // The dropped item is a folder on the card, yet the relayed path is the card's root.
    EXPECT_TRUE(drop(card_ + "DCIM"));
    EXPECT_EQ(launcher.readLine(), relayLine("AcquireMainFrameWnd", card_));
    // Another process writes the record, so the test waits for it. The exact comparison that
    // follows would fail on any argument.
    ASSERT_TRUE(waitForText(dir_.path() + "/started", "start\n", milliseconds(10000)));
    EXPECT_EQ(readFile(dir_.path() + "/started"), "start\n");  // no arguments
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AutoPlayHostTest, AFileAddressAndAFileBelowTheRootNameTheSameMedium) {
    ChildProcess launcher({LH_BUS_ENDPOINT, "serve", "AcquireMainFrameWnd"});
    ASSERT_EQ(launcher.readLine(), "ready");
    // card_ starts with a slash, so the address has three and names no host.
    std::string address = "file://" + card_ + "DCIM/100/a.jpg";
    EXPECT_TRUE(drop(address));
    EXPECT_EQ(launcher.readLine(), relayLine("AcquireMainFrameWnd", card_));
}

TEST_F(AutoPlayHostTest, AReceiverThatNeverAnswersIsSkipped) {
    // Shortens the time the relay spends on a silent receiver, which keeps the test quick.
    hooks_.relayLimitMs = 200;
    // Served in name order: the one that hangs comes first.
    ChildProcess hanging(
        {LH_BUS_ENDPOINT, "serve", "--hang-on", "QorvantaAcquireNewDeviceMsg", "AAAHanging"});
    ASSERT_EQ(hanging.readLine(), "ready");
    ChildProcess launcher({LH_BUS_ENDPOINT, "serve", "AcquireMainFrameWnd"});
    ASSERT_EQ(launcher.readLine(), "ready");
    EXPECT_TRUE(drop(card_));
    // The hanging endpoint did get the message; the relay gave up waiting for its answer and went
    // on to the next one.
    EXPECT_EQ(hanging.readLine(), relayLine("AAAHanging", card_));
    EXPECT_EQ(launcher.readLine(), relayLine("AcquireMainFrameWnd", card_));
}

TEST_F(AutoPlayHostTest, MissingUninstallRecordShowsTheErrorAndDoesNothingElse) {
    ChildProcess launcher({LH_BUS_ENDPOINT, "serve", "AcquireMainFrameWnd"});
    ASSERT_EQ(launcher.readLine(), "ready");
    // Removes only the record used to locate the application. The handler's registration stays, so
    // the handler is still found and run.
    install_.registry().deleteKey(
        RegRoot::LocalMachine,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumenhaven");
    // True even though the user sees an error: the result says that the item was handled, not that
    // the launcher started.
    EXPECT_TRUE(drop(card_ + "DCIM"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first,
              "Unable to locate the image acquisition application. You may need to reinstall this "
              "application");
    EXPECT_EQ(boxes[0].second, "AutoPlay Error");
    sendMarker("AcquireMainFrameWnd");
    // The marker's single byte "m" is 6d in hex. Being the first line, it shows that no root was
    // relayed.
    EXPECT_EQ(launcher.readLine(), "copydata AcquireMainFrameWnd Marker 6d");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/started"));
}

TEST_F(AutoPlayHostTest, ItemsOffRemovableMediaDoNothing) {
    ChildProcess launcher({LH_BUS_ENDPOINT, "serve", "AcquireMainFrameWnd"});
    ASSERT_EQ(launcher.readLine(), "ready");
    // A file on a fixed medium, a path that does not exist, a relative path and an address that is
    // not a file: none may cause a box, a message or a start.
    for (const std::string& item : {dir_.path() + "/fixed/b.jpg", dir_.path() + "/nowhere",
                                    std::string("relative/path"), std::string("http://x/y")}) {
        drop(item);
    }
    EXPECT_TRUE(boxes.empty());
    sendMarker("AcquireMainFrameWnd");
    EXPECT_EQ(launcher.readLine(), "copydata AcquireMainFrameWnd Marker 6d");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/started"));
}

TEST_F(AutoPlayHostTest, ABrokenChainLoadsNothing) {
    struct Case {
        std::string key;
        std::string name;
        std::string value;  // "" with erase: the value is deleted
        bool erase;
    };
    const std::string autoplay =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\";
    const std::string classes = "Software\\Classes\\";
    const std::string clsid = "{314FD219-64D7-475A-9081-F2E55E45EE3F}";
    // Each case breaks one link of the lookup: event to handler name, handler to ProgID and verb,
    // ProgID to class id, class id to library path. A bare library name without a folder is
    // refused too.
    const Case cases[] = {
        {autoplay + "EventHandlers\\ShowPicturesOnArrival", "LumenhavenEventHandler", "", true},
        {autoplay + "Handlers\\LumenhavenEventHandler", "InvokeProgId", "Other.mediaarrival",
         false},
        {autoplay + "Handlers\\LumenhavenEventHandler", "InvokeVerb", "print", false},
        {classes + "Lumenhaven.MediaArrival\\shell\\open\\DropTarget", "Clsid", "not a class",
         false},
        {classes + "CLSID\\" + clsid + "\\InprocServer32", "", "libLumenhavenAP.so", false},
        {classes + "CLSID\\" + clsid + "\\InprocServer32", "", dir_.path() + "/missing.so", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + c.name);
        Registry registry = install_.registry();
        RegValue saved;
        // The old value is saved for restoring below; the assertion also proves that the case
        // alters an entry the registration really wrote.
        ASSERT_EQ(registry.queryValue(RegRoot::LocalMachine, c.key, c.name, saved), RegStatus::Ok);
        if (c.erase)
            registry.deleteValue(RegRoot::LocalMachine, c.key, c.name);
        else
            registry.setString(RegRoot::LocalMachine, c.key, c.name, c.value);
        com::Guid classId;
        // Only this case still yields a library path, since the registry entries are sound and the
        // failure comes when the file is loaded. The others must give an empty path.
        const bool missingFile = c.value == dir_.path() + "/missing.so";
        EXPECT_EQ(AutoPlayHost(install_.folder).handlerLibrary(classId).empty(), !missingFile);
        EXPECT_FALSE(drop(card_));
        // Puts back type and bytes, so the next case has a single broken link and the check after
        // the loop finds the chain whole.
        registry.setValue(RegRoot::LocalMachine, c.key, c.name, saved.type, saved.data.data(),
                          saved.data.size());
    }
    com::Guid classId;
    EXPECT_EQ(AutoPlayHost(install_.folder).handlerLibrary(classId),
              install_.folder + "/libLumenhavenAP.so");
    // Names compare without regard to case.
    install_.registry().setString(RegRoot::LocalMachine,
                                  autoplay + "Handlers\\LumenhavenEventHandler", "InvokeProgId",
                                  "LUMENHAVEN.MediaArrival");
    EXPECT_EQ(AutoPlayHost(install_.folder).handlerLibrary(classId),
              install_.folder + "/libLumenhavenAP.so");
}

TEST(AutoPlayItemPaths, FileAddressesBecomePaths) {
    struct Case {
        std::string item;
        std::string path;
    };
    // An empty host and localhost both mean this machine; other hosts give an empty path. Escapes
    // are decoded, but %00 is refused because a path cannot hold a zero byte, and a percent sign
    // without two hex digits stays as it is.
    const Case cases[] = {
        {"/media/me/CARD", "/media/me/CARD"},
        {"file:///media/me/MY%20CARD/DCIM", "/media/me/MY CARD/DCIM"},
        {"file://localhost/media/x", "/media/x"},
        {"file:/media/x", "/media/x"},
        {"file://otherhost/media/x", ""},
        {"file:///media/a%00b", ""},
        {"file:///media/100%", "/media/100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoPlayHost::itemPath(c.item), c.path) << c.item;
}

// The whole way: the desktop starts the host; the host starts the real
// launcher from the installation, which offers the card; the prompt is
// answered OK and the main program is started with the card's root.
TEST_F(AutoPlayHostTest, EndToEndTheHostStartsTheLauncherWhichImportsTheCard) {
    install_.place(LH_ACQUIRE_PROGRAM, "Acquire");
    install_.place(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so", "libLumenhavenRes.so");
    install_.place(LH_AUTOPLAY_HOST, "LumenhavenAPHost");
    install_.place(LH_STUB_PROGRAM, "Lumenhaven");
    // Prepared input for the launcher: wait for dialog 1249, then click control 1178. The
    // offscreen platform lets Qt run without a display.
    writeFile(dir_.path() + "/script", "dialog 1249\nclick 1178\n");
    // The card lies in the mount table before the launcher starts.
    Program host({install_.folder + "/LumenhavenAPHost", "file://" + card_ + "DCIM"},
                 {{"LH_TEST_SCRIPT", dir_.path() + "/script"}, {"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.waitForExit(milliseconds(120000)), 0);
    // The launcher goes on working after the host has exited, so the import needs a wait of its
    // own. The result is kept until the launcher has been closed.
    const bool imported = waitForText(dir_.path() + "/started", "start\t/import:" + card_ + "\n",
                                      milliseconds(120000));
    MessageBus bus;
    // The launcher is not a child of this test, so it is asked to close through its bus endpoint.
    BusClient(bus).close("AcquireMainFrameWnd", milliseconds(2000));
    EXPECT_TRUE(imported) << readFile(dir_.path() + "/started") << "\n"
                          << readFile(dir_.path() + "/script.record");
    EXPECT_NE(readFile(dir_.path() + "/script.record").find("dialog 1249 -> 1178"),
              std::string::npos);
}

}  // namespace
}  // namespace lh
