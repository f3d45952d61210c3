// Acquire: the import launcher. It lives in the notification area, notices
// media with pictures and offers to import them into the main program.

#include <chrono>
#include <string>

#include "acquire/launcher/ImportTrayApp.h"
#include "acquire/launcher/LauncherResources.h"
#include "acquire/launcher/LauncherStrings.h"
#include "library/PhotoLibrary.h"
#include "platform/FakeMountSource.h"
#include "platform/FileLogger.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/BusDelivery.h"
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
    {
        MessageBus bus;
        SingleInstance guard(bus, launcherString(kStrSingleInstanceName), kAcquireFrameClass,
                             launcherString(kStrSingleInstanceMessage));
        if (!guard.isFirst()) {
            // The running launcher only hears of it; the command line stays here.
            guard.forwardCommandLine(std::string(), std::chrono::milliseconds(2000));
        } else {
            startAppGlobals();
            {
                BusDelivery delivery(bus);
                ImportTrayApp app(bus, *openSettingsStore(kStrSettingsKey));
                code = app.run();
            }
            stopAppGlobals();
        }
    }
    ResourceLibrary::instance().unload();
    return code;
}
