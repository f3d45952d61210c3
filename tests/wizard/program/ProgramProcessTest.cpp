// LumenhavenWiz as real processes on the offscreen desktop, in this test
// program's home: one instance per user, the hand-over of a second start and
// the close request of the installer.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QTimer>

#include <chrono>
#include <string>

#include "../OrderFileKit.h"
#include "WizardProgramKit.h"
#include "platform/Clock.h"
#include "platform/ipc/BusClient.h"
#include "shared/order/OrderFolder.h"
#include "testsupport/Files.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"

extern char** environ;

namespace lh {
namespace {

using namespace test;
using namespace std::chrono_literals;

// LumenhavenWiz started with this test's environment; killed if it is still
// running when the object goes.
class Wizard {
public:
    Wizard() {
        char* argv[] = {const_cast<char*>(LH_WIZARD_PROGRAM), nullptr};
        if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Wizard() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // Waits for the end; its exit code, or -1 when it did not exit by itself.
    int exitCode() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Checks `done` on a timer until it holds.
bool pollUntil(const std::function<bool()>& done) {
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(20);
    return runUntil(done, 120000);
}

TEST(WizardProcess, ASecondStartHandsOverAndTheFirstRunsTheNewOrderAtOnce) {
    const OrderFolder folder = OrderFolder::standard();
    ASSERT_FALSE(folder.folder().empty());
    std::filesystem::create_directories(folder.folder());
    TempFolder photos;
    // Scheduled for tomorrow: the first wizard stays in the tray for it. The
    // machine's own key, as the main program writes.
    OrderBuilder later(makeRef<QueuedOrder>(QueuedOrder::Setup{}), photos.path());
    later.type("UPLOAD").fileId(1).photo(100).item();
    later.order().setProcessTime(nowAsOleDate(Clock::system()) + 1);
    ASSERT_TRUE(later.write(folder.filePath(1), QueuedOrder::kScheduled));

    MessageBus bus;
    BusDelivery delivery(bus);
    MainFrameWitness mainFrame(bus);
    Wizard first;
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(pollUntil([&] { return BusClient(bus).find("LHORDERCOMPLETIONWND", 1000ms); }));

    // A due order of a kind the wizard does not know: it fails at once, and
    // says so.
    writeFile(folder.filePath(2), plainOrderText("SCHEDULED", "PRINT", 2));
    Wizard second;
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(runUntil([&] { return !mainFrame.completions().empty(); }, 120000));
    EXPECT_EQ(mainFrame.completions(), std::vector<std::string>{"65535 0 2"});
    EXPECT_NE(readFile(folder.filePath(2)).find("status=\"ERROR\""), std::string::npos);
    EXPECT_TRUE(BusClient(bus).find("LHORDERCOMPLETIONWND", 1000ms)) << "the first runs on";

    EXPECT_EQ(BusClient(bus).close("LHORDERCOMPLETIONWND", 2000ms).status, BusReply::kPosted);
    EXPECT_EQ(first.exitCode(), 0);
    std::filesystem::remove(folder.filePath(1));
    std::filesystem::remove(folder.filePath(2));
}

}  // namespace
}  // namespace lh
