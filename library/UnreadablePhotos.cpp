#include "library/UnreadablePhotos.h"

#include <sstream>
#include <utility>

#include "library/FolderCollector.h"

namespace lh {

UnreadablePhotos::UnreadablePhotos(std::string path, FileSystem& fileSystem)
    : path_(std::move(path)), fileSystem_(fileSystem) {}

void UnreadablePhotos::load() {
    loaded_ = true;
    std::string text;
    if (fileSystem_.readFile(path_, &text, kMaxFileBytes) != 0) return;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Seen seen;
        std::string path;
        if (!(fields >> seen.writeTime >> seen.size) || fields.get() != ' ') continue;
        std::getline(fields, path);
        if (!path.empty()) told_[path] = seen;
    }
}

void UnreadablePhotos::save() const {
    std::string text;
    for (const auto& [path, seen] : told_)
        text += std::to_string(seen.writeTime) + " " + std::to_string(seen.size) + " " + path +
                "\n";
    fileSystem_.replaceFile(path_, text);
}

std::vector<std::string> UnreadablePhotos::takeUntold(const std::vector<FoundFile>& files) {
    if (!loaded_) load();
    std::vector<std::string> untold;
    for (const FoundFile& file : files) {
        // A name with a line break could not be read back: it is told each time.
        if (file.path.find('\n') != std::string::npos) {
            untold.push_back(file.path);
            continue;
        }
        const Seen now{file.writeTime.value(), file.size};
        auto it = told_.find(file.path);
        if (it != told_.end() && it->second.writeTime == now.writeTime &&
            it->second.size == now.size)
            continue;
        told_[file.path] = now;
        untold.push_back(file.path);
    }
    if (!untold.empty()) save();
    return untold;
}

}  // namespace lh
