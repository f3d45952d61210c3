#include "library/FolderScanner.h"

#include <dirent.h>
#include <sys/stat.h>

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
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if (!visited_.insert({info.st_dev, info.st_ino}).second) return;

    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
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
