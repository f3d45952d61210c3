/*
 * Carries out the photo library's requests for boxes, progress, timers, dialogs and pane changes
 * by passing them to the services, the frame or the application object. Notices of damaged files
 * take a longer way: fileDamaged turns each into text and queues it, and showHeldNotices empties
 * the queue in order of arrival. The first call of showHeldNotices opens the gate for good, so
 * later damage goes on to a box without another call from outside. Requests that need the frame do
 * nothing while frame_ is null.
 */
#include "app/ProgramLibraryUi.h"

#include "app/Application.h"
#include "app/HomePane.h"
#include "app/MainFrame.h"
#include "app/PendingTaskNameDialog.h"
#include "app/PhotoSourceDialog.h"
#include "app/ProgressWindow.h"
#include "app/TaskQueryDialog.h"
#include "core/TextHelpers.h"
#include "library/LibraryFiles.h"
#include "platform/TimerService.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/WaitCursor.h"
#include "resources/ResourceLibrary.h"
#include "views/PaneNavigator.h"

namespace lh {
namespace {

// What the user is told of a damaged file, by what it held.
std::string damageText(const DamagedFile& file, const ResourceLibrary& resources) {
    const std::string read = std::to_string(file.recordsRead);
    switch (file.content) {
        case DamagedFile::kLibrary:
            return formatText(resources.string(6531), {file.keptAs, read});
        case DamagedFile::kCollectionList:
            return formatText(resources.string(6532), {file.keptAs, read});
        case DamagedFile::kTaskList:
            return formatText(resources.string(6533), {file.keptAs, read});
        case DamagedFile::kCollection:
            return formatText(resources.string(6534), {file.name, file.keptAs, read});
        case DamagedFile::kArrangedOrder:
            return formatText(resources.string(6535), {file.name, file.keptAs});
        case DamagedFile::kOrderingSettings:
            return formatText(resources.string(6536), {file.keptAs});
    }
    // A content value outside the cases above gives an empty text.
    return std::string();
}

}  // namespace

ProgramLibraryUi::ProgramLibraryUi(const AppServices& services) : services_(services) {}
ProgramLibraryUi::~ProgramLibraryUi() = default;

void ProgramLibraryUi::messageBox(uint32_t textId) {
    services_.ui->messageBoxId(textId);
}

void ProgramLibraryUi::messageText(const std::string& text, uint32_t captionId) {
    // A captionId of 0 stands for the program's own caption; the damage notices rely on that
    // default.
    showMessageBox(services_.ui->mainWindow(), text,
                   services_.resources->string(captionId ? captionId : Application::kCaptionString),
                   kMbSetForeground | kMbTaskModal);
}

std::unique_ptr<LibraryProgress> ProgramLibraryUi::openProgress(const std::string& title,
                                                                bool withPicture) {
    // The caller owns the window. The main window stays disabled until the caller closes or
    // destroys it.
    return std::make_unique<ProgressWindow>(title, withPicture, services_.ui->mainWindow());
}

uint32_t ProgramLibraryUi::startTimer(TimerClient* client, uint32_t intervalMs) {
    return TimerService::start(client, intervalMs);
}

void ProgramLibraryUi::stopTimer(TimerClient* client, uint32_t id) {
    TimerService::stop(client, id);
}

LibraryUi::SourceChoice ProgramLibraryUi::chooseSource(const std::string& title,
                                                       const std::string& startFolder) {
    Application* app = getApp();
    // The chooser works on the application's library, so without an application object the answer
    // is an empty choice.
    if (!app) return {};
    return chooseLibrarySource(app->getLibrary(), title, startFolder, services_.ui->mainWindow());
}

// Waits nest: each true adds a WaitCursor and each false destroys the newest. On, on, off leaves
// one in place, and an off without an on is ignored.
void ProgramLibraryUi::waitCursor(bool on) {
    if (on)
        waits_.push_back(std::make_unique<WaitCursor>());
    else if (!waits_.empty())
        waits_.pop_back();
}

void ProgramLibraryUi::setCurrentDialog(int32_t dialogId) {
    if (frame_) frame_->setCurrentDialog(dialogId);
}

LibraryUi::TaskQueryAnswer ProgramLibraryUi::askTaskQuery(int32_t photoCount,
                                                          const std::string& trayName) {
    return TaskQueryDialog(photoCount, trayName).run(services_.ui->mainWindow());
}

LibraryUi::TaskNameAnswer ProgramLibraryUi::askPendingTaskName(const std::string& initialName,
                                                               int32_t maxLength) {
    return PendingTaskNameDialog(initialName, maxLength).run(services_.ui->mainWindow());
}

void ProgramLibraryUi::refreshHomePaneTasks() {
    if (!frame_) return;
    // Only the home pane on show lists tasks; another pane has nothing to refresh.
    if (auto* home = dynamic_cast<HomePane*>(frame_->navigator().currentHomePane())) {
        // The extra reference keeps the pane alive until refreshTasks returns, even if the
        // navigator lets go of it meanwhile.
        RefPtr<PaneBase> held(home);
        home->refreshTasks();
    }
}

void ProgramLibraryUi::switchToPane(int32_t paneType, bool withHistory) {
    if (frame_) frame_->navigator().switchTo(paneType, withHistory, false);
}

void ProgramLibraryUi::fileDamaged(const DamagedFile& file) {
    // The text is made now, so nothing of `file` has to outlive the call.
    heldNotices_.push_back(damageText(file, *services_.resources));
    // Before the first showHeldNotices the text just stays in the queue.
    if (showNotices_) showHeldNotices();
}

void ProgramLibraryUi::showHeldNotices() {
    showNotices_ = true;
    // While a box is open, something may open a library file that turns out
    // damaged too: its notice joins the queue and is shown in turn.
    if (showingNotice_) return;
    // Set while the loop below runs, so a call that comes from inside an open box returns above
    // instead of stacking a second box; the loop then picks up what that call queued.
    showingNotice_ = true;
    while (!heldNotices_.empty()) {
        // Copied and taken out before the box opens, because fileDamaged may add to the vector
        // meanwhile. With A and B queued and C found while A is on show, the queue grows from B to
        // B, C and the loop goes on with B.
        const std::string text = heldNotices_.front();
        heldNotices_.erase(heldNotices_.begin());
        messageText(text);
    }
    showingNotice_ = false;
}

}  // namespace lh
