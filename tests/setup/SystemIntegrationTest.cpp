// The system step: desktop entries, the uninstall record, the user's options,
// the handler's registration and its media-arrival entry, in both scopes,
// installed and taken away again.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Distribution.h"
#include "SetupTestSupport.h"
#include "ordering/EmptyOptions.h"
#include "platform/Registry.h"
#include "platform/XdgFolders.h"
#include "setup/DesktopEntry.h"
#include "setup/HandlerRegistrar.h"
#include "setup/InstallContext.h"
#include "setup/InstallEngine.h"
#include "setup/SetupStrings.h"
#include "setup/SystemIntegration.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh::test {
namespace {

namespace fs = std::filesystem;

// The tests read and write this key only under the current user's root, so the options below it
// are the user's in both scopes.
const char* const kProductKey = "Software\\Lumenhaven\\Lumenhaven Image Companion";
const char* const kRecordKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumenhaven";

// Any status other than Ok gives "<missing>", so an absent value can't pass for an empty one.
// Trailing NULs are cut off however many there are, so a string compares equal whether or not it
// was stored with its terminator.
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

// A prefix with a blank and a quote in it, a desktop folder, and the files
// of a finished copy loop.
class SystemIntegrationTest : public ::testing::Test {
protected:
    // Runs setup's two halves in their order: the copy loop fills the prefix, then the system step
    // writes entries and registry values. The context is built afresh on each call, so a second
    // install carries over nothing in memory from the first, nor the flag that uninstall() sets.
    void install(InstallScope scope, HandlerRegistrar& registrar) {
        context.emplace(InstallLayout(scope, prefix));
        context->installListText = installListText();
        // The trailing slash matters: uninstall() hands this very string to the engine as its
        // source folder, and the uninstall string puts the program's name straight after it.
        context->installFolder = context->layout.installFolder() + "/";
        fs::create_directories(context->layout.installFolder());
        InstallEngine engine(*context, ui, registrar, dist.folder());
        engine.run();
        // The context has to exist by now, because the machine hive's place depends on scope and
        // prefix. The user hive is the default one for both scopes, which is how options outlive
        // an install in a temporary prefix.
        registry.emplace(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                         context->layout.machineHive());
        SystemIntegration(*context, *registry, registrar).run(ui);
    }
    // Needs an install() before it, since it dereferences the context and the registry made there.
    // It turns the same context round, with the installed folder as the engine's source in place
    // of the distribution.
    void uninstall(HandlerRegistrar& registrar) {
        context->uninstall = true;
        InstallEngine engine(*context, ui, registrar, context->installFolder);
        engine.run();
        SystemIntegration(*context, *registry, registrar).run(ui);
    }

    // The declaration order counts: `prefix` is built from `root`, so `root` must come first.
    // `context` and `registry` stay empty until install() fills them.
    TempDir root;
    std::string prefix = root.path() + "/Lumen \"haven\" prefix";
    std::string desktop = XdgFolders::home() + "/Desktop";
    Distribution dist;
    RecordingUi ui;
    std::optional<InstallContext> context;
    std::optional<Registry> registry;

    void SetUp() override { fs::create_directories(desktop); }
    // These paths come from the user's XDG folders and not from `root`, so what one test leaves
    // there would meet the next. The system install test, for one, expects to find no autostart
    // folder of the user.
    void TearDown() override {
        fs::remove_all(desktop);
        fs::remove_all(XdgFolders::configHome() + "/autostart");
        fs::remove_all(XdgFolders::dataHome() + "/applications");
        fs::remove_all(XdgFolders::dataHome() + "/icons");
        fs::remove(XdgFolders::configHome() + "/mimeapps.list");
        fs::remove(XdgFolders::configHome() + "/lumenhaven/machine.reg");
        // Only the user hive is wanted here; the constructor asks for a machine hive too and gets
        // a file name in `root`. The deletion starts at Software, above the product key, because
        // the camera test leaves AutoStartWithCamera at 0, which would change what later installs
        // do.
        Registry(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                 Registry::Hive{root.file("none.reg"), 0600})
            .deleteKey(RegRoot::CurrentUser, "Software");
    }
};

// Runs with the real registrar, so the handler library itself does its registration. Mode 0644
// lets other users' programs read the machine hive while only its owner may write it.
TEST_F(SystemIntegrationTest, SystemInstallKeepsItsHiveInThePrefixForEveryProgram) {
    install(InstallScope::System, HandlerRegistrar::standard());
    const std::string hive = prefix + "/etc/lumenhaven/machine.reg";
    ASSERT_TRUE(fs::exists(hive));
    EXPECT_EQ(modeOf(hive), 0644);
    // Every program of the installation, and the handler library, finds it.
    EXPECT_EQ(Registry::machineHiveFor(prefix + "/lib/lumenhaven").path, hive);
    // The folder is given once without and once with its trailing slash, as both spellings must
    // lead to the same hive.
    EXPECT_EQ(Registry::machineHiveFor(prefix + "/lib/lumenhaven/").mode, 0644u);
    EXPECT_EQ(stringValue(*registry, RegRoot::LocalMachine, kRecordKey, "DisplayName"),
              "Lumenhaven Image Companion");
    // The path goes into the record raw, with the prefix's blanks and quotes neither escaped nor
    // enclosed. The test of installFolderOf below reads such a string with a blank back into its
    // folder.
    EXPECT_EQ(stringValue(*registry, RegRoot::LocalMachine, kRecordKey, "UninstallString"),
              prefix + "/lib/lumenhaven/LumenhavenSetup /Uninstall");
    // The real handler library, loaded by setup from another folder, wrote
    // its registration into the installation's hive.
    const std::string hiveText = readFile(hive);
    // The hive is searched as plain text, so these checks hold under whatever key the library
    // registers itself.
    EXPECT_NE(hiveText.find("InprocServer32"), std::string::npos);
    // The prefix's quotes are escaped in the hive's text.
    EXPECT_NE(hiveText.find("prefix/lib/lumenhaven/libLumenhavenAP.so"), std::string::npos);
    EXPECT_NE(hiveText.find("LumenhavenEventHandler"), std::string::npos);
    // The desktop's entries of a system install lie in the prefix, its
    // autostart entries in the prefix's system folder, for every user.
    EXPECT_TRUE(fs::exists(prefix + "/share/applications/lumenhaven.desktop"));
    EXPECT_TRUE(fs::exists(prefix + "/share/applications/lumenhaven-uninstall.desktop"));
    EXPECT_TRUE(fs::exists(prefix + "/share/applications/lumenhaven-media-arrival.desktop"));
    EXPECT_TRUE(fs::exists(prefix + "/share/icons/hicolor/48x48/apps/lumenhaven.png"));
    EXPECT_TRUE(fs::exists(prefix + "/etc/xdg/autostart/lumenhaven-wizard.desktop"));
    EXPECT_TRUE(fs::exists(prefix + "/etc/xdg/autostart/lumenhaven-acquire.desktop"));
    // A system install must leave the user's own autostart alone, or the programs would be listed
    // twice for the user who ran setup.
    EXPECT_FALSE(fs::exists(XdgFolders::configHome() + "/autostart"));
    EXPECT_NE(readFile(prefix + "/etc/xdg/mimeapps.list")
                  .find("\nx-content/image-dcf=lumenhaven-media-arrival.desktop;\n"),
              std::string::npos);
}

// /etc/xdg is the XDG default for system-wide settings, so an install under /usr or /usr/local
// must write there to be found. Another prefix keeps its settings inside itself: /opt/lh gives
// /opt/lh/etc/xdg. The row "/usr/" shows that a trailing slash makes no difference.
TEST(InstallLayoutTest, SystemSettingsOfTheUsualPrefixesLieInEtc) {
    struct Case {
        InstallScope scope;
        const char* prefix;
        // An empty string here or in mimeApps stands for the user's own config folder, which is
        // known only at run time.
        const char* autostart;
        const char* mimeApps;
    };
    const std::string user = XdgFolders::configHome();
    const Case cases[] = {
        {InstallScope::System, "/usr/local", "/etc/xdg/autostart", "/etc/xdg/mimeapps.list"},
        {InstallScope::System, "/usr/", "/etc/xdg/autostart", "/etc/xdg/mimeapps.list"},
        {InstallScope::System, "/opt/lh", "/opt/lh/etc/xdg/autostart",
         "/opt/lh/etc/xdg/mimeapps.list"},
        {InstallScope::User, "/home/u/.local", "", ""},
    };
    for (const Case& c : cases) {
        const InstallLayout layout(c.scope, c.prefix);
        // Dereferencing the pointer reads the first character, which is NUL for an empty string
        // and so picks the user's folder.
        EXPECT_EQ(layout.autostartFolder(), *c.autostart ? c.autostart : user + "/autostart")
            << c.prefix;
        EXPECT_EQ(layout.mimeAppsFile(), *c.mimeApps ? c.mimeApps : user + "/mimeapps.list")
            << c.prefix;
    }
}

// Compares every entry of a per-user install with a table, key by key, then looks at the
// association file, the icons and the hive.
TEST_F(SystemIntegrationTest, EntriesNameTheProgramsAndPassTheValidator) {
    install(InstallScope::User, HandlerRegistrar::standard());
    // This object is never run; it only tells the paths that belong to the context install() has
    // just used.
    SystemIntegration integration(*context, *registry, HandlerRegistrar::standard());
    struct Case {
        std::string path;
        std::string name, comment, exec, categories, keywords, windowClass;
        int mode;
    };
    // Quoted for Exec, then the quote's backslash doubled as in every string value.
    const auto quoted = [&](const std::string& program) {
        // For the prefix's part Lumen "haven" the file must hold Lumen \\"haven\\", with two
        // backslashes before each quote. The blanks need nothing beyond the outer quotes.
        std::string out = "\"";
        for (char c : prefix + "/lib/lumenhaven/" + program)
            out += c == '"' ? "\\\\\"" : std::string(1, c);
        return out + "\"";
    };
    const std::string menu = "Graphics;Photography;Viewer;";
    const std::string keywords = "photo;picture;album;camera;card;import;print;slide show;";
    // The copy on the desktop differs from the main entry only in its mode: 0755, since many
    // desktops start an entry lying there only when it is executable. In the last row %u stands
    // outside the quotes, because the Desktop Entry standard leaves field codes inside a quoted
    // argument undefined.
    const Case cases[] = {
        {integration.mainEntry(), "Lumenhaven Image Companion",
         "Organize, fix, print and share your photos", quoted("Lumenhaven"), menu, keywords,
         "Lumenhaven", 0644},
        {desktop + "/lumenhaven.desktop", "Lumenhaven Image Companion",
         "Organize, fix, print and share your photos", quoted("Lumenhaven"), menu, keywords,
         "Lumenhaven", 0755},
        {integration.uninstallEntry(), "Uninstall Lumenhaven Image Companion",
         "Remove Lumenhaven Image Companion from this computer",
         quoted("LumenhavenSetup") + " \"/Uninstall\"", "Settings;", "uninstall;remove;",
         "LumenhavenSetup", 0644},
        {XdgFolders::configHome() + "/autostart/lumenhaven-wizard.desktop",
         "Lumenhaven Upload Scheduler", "Lumenhaven Image Companion Upload Scheduler",
         quoted("LumenhavenWiz"), menu, keywords, "LumenhavenWiz", 0644},
        {XdgFolders::configHome() + "/autostart/lumenhaven-acquire.desktop", "Lumenhaven Acquire",
         "Lumenhaven Image Companion Image Acquisition", quoted("Acquire"), menu, keywords,
         "Acquire", 0644},
        {XdgFolders::dataHome() + "/applications/lumenhaven-media-arrival.desktop",
         "Lumenhaven Image Companion", "Copy pictures to your machine",
         quoted("LumenhavenAPHost") + " %u", "", "", "", 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(fs::exists(c.path));
        const std::string text = readFile(c.path);
        // Matches a whole line, newline to newline, so a key that merely ends in the same word or
        // a value with more behind it doesn't count. An empty expected value means that the key
        // must be absent, as Categories is from the media-arrival entry.
        const auto has = [&](const std::string& key, const std::string& value) {
            return value.empty() ? text.find("\n" + key + "=") == std::string::npos
                                 : text.find("\n" + key + "=" + value + "\n") != std::string::npos;
        };
        EXPECT_TRUE(has("Name", c.name)) << text;
        EXPECT_TRUE(has("Comment", c.comment)) << text;
        EXPECT_TRUE(has("Exec", c.exec)) << text;
        EXPECT_TRUE(has("Icon", "lumenhaven")) << text;
        EXPECT_TRUE(has("Categories", c.categories)) << text;
        EXPECT_TRUE(has("Keywords", c.keywords)) << text;
        EXPECT_TRUE(has("StartupWMClass", c.windowClass)) << text;
        EXPECT_TRUE(has("Type", "Application"));
        EXPECT_EQ(modeOf(c.path), c.mode);
        EXPECT_EQ(complaints(c.path), "");
    }
    const std::string media =
        readFile(XdgFolders::dataHome() + "/applications/lumenhaven-media-arrival.desktop");
    // NoDisplay keeps the entry out of menus while the desktop can still choose it by its MIME
    // type.
    EXPECT_NE(media.find("\nNoDisplay=true\n"), std::string::npos);
    EXPECT_NE(media.find("\nMimeType=x-content/image-dcf;\n"), std::string::npos);
    // Our media-arrival entry became the user's choice for camera cards.
    EXPECT_EQ(readFile(XdgFolders::configHome() + "/mimeapps.list"),
              "[Default Applications]\nx-content/image-dcf=lumenhaven-media-arrival.desktop;\n");
    // Every icon of the set, as the artwork generator drew it.
    const std::vector<std::string> icons = integration.iconFiles();
    // An assertion and not an expectation, because the lines below index up to 6.
    ASSERT_EQ(icons.size(), 7u);
    EXPECT_EQ(icons[2], XdgFolders::dataHome() + "/icons/hicolor/48x48/apps/lumenhaven.png");
    EXPECT_EQ(readFile(icons[2]),
              readFile(std::string(LH_SOURCE_DIR) + "/resources/art/icons/lumenhaven-48.png"));
    EXPECT_EQ(readFile(icons[6]),
              readFile(std::string(LH_SOURCE_DIR) + "/resources/art/icons/lumenhaven.svg"));
    // A per-user install keeps its machine entries beside the user hive.
    EXPECT_EQ(registry->hive(RegRoot::LocalMachine).path,
              XdgFolders::configHome() + "/lumenhaven/machine.reg");
    // Only the owner may read or write this hive, unlike the 0644 of a system install, which
    // serves other users as well.
    EXPECT_EQ(modeOf(XdgFolders::configHome() + "/lumenhaven/machine.reg"), 0600);
}

// Follows one value through install, change, reinstall and uninstall: setup writes the marker only
// where no options exist yet, and never takes the value away.
TEST_F(SystemIntegrationTest, OptionsAreSeededOnceAndKept) {
    // Opened before the install and kept through the whole test, while install() works through a
    // Registry of its own. The expectations therefore also need this object to see what another
    // one wrote to the same hive.
    Registry user(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                  Registry::Hive{root.file("none.reg"), 0600});
    install(InstallScope::User, HandlerRegistrar::standard());
    EXPECT_EQ(stringValue(user, RegRoot::CurrentUser, kProductKey, "optionsData"),
              kEmptyOptionsMarker);
    // Written as OptionsData and read as optionsData: the checks pass only if value names are
    // matched without regard to case.
    user.setString(RegRoot::CurrentUser, kProductKey, "OptionsData", "the user's options");
    install(InstallScope::User, HandlerRegistrar::standard());
    EXPECT_EQ(stringValue(user, RegRoot::CurrentUser, kProductKey, "optionsData"),
              "the user's options");
    uninstall(HandlerRegistrar::standard());
    EXPECT_EQ(stringValue(user, RegRoot::CurrentUser, kProductKey, "optionsData"),
              "the user's options");
}

// The snapshot holds paths, kinds and modes but no contents, so this catches an extra file or a
// changed mode. What stands inside the association file is compared in the camera card test.
TEST_F(SystemIntegrationTest, InstallingTwiceLeavesOneEntryOfEachKind) {
    install(InstallScope::User, HandlerRegistrar::standard());
    const auto before = snapshot(XdgFolders::home());
    install(InstallScope::User, HandlerRegistrar::standard());
    EXPECT_EQ(snapshot(XdgFolders::home()), before);
}

TEST_F(SystemIntegrationTest, UninstallTakesEverythingAwayButTheUsersSettings) {
    install(InstallScope::System, HandlerRegistrar::standard());
    // A foreign file in a folder setup shares with other programs: uninstall has to remove its own
    // entries by name and not the folder as a whole.
    writeFile(prefix + "/share/applications/someone-elses.desktop", "[Desktop Entry]\n");
    uninstall(HandlerRegistrar::standard());
    for (const std::string& path :
         {prefix + "/share/applications/lumenhaven-media-arrival.desktop",
          prefix + "/share/applications/lumenhaven.desktop", desktop + "/lumenhaven.desktop",
          prefix + "/etc/xdg/autostart/lumenhaven-acquire.desktop",
          prefix + "/etc/xdg/autostart/lumenhaven-wizard.desktop",
          prefix + "/etc/xdg/mimeapps.list",
          prefix + "/share/icons/hicolor/48x48/apps/lumenhaven.png",
          prefix + "/share/icons/hicolor/scalable/apps/lumenhaven.svg",
          prefix + "/etc/lumenhaven/machine.reg", prefix + "/etc/lumenhaven/machine.reg.lock"})
        EXPECT_FALSE(fs::exists(path)) << path;
    // The applications folder holds a file that is not ours: it stays, with
    // the desktop's cache brought up to date.
    EXPECT_TRUE(fs::exists(prefix + "/share/applications/someone-elses.desktop"));
    // A system install seeds the options in the user hive as well, and removing the machine hive
    // must not touch them.
    Registry user(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                  Registry::Hive{root.file("none.reg"), 0600});
    EXPECT_EQ(stringValue(user, RegRoot::CurrentUser, kProductKey, "optionsData"),
              kEmptyOptionsMarker);
}

TEST_F(SystemIntegrationTest, CameraCardsGoToUsUnlessTheUserSaidNo) {
    // The user's own choices stay around ours, and come back after us.
    const std::string list = XdgFolders::configHome() + "/mimeapps.list";
    // Holds another section, another type and a rival for the same type, so an edit that reaches
    // beyond the one line shows up.
    const std::string theirs =
        "[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\n"
        "x-content/image-dcf=their-importer.desktop;\ntext/plain=editor.desktop;\n";
    writeFile(list, theirs);
    install(InstallScope::User, HandlerRegistrar::standard());
    // Ours goes in front because the first name in the list is preferred; theirs stays behind it
    // as the next choice. That is also what lets uninstall restore the file byte for byte, by
    // taking out just our name.
    EXPECT_EQ(readFile(list),
              "[Added Associations]\nimage/png=viewer.desktop;\n\n[Default Applications]\n"
              "x-content/image-dcf=lumenhaven-media-arrival.desktop;their-importer.desktop;\n"
              "text/plain=editor.desktop;\n");
    uninstall(HandlerRegistrar::standard());
    EXPECT_EQ(readFile(list), theirs);

    // "Start with camera" turned off: the desktop's choice is left alone.
    Registry(Registry::Hive{Registry::defaultUserHivePath(), 0600},
             Registry::Hive{root.file("none.reg"), 0600})
        .setDword(RegRoot::CurrentUser, kProductKey, "AutoStartWithCamera", 0);
    // The setting has to be in the hive before this call, since the system step decides about the
    // association while it runs.
    install(InstallScope::User, HandlerRegistrar::standard());
    EXPECT_EQ(readFile(list), theirs);
    fs::remove(list);
}

// Both functions are static and work on strings alone, so no install is needed. An empty folder is
// the answer for "no installation here".
TEST_F(SystemIntegrationTest, ReadsTheInstallFolderBackFromItsRecord) {
    struct Case {
        std::string uninstallString;
        std::string folder;
    };
    // The folder comes back with its trailing slash and may contain blanks. The program's name
    // must match in full: Setup is not accepted where LumenhavenSetup is asked for.
    const Case cases[] = {
        {"/usr/local/lib/lumenhaven/LumenhavenSetup /Uninstall", "/usr/local/lib/lumenhaven/"},
        {"/opt/a b/lib/lumenhaven/LumenhavenSetup /Uninstall", "/opt/a b/lib/lumenhaven/"},
        {"LumenhavenSetup /Uninstall", ""},  // no folder: not an installation
        {"/usr/local/lib/lumenhaven/Setup /Uninstall", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemIntegration::installFolderOf(c.uninstallString, "LumenhavenSetup"),
                  c.folder)
            << c.uninstallString;
    EXPECT_EQ(SystemIntegration::uninstallString("/opt/x/lib/lumenhaven/", "LumenhavenSetup"),
              "/opt/x/lib/lumenhaven/LumenhavenSetup /Uninstall");
}

// Covers the Exec layer alone. Every argument is enclosed in quotes, and a quote, dollar sign,
// backtick or backslash inside gets one backslash. A percent sign is doubled, as a single one
// would start a field code: /100%/x becomes "/100%%/x". The second doubling of backslashes, for
// string values in the file, is not part of this function's result.
TEST(DesktopEntryExec, QuotesWhatTheRulesReserve) {
    struct Case {
        const char* argument;
        const char* quoted;
    };
    const Case cases[] = {
        {"/usr/bin/x", "\"/usr/bin/x\""}, {"/a b/x", "\"/a b/x\""},
        {"/a\"b/x", "\"/a\\\"b/x\""},     {"/a$b`c/x", "\"/a\\$b\\`c/x\""},
        {"/a\\b/x", "\"/a\\\\b/x\""},     {"/100%/x", "\"/100%%/x\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quoteExecArgument(c.argument), c.quoted) << c.argument;
}

}  // namespace
}  // namespace lh::test
