#include "wizard/program/WizardProgram.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>

#include "core/TextHelpers.h"
#include "platform/FileLogger.h"
#include "platform/PathHelpers.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/FatalError.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/StartupSettings.h"
#include "shared/crypto/UserConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"
#include "ui/TrayAbsenceNotice.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/OrderService.h"
#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/OrderTrayWindow.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

constexpr uint32_t kTextConfigUnreadable = 862;
constexpr uint32_t kTextWizardName = 1121;
constexpr uint32_t kTextNoTrayNotice = 1280;
constexpr uint32_t kOrderFileString = 1132;
// A hand-over lost to the limit costs nothing: the next queue run scans anyway.
constexpr std::chrono::milliseconds kHandOverLimit{2000};

std::string orDefault(const std::string& value, const std::string& fallback) {
    return value.empty() ? fallback : value;
}

}  // namespace

InternetSettings applyWizardStartupSettings(SettingsAccess& settings) {
    StartupSettings::apply(settings);
    OrderService::setWebHost(settings.readString(OrderService::kWebHostSetting));
    const std::string endpoint = settings.readString(OrderService::kEndpointSetting);
    OrderService::setEndpoint(endpoint);
    InternetSettings internet;
    // A user who points the wizard at a service of their own is online when
    // that service answers, whatever the company's web site does.
    internet.webSiteUrl =
        orDefault(settings.readString(kWebSiteUrlSetting),
                  orDefault(endpoint, "https://" + OrderService::webHost() + "/"));
    internet.serviceHostUrl =
        orDefault(settings.readString(kServiceHostUrlSetting), OrderService::endpoint());
    internet.caFile = settings.readString(kCaFileSetting);
    return internet;
}

WizardServices standardWizardServices(InternetSettings internet) {
    WizardServices services;
    services.internet = std::move(internet);
    services.orderFolder = OrderFolder::standard().folder();
    services.orderBaseName = pathTitle(wizardString(kOrderFileString));
    services.credentialPath = UserConfig::standardPath();
    if (!services.credentialPath.empty())
        services.configPath =
            joinPath(pathFolder(services.credentialPath), ApplicationConfig::fileName());
    return services;
}

std::string decideServiceEndpoint(const std::string& current, const std::string& configured,
                                  const std::string& builtIn) {
    if (configured.empty()) return current;
    if (configured == builtIn && current != OrderService::kDefaultEndpoint) return current;
    return configured;
}

bool loadWizardConfiguration(ApplicationConfig& config, const std::string& path) {
    config.setPath(path);
    if (!config.isFileNewer()) return true;
    if (!path.empty() && config.load(path)) return true;
    showMessageBox(Window::activeWindow(), wizardString(kTextConfigUnreadable), "",
                   kMbSetForeground | kMbTaskModal);
    return false;
}

int runWizardProgram(const WizardServices& services) {
    auto tray = std::make_unique<OrderTrayWindow>(services);
    if (!loadWizardConfiguration(*services.config, services.configPath)) return 0;
    startAppGlobals();
    tray->properties().loadFromResource(ApplicationProperties::kResourceId);
    const std::string server = services.config->serverUri();
    if (!server.empty()) {
        ApplicationConfig builtIn;
        builtIn.parse(services.resourceLibrary().appConfig());
        // The transaction still sends logon and card data only to https or loopback.
        OrderService::setEndpoint(
            decideServiceEndpoint(OrderService::endpoint(), server, builtIn.serverUri()));
    }
    // The tray window is never shown: a dialog closing must not end the program.
    setQuitWhenLastWindowCloses(false);
    int code = 0;
    if (tray->create()) {
        tray->showTrayIcon();
        tellOnceTrayIsMissing(*openSettingsStore(), kTrayMissingTold,
                              wizardString(kTextNoTrayNotice), wizardString(kTextWizardName));
        tray->postCommandLine();
        code = runMainLoop();
        tray->removeTrayIcon();
    }
    tray.reset();
    stopAppGlobals();
    setQuitWhenLastWindowCloses(true);
    return code;
}

namespace {

// The wizard's run after the resource library and the log.
int runWizard(int argc, char** argv) {
    openSettingsStore(kWizardSettingsKeyString);
    SettingsAccess settings;
    InternetSettings internet = applyWizardStartupSettings(settings);

    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }

    MessageBus bus;
    SingleInstance guard(bus, OrderTrayWindow::kMutexName, OrderTrayWindow::kWindowClass,
                         OrderTrayWindow::kSingleInstanceMessage);
    if (!guard.isFirst()) {
        // No lock for another reason than a running wizard: another user's
        // bus folder, say. Handing the command line on would go nowhere.
        if (!guard.lock().error().empty()) {
            reportFatalError(wizardString(kTextWizardName),
                             formatText(wizardString(kCannotStartString), {guard.lock().error()}));
            return kFatalExitCode;
        }
        guard.forwardCommandLine(commandLine, kHandOverLimit);
        return 0;
    }

    ensureApplication();
    QtDispatcher dispatcher;
    BusDelivery delivery(bus);
    ApplicationConfig config;
    WizardServices services = standardWizardServices(std::move(internet));
    services.bus = &bus;
    services.dispatcher = &dispatcher;
    services.config = &config;
    // Express-buy orders are checked out without pages.
    services.checkout = orderCompletionFactory(&CheckoutSheet::runFor);
    // The process tests' switch: every step of an order run may take this
    // many milliseconds, so that a reply that never comes ends in a test's time.
    if (const char* limit = std::getenv(kStepDeadlineVariable)) {
        const int64_t ms = std::atoll(limit);
        if (ms > 0) {
            OrderDeadlines& d = services.deadlines;
            d.beginTransaction = d.createOrder = d.uploadPerAsset = d.closeOrder =
                d.endTransaction = d.getApplicationConfig = ms;
        }
    }
    return runWizardProgram(services);
}

}  // namespace

int wizardMain(int argc, char** argv) {
    ResourceLibrary::instance().loadFromProgramFolder();
    FileLogger log(OrderFolder::standard().folder(), "LumenhavenWiz");
    Logger::Scope logging(log);
    try {
        return runWizard(argc, argv);
    } catch (const std::exception& e) {
        reportFatalError(wizardString(kTextWizardName),
                         formatText(wizardString(kStoppedString), {e.what(), log.path()}));
        return kFatalExitCode;
    }
}

}  // namespace lh
