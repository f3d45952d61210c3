// setupMain as a whole, in this process: the wizard answered by the modal
// hook, the boxes by a recorder, programs started through a recording launcher.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Distribution.h"
#include "SetupTestSupport.h"
#include "platform/Launcher.h"
#include "platform/Registry.h"
#include "platform/XdgFolders.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Sheet.h"
#include "resources/ResourceLibrary.h"
#include "setup/InstallLayout.h"
#include "setup/LicensePage.h"
#include "setup/SetupFinishDialog.h"
#include "setup/SetupMain.h"
#include "setup/SetupStrings.h"
#include "testsupport/BusTestSupport.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// The key of the installation record, used here to plant an incomplete one.
const char* const kRecordKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumenhaven";

class RecordingLauncher : public Launcher {
public:
    // Reports success without starting a process and leaves the pid output unwritten. Program and
    // arguments are joined with spaces, so a program without arguments is recorded as its bare
    // path.
    int start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string&, pid_t*) override {
        std::string line = program;
        for (const auto& a : arguments) line += " " + a;
        started.push_back(line);
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return EINVAL; }
    std::vector<std::string> started;
};

// Goes through the wizard: Next, "I accept", Next (when the destination page
// is there), Finish.
void finishWizard(ModalRecorder& modal) {
    // Page 1 is the licence page with or without a destination page. A count of 3 means that the
    // destination page follows and needs one more Next before Finish.
    modal.onSheet([](Sheet& s) {
        s.clickButton(SheetButton::Next);
        s.pageDialog(1)->clickControl(LicensePage::kAccept);
        if (s.pageCount() == 3) s.clickButton(SheetButton::Next);
        s.clickButton(SheetButton::Finish);
    });
}

void answerFinishDialog(ModalRecorder& modal, bool launch, bool* boxShown = nullptr) {
    modal.onDialog([=](Dialog& d) {
        // Read before OK is clicked. The lambda copies the pointer, not the bool, so the caller's
        // variable must outlive the call to setupMain.
        if (boxShown) *boxShown = d.isControlShown(SetupFinishDialog::kLaunch);
        // A click toggles the box, so it is clicked only when its state differs from the wanted
        // one. For launch = false, a checked box gets one click and an unchecked one gets none.
        if (d.isChecked(SetupFinishDialog::kLaunch) != launch)
            d.clickControl(SetupFinishDialog::kLaunch);
        d.clickControl(SetupFinishDialog::kOkButton);
    });
}

class SetupMainTest : public ::testing::Test {
protected:
    SetupMainTest() {
        services.scope = InstallScope::User;
        // This folder is not created here, so a test can prove that setup wrote nothing by
        // checking that it does not exist.
        services.defaultPrefix = prefixRoot.path() + "/prefix";
        services.programFolder = dist.folder();
        services.launcher = &launcher;
        services.registrar = &registrar;
        // Reads the member at the time of the call, so a test may change freeMegabytes after the
        // fixture is built.
        services.freeSpace = [this](const std::string&) { return freeMegabytes; };
        // Notes the requested time and returns at once, so the tests do not wait.
        services.pause = [this](std::chrono::milliseconds time) { pauses.push_back(time); };
    }
    // These paths lie in the isolated home, which the whole test program shares, and not in the
    // fixture's temporary folders. A machine.reg left behind could make the next test find an
    // installation. Removing something that is not there is no error.
    ~SetupMainTest() override {
        fs::remove_all(XdgFolders::configHome() + "/autostart");
        fs::remove_all(XdgFolders::dataHome() + "/applications");
        fs::remove(XdgFolders::configHome() + "/lumenhaven/machine.reg");
    }
    std::string installFolder() const { return services.defaultPrefix + "/lib/lumenhaven/"; }
    // Opens the same machine hive that setup uses for this scope and prefix, so a test can write a
    // record before setupMain reads it.
    Registry registry() const {
        return Registry(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                        InstallLayout(services.scope, services.defaultPrefix).machineHive());
    }
    int install(const std::vector<std::string>& arguments = {}, bool launch = true) {
        // The recorder lives for this one call; a test that calls setupMain again must make its
        // own.
        ModalRecorder modal;
        finishWizard(modal);
        answerFinishDialog(modal, launch);
        return setupMain(arguments, services);
    }

    Distribution dist;
    TempDir prefixRoot;
    RecordingLauncher launcher;
    RecordingRegistrar registrar;
    MessageBoxRecorder boxes;
    int64_t freeMegabytes = 500;
    std::vector<std::chrono::milliseconds> pauses;
    // Holds plain pointers to launcher and registrar and lambdas that capture the fixture. Being
    // declared last, it is destroyed before them.
    SetupServices services;
};

TEST_F(SetupMainTest, AFinishedInstallStartsTheProgramsAndAnswersOne) {
    EXPECT_EQ(install(), kSetupInstalled);
    EXPECT_TRUE(fs::exists(installFolder() + "Lumenhaven"));
    // The order counts: the main program starts first, then the import launcher.
    EXPECT_EQ(launcher.started, (std::vector<std::string>{installFolder() + "Lumenhaven",
                                                          installFolder() + "Acquire"}));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(registrar.calls, (std::vector<std::string>{"DllRegisterServer " + installFolder() +
                                                         "libLumenhavenAP.so"}));
}

TEST_F(SetupMainTest, TheImportLauncherStartsWhateverTheBoxSays) {
    EXPECT_EQ(install({}, false), kSetupInstalled);
    EXPECT_EQ(launcher.started, (std::vector<std::string>{installFolder() + "Acquire"}));
}

TEST_F(SetupMainTest, ASystemInstallStartsNothing) {
    services.scope = InstallScope::System;
    ModalRecorder modal;
    finishWizard(modal);
    // Starts as true, so the check below passes only if the finish dialog really came and reported
    // the box as hidden.
    bool boxShown = true;
    answerFinishDialog(modal, true, &boxShown);
    EXPECT_EQ(setupMain({}, services), kSetupInstalled);
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(launcher.started.empty());
    // The hive of a system install lies under the prefix and must be readable by other users,
    // unlike the user hive opened with 0600 above.
    EXPECT_EQ(modeOf(services.defaultPrefix + "/etc/lumenhaven/machine.reg"), 0644);
}

TEST_F(SetupMainTest, TooLittleRoomAtFinishCopiesNothing) {
    // The wizard itself still runs to Finish with 9; the refusal comes after it, so no answer for
    // the finish dialog is prepared.
    freeMegabytes = 9;
    ModalRecorder modal;
    finishWizard(modal);
    EXPECT_EQ(setupMain({}, services), kSetupNoSpace);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, setupString(kStrTooLittleSpaceAtFinish));
    EXPECT_EQ(boxes.boxes()[0].caption, "Lumenhaven Image Companion Setup");
    // The room is checked before the first folder is made, so even the prefix is absent.
    EXPECT_FALSE(fs::exists(services.defaultPrefix));
    EXPECT_TRUE(launcher.started.empty());
}

TEST_F(SetupMainTest, ACancelledWizardChangesNothing) {
    ModalRecorder modal;  // ends the wizard with Cancel
    EXPECT_EQ(setupMain({}, services), kSetupOther);
    EXPECT_FALSE(fs::exists(services.defaultPrefix));
}

TEST_F(SetupMainTest, TheSwitchIsCaseSensitiveAndFoundAnywhere) {
    // Written in lower case it is no switch: the wizard comes.
    ModalRecorder modal;
    finishWizard(modal);
    answerFinishDialog(modal, false);
    // This call really installs, and the second half of the test then removes that installation.
    EXPECT_EQ(setupMain({"/uninstall"}, services), kSetupInstalled);
    ASSERT_FALSE(modal.seen().empty());
    EXPECT_TRUE(modal.seen()[0].sheet);

    // Inside other arguments it uninstalls, from the folder setup runs in.
    fs::create_directories(XdgFolders::dataHome() + "/Lumenhaven");
    writeFile(XdgFolders::dataHome() + "/Lumenhaven/lhappconfig.dat", "configuration");
    writeFile(XdgFolders::dataHome() + "/Lumenhaven/order1.xml", "an order");
    // The uninstall works on the folder setup runs from, so it must now be the installed one and
    // not the distribution.
    services.programFolder = installFolder();
    boxes.queueAnswer(kIdOk);
    // The switch counts even in the middle of an argument, with other arguments around it. A
    // completed removal returns kSetupOther, the same as a cancelled one, so the boxes and files
    // below have to tell them apart.
    EXPECT_EQ(setupMain({"-q", "x/Uninstall", "y"}, services), kSetupOther);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text, setupString(kStrConfirmRemove));
    EXPECT_EQ(boxes.boxes()[1].text, "Lumenhaven Image Companion has been removed.");
    // The whole prefix must go, including the folders the install made; on failure the snapshot
    // prints what was left.
    EXPECT_FALSE(fs::exists(services.defaultPrefix))
        << ::testing::PrintToString(snapshot(services.defaultPrefix));
    EXPECT_FALSE(fs::exists(XdgFolders::dataHome() + "/Lumenhaven/lhappconfig.dat"));
    // The order is the user's data and stays, while the configuration file next to it is deleted.
    EXPECT_TRUE(fs::exists(XdgFolders::dataHome() + "/Lumenhaven/order1.xml"));
    // The fixture's destructor does not cover this folder, so the test removes it itself.
    fs::remove_all(XdgFolders::dataHome() + "/Lumenhaven");
    EXPECT_EQ(registrar.calls.back(),
              "DllUnregisterServer " + installFolder() + "libLumenhavenAP.so");
}

TEST_F(SetupMainTest, RefusingTheRemovalChangesNothing) {
    install();
    services.programFolder = installFolder();
    boxes.queueAnswer(kIdCancel);
    EXPECT_EQ(setupMain({"/Uninstall"}, services), kSetupOther);
    // The return code is the same as after a real removal, so the file is the proof that refusing
    // kept the installation.
    EXPECT_TRUE(fs::exists(installFolder() + "Lumenhaven"));
}

TEST_F(SetupMainTest, AnExistingInstallationIsOverwrittenInPlace) {
    install();
    // The next distribution is offered a destination elsewhere, but the
    // installation's folder wins.
    const std::string first = services.defaultPrefix;
    // From here on installFolder() points to the new prefix, which is why the old one was kept in
    // first.
    services.defaultPrefix = prefixRoot.path() + "/elsewhere";
    // Differs from the installed {0x10000, 0}, so finding {0x10000, 5} in the old folder proves
    // that the files there were replaced.
    dist.setVersion("Lumenhaven", {0x10000, 5});
    // A vector and not a bool, so that the comparison below also requires the wizard to have come
    // exactly once.
    std::vector<bool> sheetHadDestination;
    ModalRecorder modal;
    modal.onSheet([&](Sheet& s) {
        sheetHadDestination.push_back(s.pageCount() == 3);
        s.clickButton(SheetButton::Next);
        s.pageDialog(1)->clickControl(LicensePage::kAccept);
        s.clickButton(SheetButton::Finish);
    });
    answerFinishDialog(modal, false);
    boxes.queueAnswer(kIdOk);
    // The record lives in the per-user machine hive whatever the prefix.
    EXPECT_EQ(setupMain({}, services), kSetupInstalled);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes()[0].text, setupString(kStrExistingInstall));
    // The low four bits of the flags hold the set of buttons, and 1 is the OK and Cancel pair; the
    // mask leaves icon and default button out.
    EXPECT_EQ(boxes.boxes()[0].flags & 0xF, 1u) << "OK and Cancel";
    EXPECT_EQ(sheetHadDestination, std::vector<bool>{false});
    EXPECT_EQ(readFileVersion(first + "/lib/lumenhaven/Lumenhaven"), (FileVersion{0x10000, 5}));
    EXPECT_FALSE(fs::exists(services.defaultPrefix));
}

TEST_F(SetupMainTest, ADamagedRecordCountsAsNoInstallation) {
    Registry store = registry();
    // The record gets an uninstall command but nothing that says where the installation lies.
    store.setString(RegRoot::LocalMachine, kRecordKey, "UninstallString",
                    "LumenhavenSetup /Uninstall");
    std::vector<int> pageCounts;
    ModalRecorder modal;
    modal.onSheet([&](Sheet& s) {
        pageCounts.push_back(s.pageCount());
        s.clickButton(SheetButton::Cancel);
    });
    EXPECT_EQ(setupMain({}, services), kSetupOther);
    // Three pages mean that the destination page was offered, as for a first installation.
    EXPECT_EQ(pageCounts, std::vector<int>{3});
    EXPECT_TRUE(boxes.boxes().empty()) << "no question about overwriting";
    store.deleteKey(RegRoot::LocalMachine, kRecordKey);
}

TEST_F(SetupMainTest, StartedFromAnotherFolderItInstallsFromItsOwn) {
    TempDir elsewhere;
    writeFile(elsewhere.file("readme.txt"), "a stranger's readme");
    writeFile(elsewhere.file("eula.txt"), "a stranger's licence");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    std::string licence;
    ModalRecorder modal;
    modal.onSheet([&](Sheet& s) {
        s.clickButton(SheetButton::Next);
        // The text is copied out while the sheet is open, because the dialog is not there to ask
        // once setupMain has returned.
        licence = s.pageDialog(1)->controlText(LicensePage::kText);
        s.pageDialog(1)->clickControl(LicensePage::kAccept);
        s.clickButton(SheetButton::Next);
        s.clickButton(SheetButton::Finish);
    });
    answerFinishDialog(modal, false);
    // The code is kept and the working folder restored before anything is checked, since the
    // folder belongs to the whole process and later tests would inherit it.
    const int code = setupMain({}, services);
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(code, kSetupInstalled);
    EXPECT_EQ(licence, readFile(dist.file("eula.txt")));
    EXPECT_EQ(readFile(installFolder() + "readme.txt"), readFile(dist.file("readme.txt")));
}

TEST_F(SetupMainTest, ClosesTheRunningProgramsBeforeAnything) {
    bustest::RuntimeFolder runtime;
    MessageBus bus;
    bustest::EndpointProcess acquire({"serve", "AcquireMainFrameWnd"});
    bustest::EndpointProcess wizard({"serve", "LHORDERCOMPLETIONWND"});
    bustest::EndpointProcess main({"serve", "TidewaterMainFrameWnd"});
    // Setup must not start before each process has reported that it is serving, or it could miss a
    // program that is still starting.
    for (auto* program : {&acquire, &wizard, &main}) ASSERT_EQ(program->readLine(), "ready");
    services.bus = &bus;
    boxes.queueAnswer(kIdCancel);  // question 223: keep the main program
    ModalRecorder modal;
    EXPECT_EQ(setupMain({}, services), kSetupOther);
    // The two others were asked to close without a question, each followed by a pause.
    EXPECT_EQ(acquire.readLine(), "close AcquireMainFrameWnd");
    EXPECT_EQ(wizard.readLine(), "close LHORDERCOMPLETIONWND");
    EXPECT_EQ(acquire.wait(), 0);
    // An exit code of 0 shows that the program ended by itself after the request to close.
    EXPECT_EQ(wizard.wait(), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, setupString(kStrCloseMainProgram));
    EXPECT_EQ(boxes.boxes()[0].flags,
              uint32_t(kMbOkCancel | kMbIconWarning | kMbDefButton2 | kMbTaskModal | kMbTopmost));
    // Two pauses of 300 ms, one for each closed program; the main program, which was kept, adds
    // none.
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>(2, std::chrono::milliseconds(300))));
    EXPECT_TRUE(modal.seen().empty()) << "no wizard";
    main.closeInput();
    // Once its input is closed the process ends, and the empty line means its output ended too. A
    // request to close would have shown up here as a line of its own.
    EXPECT_EQ(main.readLine(), "") << "the main program heard nothing";
}

TEST(SetupTexts, TheConfigurationFileIsTheProgramsOwn) {
    ResourceLibrary library;
    // Loads the real resource library directly, because the test environment puts setup's own
    // resources in its place.
    ASSERT_TRUE(library.load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
    // Setup keeps its own copies of these names. If the program's strings change and the copies do
    // not, the uninstall would look for the wrong configuration file, so the two are compared
    // here.
    EXPECT_EQ(library.string(154), kDataFolderName);
    EXPECT_EQ(library.string(269), kConfigFileName);
    EXPECT_EQ(library.string(231), "Software\\" + setupString(kStrProductKey));
    EXPECT_EQ(InstallLayout::configurationFile(),
              XdgFolders::dataHome() + "/Lumenhaven/lhappconfig.dat");
}

}  // namespace
}  // namespace lh::test
