#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/FolderWatcher.h"

namespace lh {

class CollectionItems;
class LibraryScanner;
class LibraryUi;

// What the folder watcher reports between scans. Each report of a changed
// tree counts the tree's supported files again: a tree with fewer files than
// the watcher's count is noted as shrunk, any other as grown, and the count
// is updated. A report does not look for new photos. A folder that cannot be
// watched is told to the user at once (string kNotWatchedString). The main
// frame's check when it gets the focus tells the user once that photos went
// (message kShrunkFoldersString) and purges the library of missing files.
//
// The reports receive the watcher's calls from construction until
// destruction; every object given to the constructor must outlive this one.
// Failures: a tree that cannot be walked while counting throws what the
// folder walk throws, out of the watcher's delivery.
// Threads: user-interface thread only (the watcher delivers there).
class FolderReports {
public:
    // Told once per start of the watcher when a folder cannot be watched.
    static constexpr uint32_t kNotWatchedString = 1302;
    static constexpr uint32_t kShrunkFoldersString = 6009;

    FolderReports(FolderWatcher& watcher, LibraryUi& ui, const LibraryScanner& scanner,
                  CollectionItems& items);
    ~FolderReports();
    FolderReports(const FolderReports&) = delete;
    FolderReports& operator=(const FolderReports&) = delete;

    // Starts or stops the watcher.
    void setWatching(bool on);
    void onFolderChanged(const std::string& path);
    bool hasShrunkFolders() const { return !shrunk_.empty(); }
    const std::vector<FolderWatcher::Folder>& shrunkFolders() const { return shrunk_; }
    const std::vector<FolderWatcher::Folder>& grownFolders() const { return grown_; }
    void clear();
    // The message and purge when watched folders lost files; then the
    // reports are cleared. A check that starts while one runs does nothing.
    void check();

private:
    void onWatcherReport(FolderWatcher::Report report, const std::string& path);

    FolderWatcher& watcher_;
    LibraryUi& ui_;
    const LibraryScanner& scanner_;
    CollectionItems& items_;
    bool checking_ = false;
    std::vector<FolderWatcher::Folder> shrunk_;
    std::vector<FolderWatcher::Folder> grown_;
};

}  // namespace lh
