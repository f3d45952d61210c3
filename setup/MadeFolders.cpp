/*
 * Creates folder chains while recording what was newly made, and later takes recorded folders away
 * again if they are empty. The record can be kept as text: joinFolders() writes it and
 * splitFolders() reads it back.
 */
#include "setup/MadeFolders.h"

#include <algorithm>

#include "platform/FileInfo.h"

namespace lh {

bool makeFolders(const std::string& folder, std::vector<std::string>& made,
                 FileSystem& fileSystem) {
    if (folder.empty() || folder[0] != '/') return false;
    size_t next = 1;
    while (next <= folder.size()) {
        size_t slash = folder.find('/', next);
        if (slash == std::string::npos) slash = folder.size();
        const std::string step = folder.substr(0, slash);
        next = slash + 1;
        // Doubled and trailing slashes yield a step ending in '/', which is skipped: "/a//b/"
        // creates "/a" and then "/a//b".
        if (step.empty() || step.back() == '/') continue;
        FileInfo info;
        if (fileSystem.stat(step, &info) == 0) {
            if (!info.isFolder()) return false;
            continue;
        }
        if (fileSystem.makeFolder(step, 0755) != 0) return false;
        // Recorded at once, so after a later failure the caller still knows which folders were
        // made.
        made.push_back(step);
    }
    return true;
}

void removeEmptyFolders(std::vector<std::string> folders, FileSystem& fileSystem) {
    // Deepest first: a longer path can lie inside a shorter one, never the other way.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a > b;
    });
    // Equal paths are neighbours after the sort, which unique() needs to drop duplicates.
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders)
        if (!folder.empty() && folder[0] == '/' && folder != "/") fileSystem.removeFolder(folder);
}

std::string joinFolders(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        // A name with a line feed would read back as two entries, so that folder is left out of
        // the record.
        if (folder.find('\n') != std::string::npos) continue;
        text += folder;
        text += '\n';
    }
    return text;
}

std::vector<std::string> splitFolders(const std::string& text) {
    std::vector<std::string> folders;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start && text[start] == '/') folders.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

}  // namespace lh
