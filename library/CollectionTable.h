#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "core/Listener.h"
#include "library/CollectionEntry.h"
#include "library/Task.h"
#include "library/UserCollectionList.h"

namespace lh {

class FileSystem;
class LibraryUi;
class SettingsAccess;
class TaskList;

// The photo library's table of collections, in this order: the library of all
// photos (kLibraryId), the trays (each showing the photos of the task bound to
// it), and the user's own collections (kFirstUserCollectionId + their index in
// the user collection list, renumbered when one goes). A row's item store and
// order file live in the data folder, named after the library's string, the
// bound task's file name or the user collection's key; they are opened (first
// created) on first use and then kept open. Which task each tray shows is part
// of its row.
//
// Ownership: the table holds every store, order index and task it hands out.
// A store from collection() stays valid until its row goes (a user collection
// removed) or, for a tray, until the tray's task changes (bindTask, unbindTask);
// an order index from orderIndex() until its row goes (a tray keeps its order
// file across task changes). Hold a RefPtr to keep either for longer. Tasks
// from activeTask() stay valid while bound.
// Failures: a damaged store or order file is kept aside and replaced by what
// could be read of it (openLibraryFile), and `ui` hears of it; one that cannot
// be opened at all throws Exception("Cannot open database"), and the table is
// unchanged then.
// Threads: user-interface thread only.
class CollectionTable {
public:
    static constexpr int32_t kLibraryId = 166;
    static constexpr int32_t kPrintsTray = 167;
    static constexpr int32_t kEmailTray = 103;
    static constexpr int32_t kWebAlbumTray = 105;
    static constexpr int32_t kProjectsTray = 102;
    static constexpr int32_t kPrintAtHomeTray = 112;
    static constexpr int32_t kLastImportTray = 797;
    static constexpr int32_t kFirstUserCollectionId = 10000;

    // Told what the table changes (a LibraryEvent kind and the row's id).
    using Notify = std::function<void(int32_t kind, int32_t collectionId)>;

    // Makes the data folder when missing (private: it also holds the
    // credential store and the orders) and opens the user collection list
    // there. `tasks` and `settings` must outlive the table.
    CollectionTable(const std::string& dataFolder, TaskList& tasks, SettingsAccess& settings,
                    FileSystem& fileSystem, Notify notify, LibraryUi* ui = nullptr);
    ~CollectionTable();
    CollectionTable(const CollectionTable&) = delete;
    CollectionTable& operator=(const CollectionTable&) = delete;

    // Makes the rows afresh (closing every store) and binds the active task of
    // each tray that has one in the task list.
    void build();
    // Closes every store and order file and lets the user collection list
    // write its default; nothing of the table may be used after it.
    void close();

    // The row's store, opened on first use; null for an unknown id, and for a
    // tray without a task unless `create`, which gives the tray a new task.
    ItemStore* collection(int32_t id, bool create = false);
    // The row's order file, opened (first created) on request; null for an
    // unknown id and for a tray without a task.
    OrderIndex* orderIndex(int32_t id);

    int32_t count() const { return static_cast<int32_t>(rows_.size()); }
    // The id of the row at `index` in table order; -1 outside the table.
    int32_t idAt(int32_t index) const;
    // Empty, or -1, for an unknown id.
    std::string name(int32_t id) const;
    int32_t pane(int32_t id) const;
    int32_t badgeImage(int32_t id) const;
    // The sort mode a view last used on the collection, this run only.
    int32_t sortOrder(int32_t id) const;
    void setSortOrder(int32_t id, int32_t mode);

    static bool isUserCollectionId(int32_t id) { return id > 9999; }
    static int32_t userCollectionId(int32_t index) { return index + kFirstUserCollectionId; }
    // Null for an id that is no user collection's.
    UserCollection* userCollection(int32_t id) const;
    bool isRatingCollection(int32_t id) const;
    int32_t defaultCollectionId() const;
    // The row index of the user collection with `key`; -1 when there is none.
    int32_t findUserCollectionEntry(const Uuid& key) const;
    UserCollectionList& userCollections() { return *userCollections_; }

    // The task the tray shows; null when it has none.
    Task* activeTask(int32_t trayId) const;
    bool isActiveTask(const Task* task) const;
    // Shows `task` in its tray, marking the previous one inactive; listeners
    // hear kTaskUnbound (when there was one) and kTaskBound. `dropStore`
    // closes the tray's store, so the next use opens the new task's file.
    // Binding the bound task again does nothing.
    void bindTask(Task* task, bool dropStore);
    // Takes `task` out of its tray when it is the one shown there (listeners
    // hear kTaskUnbound) and closes the tray's store; else does nothing.
    void unbindTask(Task* task);

private:
    struct UserCollectionsListener : CodeListener {
        explicit UserCollectionsListener(CollectionTable* table) : table(table) {}
        void onEvent(Counted*, const int32_t*) override { table->onUserCollectionsChanged(); }
        CollectionTable* table;
    };

    void onUserCollectionsChanged();
    CollectionEntry* row(int32_t id);
    const CollectionEntry* row(int32_t id) const;
    // The base of the row's file names; empty when it has none.
    std::string baseName(const CollectionEntry& entry) const;
    // A new order file at `path` for the row in place of a damaged one, with
    // the order of the keys that still name photos of `store`.
    RefPtr<OrderIndex> replaceDamagedOrder(const std::string& path, const CollectionEntry& entry,
                                           ItemStore* store);

    std::string dataFolder_;
    TaskList& tasks_;
    Notify notify_;
    LibraryUi* ui_;
    std::vector<CollectionEntry> rows_;
    std::map<int32_t, RefPtr<Task>> activeTasks_;
    UserCollectionsListener userCollectionsListener_{this};
    RefPtr<UserCollectionList> userCollections_;
};

}  // namespace lh
