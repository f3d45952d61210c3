#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lh {

class FileSystem;
class Launcher;
class MainFrame;
class MessageBus;
class ProgramLibraryUi;
class ResourceLibrary;
struct AppServices;
struct ScreenInfo;

// What the main program's start asks of the system; tests put their own in.
struct ProgramSeams {
    // The installation and disk checks' file queries; null: the standard ones.
    FileSystem* fileSystem = nullptr;
    // Starts the import launcher; null: the standard launcher.
    Launcher* launcher = nullptr;
    // The resource library to load; empty: the one in the program folder.
    std::string resourceLibrary;
    // Runs the main loop over the shown frame; empty: the real loop.
    std::function<int(MainFrame&)> mainLoop;
};

// The program's messages and names.
constexpr uint32_t kMutexNameString = 1;
constexpr uint32_t kAcquireProgramString = 416;
constexpr uint32_t kInstallationBrokenString = 706;
constexpr uint32_t kDiskFullString = 759;
constexpr uint32_t kScreenTooSmallString = 284;
constexpr uint32_t kTooFewColoursString = 6001;
constexpr const char* kSingleInstanceMessage = "TdwSingleInstanceMsg";
constexpr const char* kAutoStartSetting = "AutoStartWithCamera";

// The arguments after the program's name joined with single blanks, so a path
// with blanks arrives whole even when a user typed it unquoted.
std::string joinCommandLine(int argc, const char* const* argv);
// Whether Qt can find a desktop: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM.
bool hasDisplay();
// Makes the program folder the current folder for the run and checks that the
// order wizard, the help file and the import launcher are there (files or
// folders alike), by the names in `resources`. False at the first one missing.
bool checkInstallation(FileSystem& fileSystem, const ResourceLibrary& resources);
// 0 when the screen will do, else the message that says why not.
uint32_t screenProblem(const ScreenInfo& screen);

// The whole run after the display check: single instance, the checks, the
// application object, the version gate, the main frame and its loop, and the
// tear-down. Answers the exit code: 1 after the frame closed, 0 on every
// early exit, kFatalExitCode when the message-bus folder cannot be used (its
// box said why). A failure it cannot get past reaches the caller as the
// exception, with the library closed.
int runProgram(const std::string& commandLine, const ProgramSeams& seams = {});
// The main frame's part of the run: the import launcher, the command line,
// the start-up scan, the frame shown, the loop.
int runApp(const std::string& commandLine, MessageBus& bus, ProgramLibraryUi& ui,
           const AppServices& services, const ProgramSeams& seams);
// main(): 1 without a display, else runProgram with the log in the data
// folder; an exception out of it is shown in a box and ends the program with
// kFatalExitCode.
int programMain(int argc, char** argv);

}  // namespace lh
