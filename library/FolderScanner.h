#pragma once

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace lh {

class FolderCollector;

// Walks a folder tree depth first and hands every accepted file to a
// collector. Names beginning with "." (the hidden entries of this system)
// and ".lnk" files are never accepted; with extensions given, only files
// with one of them (compared in lower case) are. A folder reached twice, by
// a link or a link loop, is walked once. Entries of a folder come in byte
// order of their names, so a walk is repeatable. A folder that cannot be
// listed yields nothing.
class FolderScanner {
public:
    static constexpr int32_t kNoSubfolders = 1;
    // Files are told by path alone: their times, size and write protection
    // are not read (zero times, size 0, writable). For collectors that need
    // no more, it spares a look at every file.
    static constexpr int32_t kPathsOnly = 2;

    // `collector` is not owned and must outlive run().
    FolderScanner(FolderCollector* collector, std::string root, int32_t flags);

    // Accepts files with extension `extension` (without the dot, any case).
    void addExtension(const std::string& extension);
    // Walks the root; stops early when the collector answers false.
    void run();

private:
    void walk(const std::string& folder);
    // Whether a file of this name is told, by its extension.
    bool acceptsName(const std::string& name) const;

    std::set<std::pair<dev_t, ino_t>> visited_;
    std::set<std::string> extensions_;
    int32_t flags_;
    std::string root_;
    FolderCollector* collector_;
    bool stop_ = false;
};

}  // namespace lh
