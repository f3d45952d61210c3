#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "library/Task.h"

namespace lh {

class CollectionItems;
class CollectionTable;
class FileSystem;
class LibraryScanner;
class LibraryUi;
class PhotoItem;
class SettingsAccess;
class TaskList;

// The life of the tasks behind the trays: the check at start-up, discarding
// a task (it leaves the task list at once, its store file at shut-down), the
// question about trays that hold photos, and starting a tray's task from a
// folder or a collection. Which task a tray shows is the table's.
//
// Ownership: discarded tasks are held until deleteDiscardedTaskFiles(). Every
// object given to the constructor must outlive this one.
// Failures: opening a store throws Exception("Cannot open database"); a task
// started from a source that brings no photos is discarded again and the
// tray's earlier task is bound back. Only file names the program wrote itself
// are ever deleted.
// Threads: user-interface thread only.
class TrayTasks {
public:
    static constexpr uint32_t kChooseSourceString = 355;
    static constexpr uint32_t kFolderTaskNameString = 371;
    static constexpr uint32_t kCollectionTaskNameString = 372;
    static constexpr uint32_t kEmptyTrayString = 735;
    static constexpr int32_t kTaskNameLimit = 50;

    TrayTasks(CollectionTable& table, CollectionItems& items, LibraryScanner& scanner,
              TaskList& tasks, LibraryUi& ui, SettingsAccess& settings, FileSystem& fileSystem,
              const std::string& dataFolder);
    TrayTasks(const TrayTasks&) = delete;
    TrayTasks& operator=(const TrayTasks&) = delete;

    // Purges each task's tray of missing files, and discards the task when its
    // tray then shows no photos: its collection is empty, or it has no task.
    void validateTasks();
    // Unbinds the task when its tray shows it, takes it out of the task list
    // and asks the home pane to refresh its task list.
    void discardTask(Task* task);
    // Shut-down: deletes the item-store files of the discarded tasks.
    void deleteDiscardedTaskFiles();
    // Asks about the first tray that holds photos (unless the user turned the
    // question off; with `onlyChanged` only when its task changed); trays
    // found empty on the way lose their tasks. True when the user chose to go
    // to the tray; a new task the user does not go to gets a name or goes.
    bool queryPendingTasks(bool onlyChanged);

    // "<tray> from <folder title>" or "<tray> from <collection>", cut to
    // kTaskNameLimit characters.
    std::string makeTaskName(int32_t trayId, int32_t sourceId, const std::string* folder) const;
    // A new task for the tray, named `name` (or by makeTaskName), filled from
    // `folder` when given, else from collection `sourceId`. True when the tray
    // then holds photos.
    bool startTaskFromSource(int32_t trayId, const std::string* name, int32_t sourceId,
                             const std::string* folder, bool includeSubfolders, bool withPictures);
    // A new task for the tray named `name`, holding `photos` (those still in
    // the library). True when the tray then holds photos.
    bool startTaskWithPhotos(int32_t trayId, const std::string& name,
                             const std::vector<RefPtr<PhotoItem>>& photos);
    // Adds every photo of collection `sourceId` (a rating collection rebuilt
    // first) to the tray.
    void copyCollectionIntoTray(int32_t trayId, int32_t sourceId);
    // Lets the user choose a folder or collection for the tray and fills it;
    // false when cancelled or when the tray stays empty (which is told).
    bool chooseSourceForTray(int32_t trayId);

    // Lets go of the discarded tasks without deleting their files.
    void clear() { discardedTasks_.clear(); }

private:
    // Makes the task, binds it, lets `fill` fill the tray; an empty tray
    // loses the task again and gets back the task it had.
    bool startTask(int32_t trayId, const std::string& name, const std::function<void()>& fill);

    CollectionTable& table_;
    CollectionItems& items_;
    LibraryScanner& scanner_;
    TaskList& tasks_;
    LibraryUi& ui_;
    SettingsAccess& settings_;
    FileSystem& fileSystem_;
    std::string dataFolder_;
    std::vector<RefPtr<Task>> discardedTasks_;
};

}  // namespace lh
