#include "library/TrayTasks.h"

#include "core/TextHelpers.h"
#include "core/Utf8.h"
#include "library/CollectionItems.h"
#include "library/CollectionTable.h"
#include "library/LibraryGuards.h"
#include "library/LibraryScanner.h"
#include "library/LibraryUi.h"
#include "library/PhotoItem.h"
#include "library/TaskList.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr const char* kShowTaskQuery = "ShowTaskQueryDlg";
constexpr const char* kShowNewPendingTask = "ShowNewPendingTaskDlg";

// The trays that the pending-task question looks at.
constexpr int32_t kQueriedTrays[] = {CollectionTable::kPrintsTray, CollectionTable::kEmailTray,
                                     CollectionTable::kWebAlbumTray, CollectionTable::kProjectsTray,
                                     CollectionTable::kPrintAtHomeTray};

std::string text(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

}  // namespace

TrayTasks::TrayTasks(CollectionTable& table, CollectionItems& items, LibraryScanner& scanner,
                     TaskList& tasks, LibraryUi& ui, SettingsAccess& settings,
                     FileSystem& fileSystem, const std::string& dataFolder)
    : table_(table),
      items_(items),
      scanner_(scanner),
      tasks_(tasks),
      ui_(ui),
      settings_(settings),
      fileSystem_(fileSystem),
      dataFolder_(dataFolder) {}

void TrayTasks::validateTasks() {
    for (int32_t i = 0; i < tasks_.count();) {
        RefPtr<Task> task(tasks_.at(i));
        items_.purgeMissingFiles(task->listID());
        ItemStore* store = table_.collection(task->listID());
        if (!store || store->count() == 0)
            discardTask(task.get());
        else
            ++i;
    }
}

void TrayTasks::discardTask(Task* task) {
    if (!task) return;
    RefPtr<Task> held(task);
    table_.unbindTask(task);
    discardedTasks_.push_back(held);
    tasks_.remove(task);
    ui_.refreshHomePaneTasks();
}

void TrayTasks::deleteDiscardedTaskFiles() {
    for (const RefPtr<Task>& task : discardedTasks_) {
        // Only names the program itself wrote; anything else could point anywhere.
        if (!Task::isValidFileName(task->fileName())) continue;
        fileSystem_.removeFile(dataFolder_ + "/" + task->fileName() + ".vsq");
    }
    discardedTasks_.clear();
}

bool TrayTasks::queryPendingTasks(bool onlyChanged) {
    if (settings_.exists(kShowTaskQuery) && !settings_.readBool(kShowTaskQuery)) return false;
    std::vector<int32_t> trays;
    for (int32_t index = 0; index < table_.count(); ++index)
        for (int32_t tray : kQueriedTrays)
            if (table_.idAt(index) == tray) trays.push_back(tray);

    for (int32_t tray : trays) {
        ItemStore* store = table_.collection(tray);
        RefPtr<Task> task(table_.activeTask(tray));
        if (!store || store->count() == 0) {
            if (task) discardTask(task.get());
            continue;
        }
        if (!task) continue;
        if (onlyChanged && !task->changed()) continue;

        LibraryUi::TaskQueryAnswer answer;
        {
            DialogRegistration registration(ui_, LibraryUi::kTaskQueryDialog);
            answer = ui_.askTaskQuery(store->count(), table_.name(tray));
        }
        if (answer.dontAskAgain) settings_.writeBool(kShowTaskQuery, false);
        if (answer.ok) {
            task->setNew(false);
            ui_.switchToPane(table_.pane(tray), true);
            return true;
        }
        if (task->isNew()) {
            if (settings_.exists(kShowNewPendingTask) && !settings_.readBool(kShowNewPendingTask)) {
                task->setNew(false);
            } else {
                LibraryUi::TaskNameAnswer named;
                {
                    DialogRegistration registration(ui_, LibraryUi::kTaskNameDialog);
                    named = ui_.askPendingTaskName(
                        cutToCharacters(table_.name(tray), kTaskNameLimit), kTaskNameLimit);
                }
                if (named.dontAskAgain) settings_.writeBool(kShowNewPendingTask, false);
                if (named.ok) {
                    task->setName(cutToCharacters(named.name, kTaskNameLimit));
                    task->setNew(false);
                } else {
                    discardTask(task.get());
                }
            }
        }
        return false;
    }
    return false;
}

std::string TrayTasks::makeTaskName(int32_t trayId, int32_t sourceId,
                                    const std::string* folder) const {
    std::string name;
    if (folder) {
        std::string part = pathTitle(*folder);
        if (part.empty()) part = *folder;
        name = formatText(text(kFolderTaskNameString), {table_.name(trayId), part});
    } else {
        name = formatText(text(kCollectionTaskNameString),
                          {table_.name(trayId), table_.name(sourceId)});
    }
    return cutToCharacters(name, kTaskNameLimit);
}

void TrayTasks::copyCollectionIntoTray(int32_t trayId, int32_t sourceId) {
    WaitCursor wait(ui_);
    items_.rebuildRatingCollection(sourceId);
    ItemStore* source = table_.collection(sourceId, true);
    if (!source) return;
    RefPtr<ItemStore> held(source);
    std::vector<RefPtr<PhotoItem>> items;
    for (int32_t i = 0, n = source->count(); i < n; ++i)
        if (RefPtr<PhotoItem> item = source->getAt(i)) items.push_back(item);
    for (const RefPtr<PhotoItem>& item : items) items_.addToCollection(item.get(), trayId);
}

bool TrayTasks::startTaskFromSource(int32_t trayId, const std::string* name, int32_t sourceId,
                                    const std::string* folder, bool includeSubfolders,
                                    bool withPictures) {
    const std::string taskName = name ? *name : makeTaskName(trayId, sourceId, folder);
    return startTask(trayId, taskName, [&] {
        if (folder) {
            scanner_.fillFromFolder(trayId, *folder, includeSubfolders, true, withPictures);
        } else {
            items_.rebuildRatingCollection(sourceId);
            copyCollectionIntoTray(trayId, sourceId);
        }
    });
}

bool TrayTasks::startTaskWithPhotos(int32_t trayId, const std::string& name,
                                    const std::vector<RefPtr<PhotoItem>>& photos) {
    return startTask(trayId, name, [&] {
        ItemStore* library = table_.collection(CollectionTable::kLibraryId);
        for (const RefPtr<PhotoItem>& photo : photos)
            if (photo && library && library->contains(photo->id()))
                items_.addToCollection(photo.get(), trayId);
    });
}

bool TrayTasks::startTask(int32_t trayId, const std::string& name,
                          const std::function<void()>& fill) {
    RefPtr<Task> previous(table_.activeTask(trayId));
    RefPtr<Task> task(tasks_.createTask(trayId, &name));
    if (!task) return false;
    task->setNew(false);
    table_.bindTask(task.get(), true);
    fill();
    ItemStore* store = table_.collection(trayId);
    if (store && store->count() > 0) return true;
    discardTask(task.get());
    if (previous) table_.bindTask(previous.get(), true);
    return false;
}

bool TrayTasks::chooseSourceForTray(int32_t trayId) {
    const LibraryUi::SourceChoice choice =
        ui_.chooseSource(formatText(text(kChooseSourceString), {table_.name(trayId)}),
                         LibraryScanner::myPicturesFolder());
    if (choice.kind == LibraryUi::SourceChoice::kCancelled) return false;
    if (choice.kind == LibraryUi::SourceChoice::kFolder) {
        scanner_.fillFromFolder(trayId, choice.folder, choice.includeSubfolders, false, true);
    } else {
        items_.rebuildRatingCollection(choice.collectionId);
        copyCollectionIntoTray(trayId, choice.collectionId);
    }
    ItemStore* store = table_.collection(trayId);
    if (!store || store->count() == 0) {
        ui_.messageBox(kEmptyTrayString);
        return false;
    }
    return true;
}

}  // namespace lh
