/*
 * Checks a task list that keeps its tasks in the record database tasks.vsq and saves changes to it
 * at once. The tests act on the list and then open the file separately to see what was written, or
 * open a new list to see what it loads. The time comes from a manual clock, so timestamps and the
 * order by age are exact. Listeners hear a code for a task added, changed (2) or removed.
 */
#include "library/TaskList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "library/PropertyRecordDatabase.h"
#include "platform/ManualClock.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

struct CodeRecorder : CodeListener {
    void onEvent(Counted*, const int32_t* code) override { codes.push_back(*code); }
    std::vector<int32_t> codes;
};

struct TaskListTest : ::testing::Test {
    RefPtr<TaskList> open() { return RefPtr<TaskList>(new TaskList(dir.path(), &clock)); }
    // Opens the file anew on each call, beside a list that may still be in use, so it shows what
    // has been written and not what the list holds in memory.
    RefPtr<PropertyRecordDatabase> file() {
        return RefPtr<PropertyRecordDatabase>(
            new PropertyRecordDatabase(dir.file("tasks.vsq"), 16));
    }
    TempDir dir;
    ManualClock clock{Clock::WallTime(std::chrono::seconds(1700000000))};
};

TEST_F(TaskListTest, CreateTaskWritesOneNewInactiveRecord) {
    RefPtr<TaskList> tasks = open();
    EXPECT_EQ(file()->count(), 0);
    CodeRecorder recorder;
    tasks->listeners().add(&recorder);
    const std::string name = "Prints";
    // The name is passed by pointer and may be left out, as the later tests do.
    Task* task = tasks->createTask(167, &name);
    tasks->listeners().remove(&recorder);
    EXPECT_EQ(recorder.codes, std::vector<int32_t>{TaskList::kAdded});
    EXPECT_EQ(task->fileName(), task->id().toString());
    EXPECT_TRUE(task->isNew());
    EXPECT_TRUE(task->changed());
    EXPECT_FALSE(task->isActive());

    RefPtr<PropertyRecordDatabase> db = file();
    ASSERT_EQ(db->count(), 1);
    RefPtr<PropertyRecord> record = db->get(task->id());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->get("name").toString(), "Prints");
    EXPECT_EQ(record->get("fileName").toString(), task->fileName());
    EXPECT_EQ(record->get("listID").toInt(), 167);
    EXPECT_EQ(record->get("isNew").toInt(), 1);
    EXPECT_EQ(record->get("isActive").toInt(), 0);
    EXPECT_EQ(record->get("timestamp").toDateTime(), task->timestamp());
    // The timestamp is the manual clock's time, not the machine's.
    EXPECT_EQ(task->timestamp(), DateTime::fromTime(1700000000));
}

TEST_F(TaskListTest, ChangesAreSavedAtOnceAndReportedAsChanges) {
    RefPtr<TaskList> tasks = open();
    Task* task = tasks->createTask(103);
    CodeRecorder recorder;
    tasks->listeners().add(&recorder);
    task->setName("Mail to Ann");
    // The same name again is no change and sends nothing.
    task->setName("Mail to Ann");
    task->setActive(true);
    task->setNew(false);
    // This sends no code either, so five calls give three events.
    task->setChanged(false);
    EXPECT_EQ(recorder.codes, (std::vector<int32_t>{2, 2, 2}));
    RefPtr<PropertyRecord> record = file()->get(task->id());
    EXPECT_EQ(record->get("name").toString(), "Mail to Ann");
    EXPECT_EQ(record->get("isActive").toInt(), 1);
    EXPECT_EQ(record->get("isNew").toInt(), 0);

    // The id is taken before the removal; the task pointer is not used after it.
    const Uuid id = task->id();
    tasks->remove(task);
    tasks->listeners().remove(&recorder);
    EXPECT_EQ(recorder.codes.back(), TaskList::kRemoved);
    EXPECT_EQ(tasks->count(), 0);
    EXPECT_FALSE(file()->contains(id));
}

TEST_F(TaskListTest, LoadsNewestFirstAndTakesOnlyOneAsTrue) {
    Uuid older, newer;
    {
        RefPtr<TaskList> tasks = open();
        older = tasks->createTask(167)->id();
        // A minute between the two gives them different timestamps, so the order by age is
        // certain.
        clock.advance(std::chrono::seconds(60));
        newer = tasks->createTask(112)->id();
        EXPECT_EQ(tasks->at(0)->id(), newer);
    }
    {
        // Flags written by another hand: 2 is not 1.
        RefPtr<PropertyRecordDatabase> db = file();
        RefPtr<PropertyRecord> record = db->get(older);
        record->set("isNew", PropertyValue::fromInt(2), false);
        record->set("isActive", PropertyValue::fromInt(1), false);
        ASSERT_TRUE(db->put(*record));
    }
    RefPtr<TaskList> tasks = open();
    ASSERT_EQ(tasks->count(), 2);
    EXPECT_EQ(tasks->at(0)->id(), newer);
    EXPECT_EQ(tasks->at(1)->id(), older);
    // Only a stored 1 reads as true, so 2 gives false. After loading, changed has the same value
    // as isNew: false for the older task, true for the newer.
    EXPECT_FALSE(tasks->at(1)->isNew());
    EXPECT_FALSE(tasks->at(1)->changed());
    EXPECT_TRUE(tasks->at(1)->isActive());
    EXPECT_TRUE(tasks->at(0)->isNew());
    EXPECT_TRUE(tasks->at(0)->changed());
    EXPECT_EQ(tasks->activeTaskFor(167), tasks->at(1));
    // List 112 does have a task, but it is not active, so the answer is null.
    EXPECT_EQ(tasks->activeTaskFor(112), nullptr);
}

TEST_F(TaskListTest, ClearSessionFlagsAcknowledgesEveryTask) {
    RefPtr<TaskList> tasks = open();
    tasks->createTask(167);
    tasks->createTask(105);
    // createTask leaves both flags set, so what the loop finds was cleared here, in the list and
    // in the file.
    tasks->clearSessionFlags();
    for (int32_t i = 0; i < tasks->count(); ++i) {
        EXPECT_FALSE(tasks->at(i)->isNew());
        EXPECT_FALSE(tasks->at(i)->changed());
        EXPECT_EQ(file()->get(tasks->at(i)->id())->get("isNew").toInt(), 0);
    }
}

TEST(TaskFileName, OnlyTheTextFormTasksWriteIsAccepted) {
    const std::string good = Uuid::create().toString();
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    struct Case {
        std::string name;
        bool valid;
    };
    // Just the lower-case text of an id passes. Upper case, braces, a suffix and path parts are
    // refused, and the last case has the right length but a slash in front, so length alone does
    // not decide.
    const Case cases[] = {
        {good, true}, {upper, false},         {"{" + good + "}", false},    {"../../victim", false},
        {"", false},  {good + ".vsq", false}, {"/" + good.substr(1), false}};
    for (const Case& c : cases) EXPECT_EQ(Task::isValidFileName(c.name), c.valid) << c.name;
}

}  // namespace
}  // namespace lh
