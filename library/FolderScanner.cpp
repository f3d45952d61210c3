#include "library/FolderScanner.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "library/FolderCollector.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"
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
    FileInfo info;
    if (FileSystem::standard().stat(folder, &info) != 0 || !info.isFolder()) return;
    if (!visited_.insert({info.device, info.inode}).second) return;

    std::vector<FileSystem::FolderEntry> entries;
    FileSystem::standard().listFolder(folder, &entries);
    std::vector<std::string> names;
    for (FileSystem::FolderEntry& entry : entries)
        if (entry.name[0] != '.') names.push_back(std::move(entry.name));
    std::sort(names.begin(), names.end());
    const std::string prefix = folder == "/" ? folder : folder + "/";
    for (const std::string& name : names) {
        if (stop_) return;
        const std::string path = prefix + name;
        if (path.size() > kMaxPathBytes) continue;
        visit(path);
    }
}

void FolderScanner::visit(const std::string& path) {
    FileInfo info;
    if (FileSystem::standard().stat(path, &info) != 0) return;
    if (info.isFolder()) {
        if (!(flags_ & kNoSubfolders)) walk(path);
        return;
    }
    if (!info.isFile()) return;
    const std::string extension = pathExtension(path);
    if (extension == "lnk") return;
    if (!extensions_.empty() && extensions_.count(extension) == 0) return;

    FoundFile file;
    file.path = path;
    file.writeTime = FileTime::fromTimespec(info.modified);
    file.creationTime = FileTime::fromTimespec(info.created);
    file.size = info.size;
    file.readOnly = info.readOnly();
    if (!collector_->onFileFound(file)) stop_ = true;
}

}  // namespace lh
