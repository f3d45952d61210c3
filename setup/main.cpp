// LumenhavenSetup: installs the suite from the folder it is started in, or,
// started with "/Uninstall", removes the installation it lies in.

#include <exception>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/FakeMountSource.h"
#include "platform/FileLogger.h"
#include "platform/XdgFolders.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/FatalError.h"
#include "platform/qt/ScriptedAnswers.h"
#include "setup/SetupMain.h"
#include "setup/SetupStrings.h"
#include "ui/AppGlobals.h"

int main(int argc, char** argv) {
    using namespace lh;
    // Everything setup shows is its own: the resource library is only copied.
    useSetupResources();
    FileLogger log(XdgFolders::dataHome() + "/" + kDataFolderName, "LumenhavenSetup");
    Logger::Scope logging(log);
    startAppGlobals();
    ScriptedAnswers::installFromEnvironment();
    FakeMountSource::installFromEnvironment();
    int code = 0;
    try {
        MessageBus bus;
        SetupServices services = SetupServices::standard(bus);
        code = setupMain(std::vector<std::string>(argv + 1, argv + argc), services);
    } catch (const std::exception& e) {
        reportFatalError(setupString(kStrCaption),
                         formatText(setupString(kStrStopped), {e.what(), log.path()}));
        code = kFatalExitCode;
    }
    stopAppGlobals();
    return code;
}
