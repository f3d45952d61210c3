#include "library/FolderScanner.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "library/FolderCollector.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
#include "platform/OpenFolder.h"
#include "platform/PathHelpers.h"

namespace lh {

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

FolderScanner::FolderScanner(FolderCollector* collector, std::string root, int32_t flags)
    : flags_(flags), root_(std::move(root)), collector_(collector) {}

void FolderScanner::addExtension(const std::string& extension) {
    extensions_.insert(lowerCase(extension));
}

void FolderScanner::run() {
    stop_ = false;
    std::string root = root_;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (!root.empty()) walk(root);
}

void FolderScanner::walk(const std::string& folder) {
    if (stop_) return;
    const std::string prefix = folder == "/" ? folder : folder + "/";
    // Only what is walked or told is kept: subfolders by name, files with
    // their details. The folder is read whole and closed before its
    // subfolders are walked, so a deep tree holds one folder open at a time.
    struct Accepted {
        std::string name;
        bool isFolder = false;
        FileInfo details;
    };
    std::vector<Accepted> accepted;
    {
        OpenFolder open;
        FileInfo info;
        if (open.open(folder) != 0 || open.status(&info) != 0) return;
        if (!visited_.insert({info.device, info.inode}).second) return;

        std::vector<FileSystem::FolderEntry> entries;
        open.list(&entries);
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const FileSystem::FolderEntry& entry) {
                                         return entry.name[0] == '.';
                                     }),
                      entries.end());
        std::sort(entries.begin(), entries.end(),
                  [](const FileSystem::FolderEntry& a, const FileSystem::FolderEntry& b) {
                      return a.name < b.name;
                  });
        for (FileSystem::FolderEntry& entry : entries) {
            if (prefix.size() + entry.name.size() > kMaxPathBytes) continue;
            // The folder tells most entries' kind; a link, or an entry whose
            // kind it does not tell, is looked at (through the link).
            FileInfo::Kind kind = entry.kind;
            FileInfo details;
            bool looked = false;
            if (kind == FileInfo::Kind::Link || kind == FileInfo::Kind::Other) {
                if (open.stat(entry.name, &details) != 0) continue;
                kind = details.kind;
                looked = true;
            }
            if (kind == FileInfo::Kind::Folder) {
                if (!(flags_ & kNoSubfolders))
                    accepted.push_back({std::move(entry.name), true, {}});
                continue;
            }
            if (kind != FileInfo::Kind::File || !acceptsName(entry.name)) continue;
            // Only an accepted file costs a look at its details, and only
            // when the collector wants them.
            if (!looked && !(flags_ & kPathsOnly) &&
                (open.stat(entry.name, &details) != 0 || !details.isFile()))
                continue;
            accepted.push_back({std::move(entry.name), false, details});
        }
    }

    for (const Accepted& entry : accepted) {
        if (stop_) return;
        if (entry.isFolder) {
            walk(prefix + entry.name);
            continue;
        }
        FoundFile file;
        file.path = prefix + entry.name;
        if (!(flags_ & kPathsOnly)) {
            file.writeTime = FileTime::fromTimespec(entry.details.modified);
            file.creationTime = FileTime::fromTimespec(entry.details.created);
            file.size = entry.details.size;
            file.readOnly = entry.details.readOnly();
        }
        if (!collector_->onFileFound(file)) stop_ = true;
    }
}

bool FolderScanner::acceptsName(const std::string& name) const {
    // The extension is what follows the last dot, none when the name begins
    // with it.
    const size_t dot = name.rfind('.');
    const std::string extension =
        dot == std::string::npos || dot == 0 ? std::string() : lowerCase(name.substr(dot + 1));
    if (extension == "lnk") return false;
    return extensions_.empty() || extensions_.count(extension) != 0;
}

}  // namespace lh
