/*
 * Checks how a tray, its collection and the task bound to it stay in step while photos are added,
 * tasks are discarded and the library is reopened. Discarding has two stages: the task leaves the
 * list and the tasks database at once, while its data file waits for deleteDiscardedTaskFiles. The
 * tests for pending tasks and sources preset an answer in the ui double, call the library, then
 * read back the strings that the double recorded in order. Those for start-up change the stored
 * state and call reopen, so that the library has to rebuild its trays from disk.
 */
#include <gtest/gtest.h>

#include "PhotoLibraryFixtures.h"
#include "library/PropertyRecordDatabase.h"

namespace lh {
namespace {

using TrayTasksTest = LibraryFixture;

TEST_F(TrayTasksTest, DiscardedTaskLeavesTheListAtOnceAndItsFileAtShutDown) {
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    library->addToCollection(item.get(), 105);
    // Holding a reference keeps the task object alive after discardTask, so its id and file name
    // can still be read below.
    RefPtr<Task> task(library->activeTask(105));
    ASSERT_TRUE(task);
    library->orderIndex(105);
    const std::string file = dataFile(task->fileName() + ".vsq");
    // Filling the tray raises events of its own; they are dropped here so that the comparison
    // below sees just what discardTask sends.
    recorder.events.clear();
    library->discardTask(task.get());
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int32_t, int32_t>>{{1, 105}}));
    EXPECT_EQ(library->activeTask(105), nullptr);
    EXPECT_EQ(library->collection(105), nullptr);
    EXPECT_EQ(tasks->count(), 0);
    EXPECT_EQ(ui.count("refresh tasks"), 1);
    // A second database object on the same path shows that the record is gone from the stored data
    // and not merely from the list in memory.
    RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(dataFile("tasks.vsq"), 16));
    EXPECT_FALSE(db->contains(task->id()));
    EXPECT_TRUE(fs::exists(file));
    library->deleteDiscardedTaskFiles();
    EXPECT_FALSE(fs::exists(file));
    // The clean-up takes the task's .vsq file but leaves the .odr file of the same name in place.
    EXPECT_TRUE(fs::exists(dataFile(task->fileName() + ".odr")));
}

TEST_F(TrayTasksTest,
       StartUpDiscardsTasksOfTraysWithoutAFilledActiveTaskEvenWhenTheirOwnFilesHoldPhotos) {
    // Three trays cover the cases start-up has to tell apart: 167 has an active task with a photo
    // and keeps both of its tasks, 112 has an active task without photos and loses it, and 103 has
    // a photo but no active task and loses it too. Four tasks go in and two come out.
    RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
    // Tray 167: an active task with a photo, and a pending one with a photo.
    library->addToCollection(item.get(), 167);
    RefPtr<Task> kept(library->activeTask(167));
    RefPtr<Task> pending(tasks->createTask(167));
    // Binding the second task points tray 167 at that task's own collection, so the next photo
    // lands there. Binding the first one again afterwards makes it the active task once more.
    library->bindTask(pending.get(), true);
    library->addToCollection(item.get(), 167);
    library->bindTask(kept.get(), true);
    // Tray 112: an active task whose collection is empty.
    library->collection(112, true);
    RefPtr<Task> empty(library->activeTask(112));
    // Tray 103: only a pending task with a photo, nothing active.
    library->addToCollection(item.get(), 103);
    RefPtr<Task> orphan(library->activeTask(103));
    // Clearing the flag by hand leaves a task that holds a photo while its tray has no active
    // task.
    orphan->setActive(false);
    const Uuid keptId = kept->id();

    reopen();
    // A pending task of a tray whose active task holds photos waits on.
    ASSERT_EQ(tasks->count(), 2);
    // The order of the two remaining tasks after a reload is not part of the check, so either
    // position will do.
    EXPECT_TRUE(tasks->at(0)->id() == pending->id() || tasks->at(1)->id() == pending->id());
    EXPECT_EQ(library->activeTask(167)->id(), keptId);
    EXPECT_EQ(library->activeTask(112), nullptr);
    EXPECT_EQ(library->activeTask(103), nullptr);
    EXPECT_EQ(library->collection(167)->count(), 1);
    // Their files go at shut-down.
    library->deleteDiscardedTaskFiles();
    // The references taken before the reopen still supply the names of the discarded tasks' files.
    for (const RefPtr<Task>& t : {empty, orphan})
        EXPECT_FALSE(fs::exists(dataFile(t->fileName() + ".vsq"))) << t->name();
    EXPECT_TRUE(fs::exists(dataFile(keptId.toString() + ".vsq")));
    EXPECT_TRUE(fs::exists(dataFile(pending->fileName() + ".vsq")));
}

TEST_F(TrayTasksTest, TaskFileNamesThatAreNoIdentifierTextAreNeverUsed) {
    const std::string victim = dir.file("victim.vsq");
    std::ofstream(victim) << "keep me";
    // A relative path, an absolute path, and a path that begins with valid identifier text. The
    // last one shows that a match at the start of the name is not enough: the whole name has to be
    // an identifier.
    const std::string names[] = {"../victim", std::string(dir.path()) + "/victim",
                                 Uuid::create().toString() + "/../../victim"};
    for (const std::string& name : names) {
        {
            // A task as a hand-edited tasks.vsq would hold it: active for tray 167.
            RefPtr<PropertyRecordDatabase> db(
                new PropertyRecordDatabase(dataFile("tasks.vsq"), 16));
            RefPtr<PropertyRecord> record(new PropertyRecord);
            const Uuid id = Uuid::create();
            record->set("id", PropertyValue::fromUuid(id), false);
            record->set("name", PropertyValue::fromString("forged"), false);
            record->set("fileName", PropertyValue::fromString(name), false);
            record->set("listID", PropertyValue::fromInt(167), false);
            record->set("isActive", PropertyValue::fromInt(1), false);
            record->set("isNew", PropertyValue::fromInt(0), false);
            ASSERT_TRUE(db->put(*record));
        }
        // The database object above has been released at the end of its block, so the library
        // reads the forged record from disk as it would at a normal start.
        reopen();
        // Start-up found no store for the tray and discarded the task.
        EXPECT_EQ(tasks->count(), 0) << name;
        EXPECT_EQ(library->collection(167), nullptr) << name;
        library->deleteDiscardedTaskFiles();
        // The name must lead neither to the removal of victim.vsq at clean-up nor to the creation
        // of an order file beside it.
        EXPECT_TRUE(fs::exists(victim)) << name;
        EXPECT_FALSE(fs::exists(dir.file("victim.odr"))) << name;
    }
}

// Fills tray 167 with one photo through a new task.
struct PendingTaskTest : ItemsFixture {
    // The base set-up has to run first because it provides the library used here. The recorded ui
    // calls are cleared last, so each test can compare the complete list of calls its own actions
    // cause.
    void SetUp() override {
        ItemsFixture::SetUp();
        RefPtr<PhotoItem> item = libraryPhoto("a.jpg");
        library->addToCollection(item.get(), 167);
        task = library->activeTask(167);
        ui.calls.clear();
    }
    // The counted reference lets a test look at the task's flags after the tray has let go of it.
    RefPtr<Task> task;
};

TEST_F(PendingTaskTest, OkGoesToTheTraysPane) {
    // The first value is the OK or Cancel answer, the second the request not to be asked again.
    // With the second one false, ShowTaskQueryDlg must stay unwritten.
    ui.queryAnswer = {true, false};
    EXPECT_TRUE(library->queryPendingTasks(false));
    const std::string query = "query 1 " + library->collectionName(167);
    // The dialog number is set before the question and put back to 0 after it, and the pane is
    // switched only once that has happened.
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{"dialog 332", query, "dialog 0", "pane 3 history"}));
    EXPECT_FALSE(task->isNew());
    EXPECT_FALSE(settings.exists("ShowTaskQueryDlg"));
}

TEST_F(PendingTaskTest, CancellingANewTaskAsksForItsName) {
    ui.queryAnswer = {false, false};
    // The answer is 60 characters long while the name dialog is given a limit of 50, so the
    // library itself has to cut the text: 60 go in and 50 are stored.
    ui.nameAnswer = {true, std::string(60, 'x'), false};
    EXPECT_FALSE(library->queryPendingTasks(false));
    const std::string query = "query 1 " + library->collectionName(167);
    const std::string name = "name " + library->collectionName(167) + " 50";
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"dialog 332", query, "dialog 0", "dialog 333",
                                                  name, "dialog 0"}));
    EXPECT_EQ(library->activeTask(167), task.get());
    EXPECT_EQ(task->name(), std::string(50, 'x'));
    EXPECT_FALSE(task->isNew());
    EXPECT_FALSE(settings.exists("ShowNewPendingTaskDlg"));
}

TEST_F(PendingTaskTest, CancellingTheNameDiscardsTheNewTask) {
    ui.queryAnswer = {false, false};
    // Cancelling the name discards the task, yet the request not to show the dialog again is still
    // honoured and stored.
    ui.nameAnswer = {false, "", true};
    EXPECT_FALSE(library->queryPendingTasks(false));
    EXPECT_EQ(ui.count("dialog 333"), 1);
    EXPECT_EQ(library->activeTask(167), nullptr);
    EXPECT_EQ(tasks->count(), 0);
    EXPECT_EQ(ui.count("refresh tasks"), 1);
    // An absent value could also read as false, so its existence is checked separately from its
    // content.
    EXPECT_TRUE(settings.exists("ShowNewPendingTaskDlg"));
    EXPECT_FALSE(settings.readBool("ShowNewPendingTaskDlg"));
}

TEST_F(PendingTaskTest, WithTheNameDialogOffCancelOnlyAcknowledgesTheTask) {
    settings.dwords["ShowNewPendingTaskDlg"] = 0;
    ui.queryAnswer = {false, true};
    EXPECT_FALSE(library->queryPendingTasks(false));
    // Three calls are the dialog number, the question and the reset to 0, which leaves no room for
    // a name dialog. The task still loses its new flag and stays bound to the tray.
    EXPECT_EQ(ui.calls.size(), 3u);
    EXPECT_FALSE(task->isNew());
    EXPECT_EQ(library->activeTask(167), task.get());
    EXPECT_TRUE(settings.exists("ShowTaskQueryDlg"));
    EXPECT_FALSE(settings.readBool("ShowTaskQueryDlg"));
    // Now the question is off altogether.
    ui.calls.clear();
    // With the question turned off the answer is false, as after a Cancel, and the ui is not
    // touched.
    EXPECT_FALSE(library->queryPendingTasks(false));
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(PendingTaskTest, UnchangedTasksAreSkippedAndEmptyTraysLoseTheirTasks) {
    // Asking for the collection with true creates it along with an active task, but without
    // photos.
    library->collection(103, true);
    RefPtr<Task> empty(library->activeTask(103));
    task->setChanged(false);
    task->setNew(false);
    // Tray 167 has a task that is neither new nor changed, so it raises no question. The single ui
    // call is the refresh that follows the removal of tray 103's task.
    EXPECT_FALSE(library->queryPendingTasks(true));
    EXPECT_EQ(library->activeTask(103), nullptr);
    EXPECT_EQ(ui.count("refresh tasks"), 1);
    EXPECT_EQ(ui.calls.size(), 1u);

    // Cancelling a task that is not new changes nothing.
    ui.queryAnswer = {false, false};
    EXPECT_FALSE(library->queryPendingTasks(false));
    EXPECT_EQ(library->activeTask(167), task.get());
    EXPECT_EQ(ui.count("dialog 333"), 0);
}

using TraySourceTest = ScanFixture;

TEST_F(TraySourceTest, AnImportWithoutPhotosLeavesNoTaskBehind) {
    const std::string empty = dir.file("empty");
    fs::create_directories(empty);
    photo("photos/a.jpg");
    const std::string folder = dir.file("photos");
    ASSERT_TRUE(library->startTaskFromSource(797, nullptr, 0, &folder, true, true));
    Task* first = library->activeTask(797);
    ASSERT_NE(first, nullptr);
    // Taken after the successful import. An equal count after the failed one shows that no extra
    // task stays in the list.
    const int32_t taskCount = tasks->count();
    EXPECT_FALSE(library->startTaskFromSource(797, nullptr, 0, &empty, true, true));
    EXPECT_EQ(library->activeTask(797), first);  // the earlier task is bound again
    EXPECT_EQ(tasks->count(), taskCount);
}

TEST_F(TraySourceTest, ATrayIsFilledFromACollection) {
    photo("photos/a.jpg");
    photo("photos/b.jpg");
    scanWatchList();
    // The scanned photos of store 166 are first put in the default collection, whose id then
    // serves as the source in place of a folder path.
    const int32_t id = library->defaultCollectionId();
    library->addToCollection(store(166)->getAt(0).get(), id);
    library->addToCollection(store(166)->getAt(1).get(), id);
    EXPECT_TRUE(library->startTaskFromSource(167, nullptr, id, nullptr, false, false));
    EXPECT_EQ(store(167)->count(), 2);
    EXPECT_EQ(library->activeTask(167)->name(), library->makeTaskName(167, id, nullptr));
    // The test creates no such folder, so the name has to come from the text of the path alone.
    const std::string folder = "/x/Holiday";
    EXPECT_NE(library->makeTaskName(167, 0, &folder).find("Holiday"), std::string::npos);
}

TEST_F(TraySourceTest, ChoosingASourceFillsTheTrayOrSaysItIsEmpty) {
    photo("photos/a.jpg");
    ui.sourceChoice.kind = LibraryUi::SourceChoice::kCancelled;
    EXPECT_FALSE(library->chooseSourceForTray(103));

    ui.sourceChoice.kind = LibraryUi::SourceChoice::kFolder;
    ui.sourceChoice.folder = dir.file("nothing-here");
    EXPECT_FALSE(library->chooseSourceForTray(103));
    // The count also covers the cancelled choice above: a total of one means that cancelling
    // stayed silent and only the folder without photos raised the message. It is still one after
    // the successful choice below.
    EXPECT_EQ(ui.count("message 735"), 1);

    ui.sourceChoice.folder = dir.file("photos");
    EXPECT_TRUE(library->chooseSourceForTray(103));
    EXPECT_EQ(store(103)->count(), 1);
    EXPECT_EQ(ui.count("message 735"), 1);
}

}  // namespace
}  // namespace lh
