/*
 * Keeps tasks in memory as a sorted list that mirrors a property-record database. The constructor
 * opens the file and loads it; from then on a change goes to the database first, then to the list,
 * and listeners hear of it last. Task setters come back here through update(), so one path serves
 * both new and changed tasks.
 */
#include "library/TaskList.h"

#include <algorithm>

#include "core/Exception.h"
#include "library/LibraryFiles.h"
#include "library/LocalNow.h"
#include "library/PhotoLibrary.h"
#include "platform/Clock.h"
#include "platform/PathHelpers.h"

namespace lh {

namespace {

constexpr int32_t kFormat = 1;
constexpr int32_t kMinGrowth = 16;

}  // namespace

TaskList::TaskList(const std::string& dataFolder, Clock* clock, LibraryUi* ui)
    : clock_(clock ? clock : &Clock::system()) {
    createPrivateFolder(dataFolder);
    DamagedFile about;
    about.content = DamagedFile::kTaskList;
    database_ = openLibraryFile(dataFolder + "/" + kFileName, kFormat, kMinGrowth, about, ui);
    load();
}

TaskList::~TaskList() = default;

void TaskList::load() {
    tasks_.clear();
    for (auto it = database_->begin(); it != database_->end(); ++it) {
        RefPtr<PropertyRecord> r = *it;
        if (!r) continue;
        // A flag is set only when stored as the integer 1; a value of another kind reads as false.
        // Passing this as owner lets the task's setters save here.
        tasks_.push_back(RefPtr<Task>(new Task(
            r->get("id").toUuid(), r->get("name").toString(), r->get("fileName").toString(),
            r->get("listID").toInt(), r->get("timestamp").toDateTime(),
            r->get("isActive").isInt() && r->get("isActive").toInt() == 1,
            r->get("isNew").isInt() && r->get("isNew").toInt() == 1, this)));
    }
    sort();
}

void TaskList::sort() {
    // Newest first; equal times fall back to the key so the order is strict.
    std::sort(tasks_.begin(), tasks_.end(), [](const RefPtr<Task>& a, const RefPtr<Task>& b) {
        if (a->timestamp() != b->timestamp()) return a->timestamp() > b->timestamp();
        return a->id() < b->id();
    });
}

Task* TaskList::createTask(int32_t trayId, const std::string* name) {
    const Uuid id = Uuid::create();
    std::string taskName;
    if (name)
        taskName = *name;
    else if (library_)
        taskName = library_->collectionName(trayId);
    RefPtr<Task> task(
        new Task(id, taskName, id.toString(), trayId, localNow(*clock_), false, true, this));
    // The new key is not stored yet, so update() adds the task to tasks_. That reference keeps the
    // returned pointer valid once the local one is gone.
    update(task.get());
    return task.get();
}

void TaskList::update(Task* task) {
    if (!task) return;
    RefPtr<Task> held(task);
    // Asked before the put, after which the key would be present either way and an added task
    // could not be told from a changed one.
    const bool known = database_->contains(task->id());
    RefPtr<PropertyRecord> record(new PropertyRecord);
    record->set("id", PropertyValue::fromUuid(task->id()), false);
    record->set("name", PropertyValue::fromString(task->name()), false);
    record->set("fileName", PropertyValue::fromString(task->fileName()), false);
    record->set("listID", PropertyValue::fromInt(task->listID()), false);
    record->set("timestamp", PropertyValue::fromDateTime(task->timestamp()), false);
    record->set("isActive", PropertyValue::fromInt(task->isActive() ? 1 : 0), false);
    record->set("isNew", PropertyValue::fromInt(task->isNew() ? 1 : 0), false);
    // Throwing here leaves the list untouched and the listeners unnotified when the write fails.
    if (!database_->put(*record)) throw Exception("Cannot add record to database");
    if (!known) {
        tasks_.push_back(held);
        sort();
        listeners_.notify(this, kAdded);
    } else {
        listeners_.notify(this, kChanged);
    }
}

void TaskList::remove(Task* task) {
    if (!task) return;
    // The list may hold the last reference, so this one keeps the task alive until the listeners
    // have been told.
    RefPtr<Task> held(task);
    database_->remove(task->id());
    auto it = std::find(tasks_.begin(), tasks_.end(), held);
    if (it != tasks_.end()) tasks_.erase(it);
    listeners_.notify(this, kRemoved);
}

Task* TaskList::at(int32_t index) const {
    if (index < 0 || index >= count()) return nullptr;
    return tasks_[index].get();
}

Task* TaskList::activeTaskFor(int32_t trayId) const {
    for (const auto& task : tasks_)
        if (task->listID() == trayId && task->isActive()) return task.get();
    return nullptr;
}

void TaskList::clearSessionFlags() {
    // Works on a copy because setNew() can save and so notify listeners, which may add or remove
    // tasks during the loop.
    std::vector<RefPtr<Task>> all = tasks_;
    for (const auto& task : all) {
        task->setChanged(false);
        task->setNew(false);
    }
}

}  // namespace lh
