// Acquire: the import launcher. It lives in the notification area, notices
// media with pictures and offers to import them into the main program.

#include <chrono>
#include <exception>
#include <string>

#include "acquire/launcher/ImportTrayApp.h"
#include "acquire/launcher/LauncherResources.h"
#include "acquire/launcher/LauncherStrings.h"
#include "core/TextHelpers.h"
#include "library/PhotoLibrary.h"
#include "platform/FakeMountSource.h"
#include "platform/FileLogger.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/FatalError.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"

int main() {
    using namespace lh;
    FakeMountSource::installFromEnvironment();
    loadLauncherResources();
    FileLogger log(PhotoLibrary::defaultDataFolder(), "Acquire");
    Logger::Scope logging(log);

    int code = 0;
    try {
        MessageBus bus;
        SingleInstance guard(bus, launcherString(kStrSingleInstanceName), kAcquireFrameClass,
                             launcherString(kStrSingleInstanceMessage));
        if (!guard.isFirst() && !guard.lock().error().empty()) {
            // No lock for another reason than a running launcher: another
            // user's bus folder, say.
            reportFatalError(launcherString(kStrMessageCaption),
                             formatText(ResourceLibrary::instance().string(kCannotStartString),
                                        {guard.lock().error()}));
            code = kFatalExitCode;
        } else if (!guard.isFirst()) {
            // The running launcher only hears of it; the command line stays here.
            guard.forwardCommandLine(std::string(), std::chrono::milliseconds(2000));
        } else {
            struct Globals {
                Globals() { startAppGlobals(); }
                ~Globals() { stopAppGlobals(); }
            } globals;
            BusDelivery delivery(bus);
            ImportTrayApp app(bus, *openSettingsStore(kStrSettingsKey));
            code = app.run();
        }
    } catch (const std::exception& e) {
        reportFatalError(
            launcherString(kStrMessageCaption),
            formatText(ResourceLibrary::instance().string(kStoppedString), {e.what(), log.path()}));
        code = kFatalExitCode;
    }
    ResourceLibrary::instance().unload();
    return code;
}
