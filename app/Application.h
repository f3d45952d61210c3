#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/AppServices.h"
#include "core/Counted.h"
#include "platform/qt/Font.h"
#include "ui/CommandHandler.h"

namespace lh {

class AppFrame;
class ApplicationConfig;
class FileSystem;
class FontTable;
class InotifyFolderWatcher;
class LibraryUi;
class OrderFolder;
class OrderFrontEnd;
class PhotoFileFactory;
class PhotoLibrary;
class PhotoOverwriteQuery;
class ProgramConfigUi;
class ProgramEncryptUi;
class QtDispatcher;
class ResourceLibrary;
class TaskList;
class Window;

// The main program's one application object: it owns the photo library, the
// task list, the text styles and the application configuration, installs the
// program's photo file factory and overwrite query while it lives, and ends
// the chain of command handlers. createApp makes it, destroyApp ends it; getApp
// answers it in between. The operations that are static work before it exists.
// User-interface thread only.
class Application : public CommandHandler {
public:
    // Commands.
    static constexpr int32_t kCloseCommand = 464;
    // Resource strings.
    static constexpr uint32_t kCaptionString = 165;
    static constexpr uint32_t kHelpFileString = 292;
    static constexpr uint32_t kHelpMissingString = 289;
    static constexpr uint32_t kConfigMissingString = 5999;
    static constexpr uint32_t kCriticalUpgradeString = 768;
    static constexpr uint32_t kNewVersionString = 769;
    // The built-in configuration in the resource library.
    static constexpr const char* kBuiltInConfigType = "APPCONFIGXML";
    static constexpr uint32_t kBuiltInConfigId = 242;
    // Below this many MiB free on the data folder's file system the program
    // does not start.
    static constexpr int64_t kMinFreeMiB = 100;
    static constexpr int32_t kStyleCount = 25;

    // `ui` and the services must outlive the object; `orders` is where its
    // orders go to the order wizard. The settings store is already open: the
    // start-up opens it before any configuration is loaded.
    Application(LibraryUi& ui, const AppServices& services, const OrderFolder& orders);
    ~Application() override;

    // True only for kCloseCommand, which asks the main frame to close.
    bool handleCommand(UiElement* sender, int32_t code) override;

    PhotoLibrary& getLibrary() { return *library_; }
    TaskList& getTaskList() { return *tasks_; }
    ApplicationConfig& getAppConfig() { return *config_; }
    OrderFrontEnd& getOrderFrontEnd() { return *orderFrontEnd_; }
    // The services the application was made with.
    const AppServices& services() const { return services_; }
    // Style `id`'s font and text colour (0x00BBGGRR).
    std::pair<Font, uint32_t> getTextStyle(int32_t id) const;

    // The help file at `topic` (0: its top) in the help viewer, owned by the
    // main frame's window; message kHelpMissingString when the file is missing.
    void showHelp(uint32_t topic);
    // The same for the help file `file`.
    void showHelpFile(const std::string& file, uint32_t topic);
    void setFullScreen(bool on);
    // The preferences sheet, modal over the active window (else the main
    // frame's), opened at `startPage` (0: general, 1: ordering account,
    // 2: editing, 3: information). While it is open a second call returns
    // at once.
    void showPreferences(int32_t startPage);
    static bool isPreferencesOpen();

    // <data folder>/<configuration file name>; when it is missing, the
    // built-in configuration is written there first. Results are not checked:
    // a configuration that did not load leaves no products, which
    // checkVersion reports.
    void loadAppConfig();
    // The version gate, once after createApp. False when the program must end:
    // the configuration has no products (kConfigMissingString), or a critical
    // upgrade is newer than this program. A newer version is announced in the
    // upgrade notice, whose link opens only a web address.
    bool checkVersion();

    // Whether the file system that holds (or will hold) the data folder has
    // kMinFreeMiB free. A failing query fails.
    static bool checkDiskSpace(FileSystem& fileSystem);

    // -1 when `version` ("major.minor") is newer than this program, 1 when
    // older, 0 when the same. A text without '.' reads as 0.0.
    static int compareProgramVersion(const std::string& version);
    static int compareVersions(const std::string& version, uint32_t programMajor,
                               uint32_t programMinor);

    // Removes the emptied folders of `path` strictly inside `root`.
    static void removeEmptyFolderChain(const std::string& root, const std::string& path);

    // Writes the configuration at `path` from the built-in resource bytes
    // when there is no file and `builtIn` is not empty, else loads the file.
    // Bytes not starting with '<' are scrambled XML. A file that cannot be
    // read while a built-in configuration exists is kept aside
    // (keepDamagedFile) and the built-in one takes its place: photos are
    // shown and edited without ordering settings, and the service sends new
    // ones. Answers where the damaged file was kept; empty when none was.
    static std::string loadConfiguration(ApplicationConfig& config, const std::string& path,
                                         std::string_view builtIn);

    // The main frame while it exists; null before and after. The standard
    // services' boxes are owned by its window.
    static void setMainFrame(AppFrame* frame);
    static AppFrame* getMainFrame();

private:
    AppServices services_;
    std::unique_ptr<PhotoOverwriteQuery> overwriteQuery_;
    std::unique_ptr<QtDispatcher> dispatcher_;
    std::unique_ptr<ProgramEncryptUi> encryptUi_;
    std::unique_ptr<ProgramConfigUi> configUi_;
    std::unique_ptr<ApplicationConfig> config_;
    std::unique_ptr<FontTable> fonts_;
    RefPtr<TaskList> tasks_;
    std::unique_ptr<InotifyFolderWatcher> watcher_;
    RefPtr<PhotoLibrary> library_;
    // Made after the library because it keeps a copy of its context, which
    // names the library.
    std::unique_ptr<PhotoFileFactory> photoFactory_;
    std::unique_ptr<OrderFrontEnd> orderFrontEnd_;
};

// Makes the application object, opens the library and loads the configuration.
// `ui` and the services must outlive it.
Application* createApp(LibraryUi& ui, const AppServices& services, const OrderFolder& orders);
// Deletes the files of the tasks discarded during the run and the object.
void destroyApp();
// The application object; null outside createApp..destroyApp.
Application* getApp();
// The application's style `id`; a null font and 0 without the object.
std::pair<Font, uint32_t> getTextStyle(int32_t id);

// Folders.
// $XDG_DATA_HOME/<data folder name>; not created.
std::string getAppDataFolder();
// The same, created with its parents when missing.
std::string getDataFolder();
// The running program's folder, with a trailing '/'.
std::string getProgramFolder();
// The program folder + the help file name of `resources`.
std::string getHelpFilePath(const ResourceLibrary& resources);

}  // namespace lh
