/*
 * Runs setup from the argument list to the exit status. setupMain() picks install or uninstall,
 * closes running programs, settles the layout and fills one InstallContext; the engine then works
 * through that context on a worker thread, and the system step follows on the calling thread. The
 * registry store depends on the layout, so an install opens it again once the destination is
 * known. What follows the loop is chosen by the context's uninstall flag, not by the arguments,
 * because a failed copy can turn an install into an uninstall.
 */
#include "setup/SetupMain.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/ProgramLocation.h"
#include "platform/Registry.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/QtDispatcher.h"
#include "setup/HandlerRegistrar.h"
#include "setup/InstallContext.h"
#include "setup/InstallEngine.h"
#include "setup/InstallList.h"
#include "setup/MadeFolders.h"
#include "setup/SetupFinishDialog.h"
#include "setup/SetupProgressDialog.h"
#include "setup/SetupStrings.h"
#include "setup/SystemIntegration.h"

namespace lh {

namespace {

constexpr std::chrono::milliseconds kCloseLimit{2000};
constexpr std::chrono::milliseconds kClosePause{300};

std::unique_ptr<Registry> registryFor(const InstallLayout& layout, FileSystem& fileSystem) {
    return std::make_unique<Registry>(Registry::Hive{Registry::defaultUserHivePath(), 0600},
                                      layout.machineHive(), fileSystem);
}

// Gives an empty string both for a missing value and for one of another type, so callers treat
// either as no record.
std::string recordValue(const Registry& registry, const std::string& mainProgram,
                        const std::string& name) {
    RegValue value;
    const std::string key = std::string(SystemIntegration::kUninstallKey) + "\\" + mainProgram;
    if (registry.queryValue(RegRoot::LocalMachine, key, name, value) != RegStatus::Ok ||
        value.type != RegType::String)
        return {};
    // Stored strings may end in zero characters, which would otherwise become part of a path.
    std::string text(value.data.begin(), value.data.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// The install folder of an earlier installation, ending in '/'; empty when
// there is none, or its record names no setup program in a folder of ours
// (copying by such a record would land in the file system's root).
std::string findExistingInstall(const Registry& registry, const InstallContext& context) {
    const std::string folder = SystemIntegration::installFolderOf(
        recordValue(registry, context.mainProgramName, "UninstallString"), context.setupName);
    // setupMain() later dereferences prefixOf() of this folder, so a folder without a prefix must
    // be turned away here.
    if (folder.empty() || !InstallLayout::prefixOf(folder)) return {};
    return folder;
}

}  // namespace

SetupServices SetupServices::standard(MessageBus& bus) {
    SetupServices services;
    // The scope comes first, since the default prefix is derived from it.
    services.scope = InstallLayout::processScope();
    services.defaultPrefix = InstallLayout::defaultPrefix(services.scope);
    services.programFolder = ProgramLocation::folder();
    services.bus = &bus;
    services.launcher = &Launcher::standard();
    services.registrar = &HandlerRegistrar::standard();
    services.fileSystem = &FileSystem::standard();
    services.freeSpace = &freeMegabytes;
    services.pause = [](std::chrono::milliseconds time) { std::this_thread::sleep_for(time); };
    return services;
}

bool closeRunningPrograms(MessageBus& bus,
                          const std::function<void(std::chrono::milliseconds)>& pause) {
    BusClient client(bus);
    // These two are asked to close without a question, so they may be gone even when the user then
    // keeps the main program.
    for (const char* program : {"AcquireMainFrameWnd", "LHORDERCOMPLETIONWND"}) {
        if (!client.find(program, kCloseLimit)) continue;
        client.close(program, kCloseLimit);
        if (pause) pause(kClosePause);
    }
    if (client.find("TidewaterMainFrameWnd", kCloseLimit)) {
        if (showSetupMessage(kStrCloseMainProgram, true) != kIdOk) return false;
        client.close("TidewaterMainFrameWnd", kCloseLimit);
        if (pause) pause(kClosePause);
    }
    return true;
}

int setupMain(const std::vector<std::string>& arguments, SetupServices& services) {
    // A null file system, registrar or launcher falls back to the standard one; a null bus instead
    // skips the closing of programs.
    FileSystem& fileSystem = services.fileSystem ? *services.fileSystem : FileSystem::standard();
    HandlerRegistrar& registrar =
        services.registrar ? *services.registrar : HandlerRegistrar::standard();
    Launcher& launcher = services.launcher ? *services.launcher : Launcher::standard();

    std::string commandLine;
    for (const std::string& argument : arguments)
        commandLine += (commandLine.empty() ? "" : " ") + argument;
    const bool uninstall = commandLine.find("/Uninstall") != std::string::npos;

    std::string sourceFolder = services.programFolder;
    if (!sourceFolder.empty() && sourceFolder.back() != '/') sourceFolder += '/';

    // The layout and the store follow the destination, which the wizard may change.
    std::optional<InstallLayout> layout;
    if (uninstall) {
        // An uninstall takes its prefix from where it runs: "/opt/x/lib/lumenhaven/" gives
        // "/opt/x". A folder with another ending serves as the prefix itself, less its final
        // slash.
        const std::string prefix = InstallLayout::prefixOf(sourceFolder)
                                       .value_or(sourceFolder.substr(
                                           0, sourceFolder.empty() ? 0 : sourceFolder.size() - 1));
        FileInfo info;
        // The scope follows the hive file found below that prefix, not the user running setup:
        // with "/opt/x/etc/lumenhaven/machine.reg" present it is System.
        const bool systemWide =
            fileSystem.stat(prefix + "/etc/lumenhaven/machine.reg", &info) == 0 && info.isFile();
        layout.emplace(systemWide ? InstallScope::System : InstallScope::User, prefix);
    } else {
        layout.emplace(services.scope, services.defaultPrefix);
    }
    InstallContext context(*layout);
    context.installListText = installListText();
    const std::vector<std::string> names = splitInstallList(context.installListText);

    if (uninstall) {
        if (showSetupMessage(kStrConfirmRemove, true) != kIdOk) return kSetupOther;
        context.uninstall = true;
    }
    // Comes after the removal is confirmed, so declining that question leaves running programs
    // alone.
    if (services.bus && !closeRunningPrograms(*services.bus, services.pause)) return kSetupOther;

    std::unique_ptr<Registry> registry = registryFor(context.layout, fileSystem);
    bool finished = false;
    if (!uninstall) {
        SetupSheet sheet(sourceFolder, services.defaultPrefix, services.freeSpace);
        // Position 2 is the highest one read here, so three names are enough; with fewer, neither
        // name is set.
        if (names.size() > kListSetupProgram) {
            context.mainProgramName = names[kListMainProgram];
            context.setupName = names[kListSetupProgram];
        }
        const std::string existing = findExistingInstall(*registry, context);
        if (!existing.empty()) {
            if (showSetupMessage(kStrExistingInstall, true) != kIdOk) return kSetupOther;
            context.installFolder = existing;
            // Lets the engine replace newer program files without asking question 209.
            context.overwriteExisting = true;
            sheet.useDestinationPage(false);
        }
        finished = sheet.run() == SetupSheet::kFinished;
        if (!finished) return kSetupOther;
        std::string prefix;
        if (context.overwriteExisting) {
            // The optional holds a value here, because findExistingInstall() returns a folder only
            // when prefixOf() accepts it.
            prefix = *InstallLayout::prefixOf(context.installFolder);
        } else {
            prefix = sheet.destinationFolder();
            // The sheet reports too little room by this word in place of a path.
            if (prefix == "Error") {
                showSetupMessage(kStrTooLittleSpaceAtFinish, false);
                return kSetupNoSpace;
            }
        }
        context.layout = InstallLayout(services.scope, prefix);
        // In system scope the machine hive lies below the prefix, so another destination means
        // another file: "/opt/x" gives "/opt/x/etc/lumenhaven/machine.reg".
        registry = registryFor(context.layout, fileSystem);
        // The earlier record is loaded before makeFolders() adds to it. Folders that already exist
        // are not recorded again, so without this a second install would forget those the first
        // one made.
        context.madeFolders = splitFolders(
            recordValue(*registry, context.mainProgramName, SystemIntegration::kMadeFoldersValue));
        context.installFolder = context.layout.installFolder() + "/";
        makeFolders(context.layout.installFolder(), context.madeFolders, fileSystem);
    } else {
        context.installFolder = sourceFolder;
        if (!names.empty())
            context.madeFolders = splitFolders(recordValue(*registry, names[kListMainProgram],
                                                           SystemIntegration::kMadeFoldersValue));
    }

    // The copy or delete loop on its worker, then the system step.
    {
        QtDispatcher dispatcher;
        EventLoopWait wait;
        SetupProgressDialog progress(dispatcher, wait);
        progress.show();
        std::atomic<bool> done{false};
        InstallEngine engine(context, progress, registrar, sourceFolder, fileSystem);
        std::thread worker([&] {
            engine.run();
            // The flag is set before the loop is woken, so the condition already holds when the
            // loop checks it.
            done.store(true);
            wait.wake();
        });
        wait.waitUntil([&] { return done.load(); }, false);
        // The flag is set while the worker still has wake() to call, so the thread must be joined
        // before `wait` and `done` go out of scope, and before the system step uses the context.
        worker.join();
        // The desktop's cache tools always run for real; the services' launcher
        // starts the suite's own programs.
        SystemIntegration integration(context, *registry, registrar, fileSystem);
        integration.run(progress);
    }

    if (!context.uninstall) {
        // Programs started by root would make root's own library and settings.
        const bool userInstall = context.layout.scope() == InstallScope::User;
        SetupFinishDialog finish(userInstall);
        const bool launchMain = finish.run(nullptr);
        if (userInstall) {
            if (launchMain && !context.mainProgramName.empty())
                launcher.start(context.installFolder + context.mainProgramName, {});
            if (!context.importLauncherName.empty())
                launcher.start(context.installFolder + context.importLauncherName, {});
        }
        return kSetupInstalled;
    }

    // The uninstall's tail: the programs' configuration file goes, the
    // user's settings and other data stay.
    fileSystem.removeFile(InstallLayout::configurationFile());
    showSetupMessage(kStrRemoved, false);
    // makeFolders() records paths without a final slash. Cutting it here makes an entry for the
    // same folder an exact duplicate, which removeEmptyFolders() drops. The install folder is
    // listed even if it was there before setup.
    std::string installFolder = context.installFolder;
    while (installFolder.size() > 1 && installFolder.back() == '/') installFolder.pop_back();
    context.madeFolders.push_back(installFolder);
    removeEmptyFolders(context.madeFolders, fileSystem);
    // A rolled-back install still had its wizard finished.
    return finished ? kSetupInstalled : kSetupOther;
}

}  // namespace lh
