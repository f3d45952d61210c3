#include "app/Program.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/AppServices.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/ProgramLibraryUi.h"
#include "app/ProgramPanes.h"
#include "core/TextHelpers.h"
#include "library/PhotoLibrary.h"
#include "platform/FileLogger.h"
#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/ProgramLocation.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/FatalError.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ScreenQuery.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/StartupSettings.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"
#include "views/SinglePhotoPane.h"

namespace lh {
namespace {

constexpr uint32_t kRequiredFiles[] = {249, 292, kAcquireProgramString};
constexpr size_t kMaxRequiredName = 259;
constexpr int32_t kMinWidth = 800;
constexpr int32_t kMinHeight = 600;
constexpr int32_t kMinDepth = 8;

}  // namespace

std::string joinCommandLine(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return line;
}

bool hasDisplay() {
    return canReachDisplay();
}

bool checkInstallation(FileSystem& fileSystem, const ResourceLibrary& resources) {
    const std::string folder = ProgramLocation::folder();
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) return false;
    for (uint32_t id : kRequiredFiles) {
        std::string name = resources.string(id);
        if (name.size() > kMaxRequiredName) name.resize(kMaxRequiredName);
        FileInfo info;
        if (name.empty() || fileSystem.stat(name, &info) != 0) return false;
    }
    return true;
}

uint32_t screenProblem(const ScreenInfo& screen) {
    if (screen.width < kMinWidth || screen.height < kMinHeight) return kScreenTooSmallString;
    if (screen.depth <= kMinDepth) return kTooFewColoursString;
    return 0;
}

int runApp(const std::string& commandLine, MessageBus& bus, ProgramLibraryUi& ui,
           const AppServices& services, const ProgramSeams& seams) {
    // Only the frame's close ends the loop; a progress window or a box closing
    // before the frame shows must not.
    setQuitWhenLastWindowCloses(false);
    int code = 0;
    {
        MainFrame frame(bus, services, createProgramPane, createProgramPhotoPane);
        ui.setFrame(&frame);
        SettingsAccess settings;
        if (!settings.exists(kAutoStartSetting) || settings.readBool(kAutoStartSetting)) {
            services.launcher->start(
                getProgramFolder() + services.resources->string(kAcquireProgramString), {});
        }
        // The program's own command line goes the way of a relayed one.
        std::string bytes = commandLine;
        bytes.push_back('\0');
        frame.handleCopyData(BusCopyData{SingleInstance::registeredMessage(), bytes});
        frame.afterStart();
        frame.showAtStart();
        ui.showHeldNotices();
        code = seams.mainLoop ? seams.mainLoop(frame) : runMainLoop();
        ui.setFrame(nullptr);
    }
    setQuitWhenLastWindowCloses(true);
    return code;
}

int runProgram(const std::string& commandLine, const ProgramSeams& seams) {
    ResourceLibrary& resources = ResourceLibrary::instance();
    if (seams.resourceLibrary.empty())
        resources.loadFromProgramFolder();
    else
        resources.load(seams.resourceLibrary);

    MessageBus bus;
    // Released last, after the library's files are closed.
    SingleInstance guard(bus, resources.string(kMutexNameString), MainFrame::kWindowClass,
                         kSingleInstanceMessage);
    if (!guard.isFirst()) {
        // No lock for another reason than a running instance: another user's
        // bus folder, say. Handing the command line on would go nowhere.
        if (!guard.lock().error().empty()) {
            reportFatalError(
                resources.string(Application::kCaptionString),
                formatText(resources.string(kCannotStartString), {guard.lock().error()}));
            return kFatalExitCode;
        }
        guard.forwardCommandLine(commandLine, SingleInstance::kMainProgramLimit);
        return 0;
    }
    ensureApplication();

    // The one place the program's services are taken from the process.
    AppServices services = AppServices::standard();
    if (seams.fileSystem) services.fileSystem = seams.fileSystem;
    if (seams.launcher) services.launcher = seams.launcher;
    if (!checkInstallation(*services.fileSystem, resources)) {
        services.ui->messageBoxId(kInstallationBrokenString);
        return 0;
    }
    if (!Application::checkDiskSpace(*services.fileSystem)) {
        services.ui->messageBoxId(kDiskFullString);
        return 0;
    }
    if (const uint32_t problem = screenProblem(ScreenQuery::current().primaryScreen())) {
        showMessageBox(nullptr, resources.string(problem),
                       resources.string(Application::kCaptionString),
                       kMbSetForeground | kMbTaskModal);
        return 0;
    }

    openSettingsStore();
    SettingsAccess settings;
    StartupSettings::apply(settings);

    // A failure that ends the run still closes the library's files and lets
    // the globals go, on its way to programMain.
    struct Globals {
        Globals() { startAppGlobals(); }
        ~Globals() { stopAppGlobals(); }
    } globals;
    BusDelivery delivery(bus);
    ProgramLibraryUi ui(services);
    struct App {
        // The library deletes the files of the tasks discarded during the run.
        ~App() { destroyApp(); }
    } app;
    createApp(ui, services, OrderFolder::standard());
    int code = 0;
    if (getApp()->checkVersion()) code = runApp(commandLine, bus, ui, services, seams);
    // Damage found where the frame never showed is told all the same.
    ui.showHeldNotices();
    return code;
}

int programMain(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "Lumenhaven Image Companion needs a graphical display. Without one, start "
                     "it on a virtual display:\n  xvfb-run -a -s \"-screen 0 1280x1024x24\" %s\n",
                     argc > 0 ? argv[0] : "Lumenhaven");
        return 1;
    }
    // The log lives in the library's data folder, named by the resource library.
    const ResourceLibrary& resources = ResourceLibrary::instance();
    ResourceLibrary::instance().loadFromProgramFolder();
    FileLogger log(PhotoLibrary::defaultDataFolder(), "Lumenhaven");
    Logger::Scope logging(log);
    try {
        return runProgram(joinCommandLine(argc, argv));
    } catch (const std::exception& e) {
        reportFatalError(resources.string(Application::kCaptionString),
                         formatText(resources.string(kStoppedString), {e.what(), log.path()}));
        return kFatalExitCode;
    }
}

}  // namespace lh
