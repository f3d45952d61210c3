#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileInfo.h"

namespace lh {

class FolderCollector;

// Walks a folder tree depth first and hands every accepted file to a
// collector. Names beginning with "." (the hidden entries of this system)
// and ".lnk" files are never accepted; with extensions given, only files
// with one of them (compared in lower case) are. A folder reached twice, by
// a link or a link loop, is walked once. Entries of a folder come in byte
// order of their names, so a walk is repeatable. A folder that cannot be
// listed yields nothing.
//
// With more than one thread, worker threads read the folders ahead of the
// walk (several at once), while the files still reach the collector on the
// thread that runs the walk, in the same order as from one thread.
class FolderScanner {
public:
    static constexpr int32_t kNoSubfolders = 1;
    // Files are told by path alone: their times, size and write protection
    // are not read (zero times, size 0, writable). For collectors that need
    // no more, it spares a look at every file.
    static constexpr int32_t kPathsOnly = 2;

    // `collector` is not owned and must outlive run().
    FolderScanner(FolderCollector* collector, std::string root, int32_t flags);
    ~FolderScanner();

    // Accepts files with extension `extension` (without the dot, any case).
    void addExtension(const std::string& extension);
    // Threads that read folders during run(); 1 (the default) reads each as
    // the walk reaches it.
    void setThreads(int threads) { threads_ = threads; }
    // Walks the root; stops early when the collector answers false.
    void run();

private:
    // A folder as read: what the walk takes of it, subfolders by name and
    // files with their details.
    struct Listing {
        bool opened = false;
        dev_t device = 0;
        ino_t inode = 0;
        struct Entry {
            std::string name;
            bool isFolder = false;
            FileInfo details;
        };
        std::vector<Entry> entries;
    };
    class ReadAhead;

    // Reads one folder; safe on any thread while run() lasts.
    Listing read(const std::string& folder) const;
    void walk(const std::string& folder);
    // Whether a file of this name is told, by its extension.
    bool acceptsName(const std::string& name) const;

    std::set<std::pair<dev_t, ino_t>> visited_;
    std::set<std::string> extensions_;
    int32_t flags_;
    int threads_ = 1;
    std::string root_;
    FolderCollector* collector_;
    std::unique_ptr<ReadAhead> ahead_;
    bool stop_ = false;
};

}  // namespace lh
