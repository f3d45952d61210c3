#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "library/PropertyRecordDatabase.h"
#include "library/Task.h"

namespace lh {

class Clock;
class LibraryUi;
class PhotoLibrary;

// Every task, kept one property record each in "tasks.vsq" in the data
// folder, and held newest first. Listeners hear 0 when a task was added, 1
// when one was removed, 2 when one changed. User-interface thread only.
class TaskList : public Counted {
public:
    static constexpr const char* kFileName = "tasks.vsq";
    static constexpr int32_t kAdded = 0;
    static constexpr int32_t kRemoved = 1;
    static constexpr int32_t kChanged = 2;

    // Opens (first creating, with its folder) <dataFolder>/tasks.vsq and loads
    // it. A damaged file is dealt with as openLibraryFile says, and `ui`, when
    // given, hears of it. Throws Exception("Cannot open database").
    explicit TaskList(const std::string& dataFolder, Clock* clock = nullptr,
                      LibraryUi* ui = nullptr);
    ~TaskList() override;

    void load();
    // A new task for the tray, saved and added; named after the tray in the
    // library given with setLibrary when `name` is null.
    Task* createTask(int32_t trayId, const std::string* name = nullptr);
    // Writes all of the task's properties; a task not stored before is added.
    void update(Task* task);
    void remove(Task* task);

    Task* at(int32_t index) const;
    int32_t count() const { return static_cast<int32_t>(tasks_.size()); }
    // The first active task of the tray in list order, or null.
    Task* activeTaskFor(int32_t trayId) const;
    // Every task: not changed, and not new (saved).
    void clearSessionFlags();

    // Where default task names come from; the library calls this itself.
    void setLibrary(const PhotoLibrary* library) { library_ = library; }

    ListenerSet<CodeListener>& listeners() { return listeners_; }

private:
    void sort();

    ListenerSet<CodeListener> listeners_;
    RefPtr<PropertyRecordDatabase> database_;
    std::vector<RefPtr<Task>> tasks_;
    Clock* clock_;
    const PhotoLibrary* library_ = nullptr;
};

}  // namespace lh
