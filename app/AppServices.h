#pragma once

#include <cstdint>
#include <string>

namespace lh {

class FileSystem;
class Launcher;
class ResourceLibrary;
class Window;

// What the panes, frames and dialogs of the main program ask of its windows:
// the main window as the owner of what they open, and the message boxes over
// it under the program's caption. The program's own answers from the main
// frame while it exists; tests put theirs in to see a pane's boxes.
class AppUi {
public:
    virtual ~AppUi() = default;
    // The main frame's window; null before and after it.
    virtual Window* mainWindow() = 0;
    // `text` in a box over the main window; `confirm` asks OK or Cancel
    // with Cancel the default. True for OK.
    virtual bool messageBox(const std::string& text, bool confirm = false) = 0;
    // The same for the resource string `stringId`.
    virtual bool messageBoxId(uint32_t stringId, bool confirm = false) = 0;
};

// The services of the main program. The start-up builds them once from the
// process-wide ones and hands them to the application object and the main
// frame, which pass them on to what they make; every member is set and must
// outlive what holds the struct.
struct AppServices {
    const ResourceLibrary* resources = nullptr;
    FileSystem* fileSystem = nullptr;
    // Opens web pages and starts programs.
    Launcher* launcher = nullptr;
    AppUi* ui = nullptr;

    // The process-wide ones: the loaded resource library, the system's file
    // system and launcher, and the main frame's boxes.
    static AppServices standard();
};

}  // namespace lh
