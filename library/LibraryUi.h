#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "library/LibraryProgress.h"

namespace lh {

class TimerClient;
struct DamagedFile;

// What the photo library needs from the program's user interface. The
// library never shows anything itself; the main program implements this and
// tests record the calls.
class LibraryUi {
public:
    static constexpr int32_t kTaskQueryDialog = 332;
    static constexpr int32_t kTaskNameDialog = 333;

    // The answer of the task-query dialog (kTaskQueryDialog).
    struct TaskQueryAnswer {
        bool ok = false;            // OK (go to the tray) rather than Cancel
        bool dontAskAgain = false;  // its don't-ask box ticked at closing
    };
    // The answer of the new-pending-task dialog (kTaskNameDialog).
    struct TaskNameAnswer {
        bool ok = false;
        std::string name;           // the dialog's name edit
        bool dontAskAgain = false;  // its don't-ask box ticked at closing
    };

    // What the photo-source chooser answered.
    struct SourceChoice {
        enum Kind { kCancelled, kFolder, kCollection };
        Kind kind = kCancelled;
        std::string folder;              // kFolder
        bool includeSubfolders = false;  // kFolder
        int32_t collectionId = 0;        // kCollection
    };

    virtual ~LibraryUi() = default;

    // A message box with the text of string `textId` and the program's caption.
    virtual void messageBox(uint32_t textId) = 0;
    // A message box with `text` as it stands; the caption is string
    // `captionId`, or the program's caption when 0.
    virtual void messageText(const std::string& text, uint32_t captionId = 0) = 0;
    // Opens the progress window of a long job, titled `title`, with a
    // picture area when `withPicture`. Never null.
    virtual std::unique_ptr<LibraryProgress> openProgress(const std::string& title,
                                                          bool withPicture) = 0;
    // Starts a repeating timer of the program's timer service for `client`
    // (user-interface thread); the answer is its id, never 0.
    virtual uint32_t startTimer(TimerClient* client, uint32_t intervalMs) = 0;
    virtual void stopTimer(TimerClient* client, uint32_t id) = 0;
    // The photo-source chooser titled `title`, opening at `startFolder`.
    virtual SourceChoice chooseSource(const std::string& title, const std::string& startFolder) = 0;
    // Shows or takes away the wait cursor; calls nest in pairs.
    virtual void waitCursor(bool on) = 0;
    // Registers dialog `dialogId` as the main frame's current dialog; 0
    // unregisters it.
    virtual void setCurrentDialog(int32_t dialogId) = 0;
    // Dialog kTaskQueryDialog: "the tray `trayName` holds `photoCount` photos".
    virtual TaskQueryAnswer askTaskQuery(int32_t photoCount, const std::string& trayName) = 0;
    // Dialog kTaskNameDialog: a name for the task, at most `maxLength` characters,
    // starting with `initialName`.
    virtual TaskNameAnswer askPendingTaskName(const std::string& initialName,
                                              int32_t maxLength) = 0;
    // The tasks changed: the home pane, when it is the current pane,
    // refreshes its task list.
    virtual void refreshHomePaneTasks() = 0;
    // The pane navigator switches to `paneType`.
    virtual void switchToPane(int32_t paneType, bool withHistory) = 0;
    // A file of the user's work was found damaged and dealt with
    // (openLibraryFile): the user is told once what was kept and what lost,
    // over the main window once it shows.
    virtual void fileDamaged(const DamagedFile& file) = 0;
};

}  // namespace lh
