#pragma once

#include <string>

#include "shared/net/InternetSettings.h"
#include "wizard/program/WizardServices.h"

namespace lh {

class ApplicationConfig;
class SettingsAccess;

// Names of the wizard's settings of ours (under the product's settings key).
constexpr const char* kWebSiteUrlSetting = "WebSiteUrl";          // the online check's site
constexpr const char* kServiceHostUrlSetting = "ServiceHostUrl";  // the service host check
constexpr const char* kCaFileSetting = "CAFile";                  // trusted authorities (PEM)
constexpr uint32_t kWizardSettingsKeyString = 855;
// The environment variable of the process tests that sets the deadline of
// every step of an order run, in milliseconds.
constexpr const char* kStepDeadlineVariable = "LH_TEST_STEP_DEADLINE_MS";

// Hands the settings that code below the program keeps process-wide over:
// the scrambler's key and the web host of the configuration namespaces, the
// web host and endpoint of the ordering service (an empty or absent value
// keeps each built-in one), and answers the network settings of the order
// runs (the online check reaches the endpoint the user set, unless a web
// site is set for it). Call before anything scrambles, reads a namespace or connects.
InternetSettings applyWizardStartupSettings(SettingsAccess& settings);

// The program's files and services as the main program has them: the order
// folder, the configuration file and the credential store of the user's
// data folder.
WizardServices standardWizardServices(InternetSettings internet);

// The ordering service's address once the configuration is read: `current`
// (the user's setting, else the built-in default) unless the configuration
// names a server. The built-in configuration's own address, which the copy
// every new user starts with repeats, never replaces an address the user set;
// a server the service's configuration names does.
std::string decideServiceEndpoint(const std::string& current, const std::string& configured,
                                  const std::string& builtIn);

// The configuration check at start: true when the file at `path` is not newer
// than the store's copy (or does not exist) or loads; otherwise the message
// kTextConfigUnreadable and false.
bool loadWizardConfiguration(ApplicationConfig& config, const std::string& path);

// The setting that remembers the user was told the desktop has no
// notification area.
constexpr const char* kTrayMissingTold = "TrayMissingToldWizard";

// Runs the tray window until it ends, having said once on a desktop without
// a notification area that the wizard runs unseen; answers the exit code (0
// when the configuration or the window kept it from running).
int runWizardProgram(const WizardServices& services);

// The program's entry: resource library, log, settings, single instance,
// run. A failure it cannot get past is shown in a box (on standard error
// without a display) and ends it with kFatalExitCode.
int wizardMain(int argc, char** argv);

}  // namespace lh
