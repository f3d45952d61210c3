// LumenhavenSetup as a real process, round trip: installed from a
// distribution of stub programs into a temporary prefix and home with the
// wizard answered by a script, then uninstalled through its own entry, after
// which nothing of it is left. Run as root it makes a system install, else a
// per-user one.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "Distribution.h"
#include "ProcessSupport.h"
#include "SetupTestSupport.h"
#include "ordering/EmptyOptions.h"
#include "platform/Registry.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kRunLimit{120};

const char* const kProductKey = "Software\\Lumenhaven\\Lumenhaven Image Companion";

std::string stringValue(const Registry& registry, RegRoot root, const std::string& key,
                        const std::string& name) {
    RegValue value;
    if (registry.queryValue(root, key, name, value) != RegStatus::Ok) return "<missing>";
    std::string text(value.data.begin(), value.data.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// desktop-file-validate's complaints, errors and warnings alike; empty when none.
std::string complaints(const std::string& path) {
    std::string output;
    ChildProcess::run({"desktop-file-validate", path}, &output, ChildProcess::Errors::kToOutput);
    return output;
}

class SetupProcessTest : public ::testing::Test {
protected:
    SetupProcessTest() {
        for (const char* sub : {"/config", "/data", "/Desktop"}) fs::create_directories(home + sub);
        writeFile(home + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    }

    // Runs `program` with the test's home, prefix and script; its exit status.
    int runSetup(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& script) {
        writeFile(work.file("script"), script);
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        Program setup(argv, {{"HOME", home},
                             {"XDG_CONFIG_HOME", home + "/config"},
                             {"XDG_DATA_HOME", home + "/data"},
                             {"XDG_RUNTIME_DIR", runtime.path()},
                             {"TMPDIR", runtime.path()},
                             {"LUMENHAVEN_SETUP_PREFIX", prefix},
                             {"LH_TEST_SCRIPT", work.file("script")},
                             {"LH_STUB_RECORD", work.file("starts")},
                             {"QT_QPA_PLATFORM", "offscreen"}});
        EXPECT_TRUE(setup.started());
        return setup.waitForExit(kRunLimit);
    }
    std::string record() const { return readFile(work.file("script.record")); }

    Distribution dist;
    TempDir homeDir, prefixDir, runtime, work;
    std::string home = homeDir.path();
    std::string prefix = prefixDir.path() + "/usr local";
    const bool system = ::geteuid() == 0;
    // Where the scope keeps what it installs.
    std::string root = system ? prefix : home + "/.local";
    std::string applications =
        system ? prefix + "/share/applications" : home + "/data/applications";
    std::string autostart = system ? prefix + "/etc/xdg/autostart" : home + "/config/autostart";
};

TEST_F(SetupProcessTest, InstallsAndUninstallsLeavingNothingBehind) {
    // The user's options from an earlier life of the suite stay as they are.
    Registry user(Registry::Hive{home + "/config/lumenhaven/user.reg", 0600},
                  Registry::Hive{work.file("none.reg"), 0600});
    ASSERT_EQ(user.setString(RegRoot::CurrentUser, kProductKey, "optionsData", "saved options"),
              RegStatus::Ok);
    const auto homeBefore = snapshot(home);
    fs::create_directories(prefixDir.path());
    const auto prefixBefore = snapshot(prefixDir.path());

    const int installed = runSetup(dist.file("LumenhavenSetup"), {},
                                   "sheet\nbutton next\ncheck 1004 1\nbutton next\n"
                                   "button finish\ndialog 229\nclick 1013\n");
    EXPECT_EQ(installed, 1) << record();
    EXPECT_EQ(record().find("unscripted"), std::string::npos) << record();

    // The listed files, as the distribution had them.
    const std::string folder = root + "/lib/lumenhaven/";
    for (const std::string& name : splitInstallList(installListText())) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(folder + name));
        struct stat from {
        }, to{};
        ::stat(dist.file(name).c_str(), &from);
        ::stat((folder + name).c_str(), &to);
        EXPECT_EQ(from.st_mode & 07777, to.st_mode & 07777);
        EXPECT_EQ(from.st_mtim.tv_sec, to.st_mtim.tv_sec);
        EXPECT_EQ(from.st_size, to.st_size);
    }
    // A working launcher per program: the stub started through it finds its real folder.
    for (const char* program : {"Lumenhaven", "LumenhavenWiz", "Acquire", "LumenhavenAPHost"}) {
        SCOPED_TRACE(program);
        fs::remove(work.file("launched"));
        Program launched({root + "/bin/" + program, "hello"},
                         {{"LH_STUB_RECORD", work.file("launched")}});
        EXPECT_EQ(launched.waitForExit(kRunLimit), 0);
        EXPECT_EQ(readFile(work.file("launched")),
                  std::string(program) + "\t" + folder + "\thello\n");
    }
    EXPECT_TRUE(fs::is_symlink(root + "/bin/LumenhavenSetup"));

    // The desktop's entries, every one valid.
    const std::string entries[] = {
        applications + "/lumenhaven.desktop",
        applications + "/lumenhaven-uninstall.desktop",
        home + "/Desktop/lumenhaven.desktop",
        autostart + "/lumenhaven-wizard.desktop",
        autostart + "/lumenhaven-acquire.desktop",
        applications + "/lumenhaven-media-arrival.desktop",
    };
    for (const std::string& entry : entries) {
        ASSERT_TRUE(fs::exists(entry)) << entry;
        EXPECT_EQ(complaints(entry), "") << entry;
    }
    EXPECT_EQ(modeOf(home + "/Desktop/lumenhaven.desktop"), 0755);
    EXPECT_NE(readFile(entries[1]).find("/LumenhavenSetup\" \"/Uninstall\"\n"), std::string::npos);
    EXPECT_NE(readFile(entries[5]).find("MimeType=x-content/image-dcf;\n"), std::string::npos);

    // The record in the installation's hive, the handler's registration, the options kept.
    const Registry::Hive hive = system
                                    ? Registry::Hive{prefix + "/etc/lumenhaven/machine.reg", 0644}
                                    : Registry::Hive{home + "/config/lumenhaven/machine.reg", 0600};
    EXPECT_EQ(modeOf(hive.path), static_cast<int>(hive.mode));
    Registry store(Registry::Hive{home + "/config/lumenhaven/user.reg", 0600}, hive);
    EXPECT_EQ(stringValue(store, RegRoot::LocalMachine,
                          "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumenhaven",
                          "UninstallString"),
              folder + "LumenhavenSetup /Uninstall");
    EXPECT_NE(readFile(hive.path).find(folder + "libLumenhavenAP.so"), std::string::npos);
    EXPECT_EQ(stringValue(store, RegRoot::CurrentUser, kProductKey, "optionsData"),
              "saved options");

    // The finish dialog started the main program and the launcher, except as root.
    if (system) {
        EXPECT_FALSE(fs::exists(work.file("starts")));
    } else {
        EXPECT_TRUE(waitForText(work.file("starts"), "Acquire\t", kRunLimit));
        EXPECT_TRUE(waitForText(work.file("starts"), "Lumenhaven\t", kRunLimit));
    }

    // Uninstalled through an argument holding the switch.
    const int removed =
        runSetup(folder + "LumenhavenSetup", {"--from-the-menu/Uninstall"}, "box 1\nbox 1\n");
    EXPECT_EQ(removed, 0) << record();
    EXPECT_NE(record().find("Lumenhaven Image Companion has been removed."), std::string::npos)
        << record();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(root + "/bin"));

    // Only the user's settings stay, seeded before the install.
    EXPECT_EQ(snapshot(home), homeBefore);
    EXPECT_EQ(snapshot(prefixDir.path()), prefixBefore);
    EXPECT_EQ(stringValue(store, RegRoot::CurrentUser, kProductKey, "optionsData"),
              "saved options");
}

// The real suite as scripts/dist lays it out: the licence page shows the
// project's licence, the menu entry carries the icon and the categories, and
// an uninstall leaves nothing of it behind.
TEST_F(SetupProcessTest, InstallsTheDistributionWithItsLicenceIconAndMenuEntry) {
    const std::string from = LH_DIST_FOLDER;
    // The distribution holds the install list's files and nothing else.
    std::set<std::string> listed, present;
    for (const std::string& name : splitInstallList(installListText())) listed.insert(name);
    for (const auto& entry : fs::directory_iterator(from))
        present.insert(entry.path().filename().string());
    EXPECT_EQ(present, listed);
    EXPECT_EQ(readFile(from + "/eula.txt"), readFile(std::string(LH_SOURCE_DIR) + "/LICENSE"));
    // A user's install starts the import launcher at its end: the stub takes
    // its place, so that no tray program outlives the test.
    TempDir copy;
    fs::copy(from, copy.path(), fs::copy_options::recursive);
    if (!system)
        fs::copy_file(LH_SETUP_STUB, copy.file("Acquire"), fs::copy_options::overwrite_existing);

    fs::create_directories(prefixDir.path());
    const auto prefixBefore = snapshot(prefixDir.path());
    const int installed =
        runSetup(copy.file("LumenhavenSetup"), {},
                 "sheet\nbutton next\nread 1000\ncheck 1004 1\nbutton next\nbutton finish\n"
                 "dialog 229\ncheck 1012 0\nclick 1013\n");
    EXPECT_EQ(installed, 1) << record();
    // The licence page's text, as the record has it on one line.
    const std::string shown = record();
    const size_t read = shown.find("read 1000 \"");
    ASSERT_NE(read, std::string::npos) << shown;
    const std::string licence = shown.substr(read, shown.find('\n', read) - read);
    EXPECT_NE(licence.find("GNU GENERAL PUBLIC LICENSE\\n"), std::string::npos) << licence;
    EXPECT_NE(licence.find("Version 3, 29 June 2007"), std::string::npos);
    EXPECT_NE(licence.find("END OF TERMS AND CONDITIONS"), std::string::npos);
    EXPECT_EQ(record().find("No license information found"), std::string::npos);

    const std::string menuEntry = applications + "/lumenhaven.desktop";
    const std::string text = readFile(menuEntry);
    EXPECT_EQ(complaints(menuEntry), "");
    for (const char* line : {"\nIcon=lumenhaven\n", "\nCategories=Graphics;Photography;Viewer;\n",
                             "\nStartupWMClass=Lumenhaven\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_NE(
        readFile(applications + "/lumenhaven-uninstall.desktop").find("\nCategories=Settings;\n"),
        std::string::npos);
    const std::string theme = root + "/share/icons/hicolor";
    EXPECT_EQ(readFile(theme + "/256x256/apps/lumenhaven.png"),
              readFile(std::string(LH_SOURCE_DIR) + "/resources/art/icons/lumenhaven-256.png"));
    EXPECT_TRUE(fs::exists(theme + "/scalable/apps/lumenhaven.svg"));

    const int removed =
        runSetup(root + "/lib/lumenhaven/LumenhavenSetup", {"/Uninstall"}, "box 1\nbox 1\n");
    EXPECT_EQ(removed, 0) << record();
    EXPECT_FALSE(fs::exists(root + "/lib/lumenhaven"));
    EXPECT_FALSE(fs::exists(root + "/bin"));
    EXPECT_FALSE(fs::exists(menuEntry));
    EXPECT_FALSE(fs::exists(theme + "/256x256/apps/lumenhaven.png"));
    EXPECT_FALSE(fs::exists(autostart + "/lumenhaven-acquire.desktop"));
    EXPECT_EQ(snapshot(prefixDir.path()), prefixBefore);
}

TEST_F(SetupProcessTest, TheWizardCancelledInstallsNothing) {
    const int code = runSetup(dist.file("LumenhavenSetup"), {}, "sheet\nbutton cancel\n");
    EXPECT_EQ(code, 0) << record();
    EXPECT_FALSE(fs::exists(prefix));
    EXPECT_FALSE(fs::exists(home + "/.local"));
}

}  // namespace
}  // namespace lh::test
