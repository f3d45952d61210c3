/*
 * Builds, serves and tears down the program's single application object. createApp constructs it,
 * publishes it in a file-level pointer, opens the library and then loads the configuration.
 * checkVersion depends on that load, because it judges the configuration's products and latest
 * version. The main frame sits in a second pointer that is not owned here, and closing or
 * full-screen requests do nothing while it is null. destroyApp withdraws the application pointer
 * before the object goes, and the destructor releases users before the things they use.
 */
#include "app/Application.h"

#include <cstdlib>
#include <cstring>

#include "app/AppFrame.h"
#include "app/OrderFrontEnd.h"
#include "app/PreferencesSheet.h"
#include "app/ProgramConfigUi.h"
#include "app/ProgramEncryptUi.h"
#include "app/UpgradeNotice.h"
#include "library/InotifyFolderWatcher.h"
#include "library/LibraryFiles.h"
#include "library/LibraryServices.h"
#include "library/PhotoFileFactory.h"
#include "library/PhotoLibrary.h"
#include "library/PhotoOverwriteQuery.h"
#include "library/TaskList.h"
#include "platform/FileHelpers.h"
#include "platform/FileSystem.h"
#include "platform/Launcher.h"
#include "platform/Logger.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramLocation.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ModalWindows.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/crypto/ScramblerCodec.h"
#include "ui/FontTable.h"
#include "ui/UiElement.h"

namespace lh {
namespace {

Application* theApp = nullptr;
AppFrame* theFrame = nullptr;
// One preferences sheet per process.
bool preferencesOpen = false;

// Red goes in the lowest byte: rgb(173, 2, 33) gives 0x002102AD. Each part must stay within 0 to
// 255, since a larger one would spill into its neighbour's byte.
constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
    return r | (g << 8) | (b << 16);
}

struct TextStyle {
    int32_t size;
    bool bold;
    uint32_t color;
};

// The program's text styles by number; every one is Arial, none italic.
constexpr TextStyle kStyles[Application::kStyleCount] = {
    {12, false, rgb(0, 0, 0)},       {12, true, rgb(0, 0, 0)},       {10, true, rgb(173, 2, 33)},
    {24, true, rgb(0, 0, 0)},        {10, true, rgb(93, 93, 93)},    {9, true, rgb(16, 16, 111)},
    {9, true, rgb(93, 93, 93)},      {8, true, rgb(93, 93, 93)},     {9, true, rgb(93, 93, 93)},
    {8, true, rgb(93, 93, 93)},      {9, true, rgb(93, 93, 93)},     {9, true, rgb(255, 255, 255)},
    {7, true, rgb(255, 255, 255)},   {7, true, rgb(0, 0, 0)},        {14, true, rgb(255, 154, 0)},
    {8, true, rgb(93, 93, 93)},      {8, false, rgb(93, 93, 93)},    {9, true, rgb(0, 0, 0)},
    {10, true, rgb(93, 93, 93)},     {10, false, rgb(93, 93, 93)},   {14, true, rgb(255, 154, 0)},
    {13, false, rgb(93, 93, 93)},    {8, false, rgb(102, 102, 102)}, {12, true, rgb(48, 154, 48)},
    {10, false, rgb(102, 102, 102)},
};

// The nearest folder of `path` (itself included) that exists.
std::string nearestExistingFolder(std::string path, const FileSystem& fileSystem) {
    // Climbs one folder at a time: for /a/b/c where only /a exists, it tries /a/b/c and /a/b, then
    // stops at /a. The check for a path that is its own parent keeps the loop from spinning
    // forever at the top.
    while (!path.empty() && !fileExists(path, true, fileSystem)) {
        std::string parent = pathFolder(path);
        if (parent == path) break;
        path = std::move(parent);
    }
    return path;
}

}  // namespace

// Construction order matters, as later objects take references or pointers to earlier ones: the
// encryption interface needs the dispatcher, the library needs the tasks, watcher and
// configuration, and the order front end needs the library. The library is created here but not
// opened; createApp does that.
Application::Application(LibraryUi& ui, const AppServices& services, const OrderFolder& orders)
    : services_(services),
      overwriteQuery_(std::make_unique<PhotoOverwriteQuery>()),
      dispatcher_(std::make_unique<QtDispatcher>()),
      encryptUi_(std::make_unique<ProgramEncryptUi>(*dispatcher_)),
      configUi_(std::make_unique<ProgramConfigUi>()) {
    overwriteQuery_->install();
    CipherSetup cipher;
    // The configuration is given raw pointers to both user-interface objects. They are members
    // declared before config_, so they are still alive when it is destroyed.
    cipher.ui = encryptUi_.get();
    config_ = std::make_unique<ApplicationConfig>(cipher, configUi_.get());

    // The result is not looked at, because getDataFolder on the next line creates the folder along
    // with any missing parents.
    services_.fileSystem->makeFolder(getAppDataFolder());
    const std::string dataFolder = getDataFolder();

    fonts_ = std::make_unique<FontTable>();
    // A style's number is its position in kStyles. If kStyleCount grows without new rows, the
    // array still compiles and the extra styles get size 0, so change both together.
    for (int32_t id = 0; id < kStyleCount; ++id)
        fonts_->add(id, "Arial", kStyles[id].size, false, kStyles[id].bold, kStyles[id].color);
    FontTable::installAppStyles(fonts_.get());

    tasks_ = RefPtr<TaskList>(new TaskList(dataFolder, nullptr, &ui));
    watcher_ = std::make_unique<InotifyFolderWatcher>(*dispatcher_);
    LibraryServices libraryServices;
    libraryServices.config = config_.get();
    library_ =
        RefPtr<PhotoLibrary>(new PhotoLibrary(dataFolder, *tasks_, ui, *watcher_, libraryServices));
    PhotoFileContext photoContext;
    photoContext.library = library_.get();
    photoContext.ui = &ui;
    photoContext.config = config_.get();
    photoFactory_ = std::make_unique<PhotoFileFactory>(photoContext);
    photoFactory_->install();
    orderFrontEnd_ = std::make_unique<OrderFrontEnd>(*config_, *library_, services_, orders);
}

// Releases in reverse order of dependency. For the task list and library, reset drops only this
// object's count, so either lives on while something else holds it.
Application::~Application() {
    orderFrontEnd_.reset();
    // Destroying the installed factory and query puts the defaults back.
    photoFactory_.reset();
    library_.reset();
    watcher_.reset();
    tasks_.reset();
    // The installed table is a plain pointer, so it must be withdrawn before fonts_ is freed or it
    // would dangle. The comparison leaves a different table alone if one has been installed since.
    if (FontTable::appStyles() == fonts_.get()) FontTable::installAppStyles(nullptr);
    fonts_.reset();
    config_.reset();
    overwriteQuery_.reset();
}

bool Application::handleCommand(UiElement* sender, int32_t code) {
    (void)code;
    // The sender's id decides, not the code. A close command counts as handled even when there is
    // no frame to close.
    if (!sender || sender->getId() != kCloseCommand) return false;
    if (theFrame) theFrame->requestClose();
    return true;
}

std::pair<Font, uint32_t> Application::getTextStyle(int32_t id) const {
    return fonts_->get(id);
}

void Application::showHelp(uint32_t topic) {
    showHelpFile(getHelpFilePath(*services_.resources), topic);
}

void Application::showHelpFile(const std::string& file, uint32_t topic) {
    if (!fileExists(file, false, *services_.fileSystem)) {
        services_.ui->messageBoxId(kHelpMissingString);
        return;
    }
    // Asked from a dialog (the preferences), the help belongs to the dialog:
    // above it, and not held back by its modality.
    Window* active = Window::activeWindow();
    Window* owner = isModalWindowOpen() && active ? active : services_.ui->mainWindow();
    HelpViewer::instance().show(file, topic, owner);
}

void Application::showPreferences(int32_t startPage) {
    if (preferencesOpen) return;
    preferencesOpen = true;
    // The destructor clears the flag on every way out, including an exception from the sheet. A
    // flag left set would make later calls return at once for the rest of the process.
    struct Reset {
        ~Reset() { preferencesOpen = false; }
    } reset;
    PreferencesServices services;
    services.library = library_.get();
    services.config = config_.get();
    services.app = services_;
    services.programFolder = getProgramFolder();
    services.showHelp = [this](uint32_t topic) { showHelp(topic); };
    PreferencesSheet sheet(std::move(services));
    Window* owner = Window::activeWindow();
    sheet.run(owner ? owner : services_.ui->mainWindow(), startPage);
}

bool Application::isPreferencesOpen() {
    return preferencesOpen;
}

void Application::setFullScreen(bool on) {
    if (theFrame) theFrame->setFullScreen(on);
}

void Application::loadAppConfig() {
    DamagedFile about;
    about.content = DamagedFile::kOrderingSettings;
    about.path = getDataFolder() + "/" + ApplicationConfig::fileName();
    const auto [bytes, size] = services_.resources->data(kBuiltInConfigType, kBuiltInConfigId);
    // With no built-in resource the view is empty, and loadConfiguration then neither sets a
    // damaged file aside nor writes a replacement. The details in `about` are used only if a file
    // was kept.
    about.keptAs = loadConfiguration(
        *config_, about.path,
        bytes ? std::string_view(reinterpret_cast<const char*>(bytes), size) : std::string_view());
    if (!about.keptAs.empty()) reportDamagedFile(about, &library_->ui());
}

std::string Application::loadConfiguration(ApplicationConfig& config, const std::string& path,
                                           std::string_view builtIn) {
    config.setPath(path);
    std::string kept;
    if (fileExists(path) && !config.load(path) && !builtIn.empty()) {
        kept = keepDamagedFile(path, false);
        if (kept.empty()) Logger::log("app", path + ": cannot be read, nor kept aside");
    }
    // Asks the disk again instead of reusing the first answer. A damaged file that has been moved
    // away now counts as missing and is replaced; one still in place is not overwritten.
    if (!fileExists(path) && !builtIn.empty()) {
        // front() needs a non-empty view, which the condition above guarantees.
        const std::string text =
            builtIn.front() == '<' ? std::string(builtIn) : ScramblerCodec().unscramble(builtIn);
        config.save(text);
    }
    return kept;
}

bool Application::checkVersion() {
    if (config_->productArray().itemCount() == 0) {
        services_.ui->messageBoxId(kConfigMissingString);
        return false;
    }
    bool result = true;
    uint32_t noticeId = 0;
    // A comparison below 0 means the configured version is newer: with program 4.2, "4.3" gives
    // -1. If a critical upgrade is flagged but the program is already current, the second branch
    // makes the same comparison and fails too, so no notice appears.
    if (config_->criticalSoftwareUpgrade() && compareProgramVersion(config_->latestVersion()) < 0) {
        noticeId = kCriticalUpgradeString;
        result = false;
    } else if (config_->newVersionAvailable() &&
               compareProgramVersion(config_->latestVersion()) < 0) {
        noticeId = kNewVersionString;
    }
    // Both kinds of notice are shown before returning; only the critical one makes the result
    // false. Here 0 means there is nothing to announce.
    if (noticeId) {
        UpgradeNotice notice(services_.resources->string(noticeId), config_->softwareSourceUri(),
                             *services_.launcher);
        notice.run(Window::activeWindow() ? Window::activeWindow() : services_.ui->mainWindow());
    }
    return result;
}

bool Application::checkDiskSpace(FileSystem& fileSystem) {
    // The data folder may not be made yet: measure the file system it will be on.
    const std::string folder = nearestExistingFolder(getAppDataFolder(), fileSystem);
    int64_t available = 0;
    // freeSpace answers 0 on success, and `available` is used only then.
    if (folder.empty() || fileSystem.freeSpace(folder, &available) != 0) return false;
    // The shift divides by 1,048,576 and drops the remainder: 104,857,600 bytes give 100 and pass,
    // one byte less gives 99 and fails.
    return (available >> 20) >= kMinFreeMiB;
}

int Application::compareProgramVersion(const std::string& version) {
    uint32_t most = 0, least = 0;
    getFileVersion(ProgramLocation::file(), most, least);
    // The major number is in the upper 16 bits and the minor in the lower: 0x00040002 is 4.2. The
    // second half of the file version, `least`, takes no part in the comparison.
    return compareVersions(version, most >> 16, most & 0xFFFF);
}

int Application::compareVersions(const std::string& version, uint32_t programMajor,
                                 uint32_t programMinor) {
    uint32_t major = 0, minor = 0;
    const size_t dot = version.find('.');
    // The parts are compared as numbers, not text, so "4.10" is newer than 4.9. atol stops at the
    // first character that is not a digit, so "4.10.3" reads as 4.10.
    if (dot != std::string::npos) {
        major = static_cast<uint32_t>(std::atol(version.substr(0, dot).c_str()));
        minor = static_cast<uint32_t>(std::atol(version.c_str() + dot + 1));
    }
    if (major != programMajor) return major < programMajor ? 1 : -1;
    if (minor != programMinor) return minor < programMinor ? 1 : -1;
    return 0;
}

void Application::removeEmptyFolderChain(const std::string& root, const std::string& path) {
    // The lh:: prefix selects the free function. Without it the name would find this member, which
    // would call itself without end.
    lh::removeEmptyFolderChain(root, path);
}

void Application::setMainFrame(AppFrame* frame) {
    theFrame = frame;
}

AppFrame* Application::getMainFrame() {
    return theFrame;
}

Application* createApp(LibraryUi& ui, const AppServices& services, const OrderFolder& orders) {
    // The pointer is set before the library opens, so code reached during opening can already find
    // the object through getApp.
    theApp = new Application(ui, services, orders);
    theApp->getLibrary().open();
    theApp->loadAppConfig();
    return theApp;
}

void destroyApp() {
    if (!theApp) return;
    // Needs the library, so it comes before the deletion. The pointer is cleared first so that
    // getApp and getTextStyle answer null while the destructor runs, not a half-destroyed object.
    // A second call returns at once.
    theApp->getLibrary().deleteDiscardedTaskFiles();
    Application* app = theApp;
    theApp = nullptr;
    delete app;
}

Application* getApp() {
    return theApp;
}

std::pair<Font, uint32_t> getTextStyle(int32_t id) {
    return theApp ? theApp->getTextStyle(id) : std::pair<Font, uint32_t>();
}

std::string getAppDataFolder() {
    return PhotoLibrary::defaultDataFolder();
}

std::string getDataFolder() {
    const std::string folder = getAppDataFolder();
    // The added slash makes the data folder itself count as a parent, so it is created too and not
    // just the folders above it.
    createParentFolders(folder + "/");
    return folder;
}

std::string getProgramFolder() {
    return ProgramLocation::folder();
}

std::string getHelpFilePath(const ResourceLibrary& resources) {
    return getProgramFolder() + resources.string(Application::kHelpFileString);
}

}  // namespace lh
