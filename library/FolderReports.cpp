/*
 * Turns watcher reports into lists of shrunk and grown folders, which check() later acts on. Each
 * change report recounts the tree with a FolderScanner and compares the result with the count
 * stored in the watcher's own folder entry. That entry is the shared state, so the comparison must
 * come before the update.
 */
#include "library/FolderReports.h"

#include "core/TextHelpers.h"
#include "library/CollectionItems.h"
#include "library/CollectionTable.h"
#include "library/FolderScanner.h"
#include "library/LibraryGuards.h"
#include "library/LibraryScanner.h"
#include "library/LibraryUi.h"
#include "resources/ResourceLibrary.h"

namespace lh {

namespace {

// Counts the files a walk accepts.
struct FileCounter : FolderCollector {
    bool onFileFound(const FoundFile&) override {
        ++count;
        return true;
    }
    int32_t count = 0;
};

}  // namespace

FolderReports::FolderReports(FolderWatcher& watcher, LibraryUi& ui, const LibraryScanner& scanner,
                             CollectionItems& items)
    : watcher_(watcher), ui_(ui), scanner_(scanner), items_(items) {
    // The callback captures this, which is why the destructor takes it back.
    watcher_.setReceiver([this](FolderWatcher::Report report, const std::string& path) {
        onWatcherReport(report, path);
    });
}

FolderReports::~FolderReports() {
    watcher_.setReceiver(nullptr);
}

void FolderReports::setWatching(bool on) {
    if (on) {
        if (!watcher_.isRunning()) watcher_.start();
    } else if (watcher_.isRunning()) {
        watcher_.stop();
    }
}

void FolderReports::onWatcherReport(FolderWatcher::Report report, const std::string& path) {
    if (report == FolderWatcher::Report::kNotWatched)
        ui_.messageText(formatText(ResourceLibrary::instance().string(kNotWatchedString), {path}));
    else
        onFolderChanged(path);
}

void FolderReports::onFolderChanged(const std::string& path) {
    if (path.empty()) return;
    FileCounter counter;
    FolderScanner scanner(&counter, path, FolderScanner::kPathsOnly);
    // A scanner without extensions accepts any file name except those ending in ".lnk".
    for (const std::string& extension : scanner_.supportedExtensions())
        scanner.addExtension(extension);
    scanner.run();
    // Linux names are case-sensitive: the path is compared exactly.
    for (FolderWatcher::Folder& entry : watcher_.folders()) {
        if (entry.path != path) continue;
        (counter.count < entry.count ? shrunk_ : grown_).push_back({path, counter.count});
        // The next report compares with this count: 10 files falling to 8 is noted as shrunk, then
        // 9 as grown. An equal count also lands in grown_.
        entry.count = counter.count;
        return;
    }
}

void FolderReports::clear() {
    shrunk_.clear();
    grown_.clear();
}

void FolderReports::check() {
    // The message box can return the focus to the frame and so lead back here.
    if (checking_) return;
    BusyFlag checking(checking_);
    if (hasShrunkFolders()) {
        ui_.messageBox(kShrunkFoldersString);
        items_.purgeMissingFiles(CollectionTable::kLibraryId);
    }
    // Runs even when nothing shrank, so noted growth is dropped too.
    clear();
}

}  // namespace lh
