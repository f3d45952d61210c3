#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "library/LibraryUi.h"

namespace lh {

class MainFrame;
class WaitCursor;

// The photo library's user interface in the main program: the services'
// boxes, the progress window over the main window, the timer service, the
// nesting wait cursor, the frame's navigator and current dialog, the
// photo-source chooser over the application's library, and the task
// questions, and the notices of damaged files, held until the main window
// shows. User-interface thread only.
class ProgramLibraryUi : public LibraryUi {
public:
    explicit ProgramLibraryUi(const AppServices& services);
    ~ProgramLibraryUi() override;

    // The frame while it exists; null before and after.
    void setFrame(MainFrame* frame) { frame_ = frame; }

    void messageBox(uint32_t textId) override;
    void messageText(const std::string& text, uint32_t captionId = 0) override;
    std::unique_ptr<LibraryProgress> openProgress(const std::string& title,
                                                  bool withPicture) override;
    uint32_t startTimer(TimerClient* client, uint32_t intervalMs) override;
    void stopTimer(TimerClient* client, uint32_t id) override;
    SourceChoice chooseSource(const std::string& title, const std::string& startFolder) override;
    void waitCursor(bool on) override;
    void setCurrentDialog(int32_t dialogId) override;
    TaskQueryAnswer askTaskQuery(int32_t photoCount, const std::string& trayName) override;
    TaskNameAnswer askPendingTaskName(const std::string& initialName, int32_t maxLength) override;
    void refreshHomePaneTasks() override;
    void switchToPane(int32_t paneType, bool withHistory) override;
    // Held until showHeldNotices(), then shown at once.
    void fileDamaged(const DamagedFile& file) override;

    // Shows, once each, the notices of damaged files held so far, over the
    // main window when it exists; later ones are shown as they come.
    void showHeldNotices();

private:
    AppServices services_;
    MainFrame* frame_ = nullptr;
    std::vector<std::unique_ptr<WaitCursor>> waits_;
    std::vector<std::string> heldNotices_;
    bool showNotices_ = false;
    bool showingNotice_ = false;
};

}  // namespace lh
