#pragma once

#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "setup/HandlerRegistrar.h"
#include "setup/InstallUi.h"
#include "setup/VersionNote.h"
#include "testsupport/Files.h"

namespace lh::test {

// Answers the copy loop's questions from a queue (then OK) and notes all it heard.
class RecordingUi : public InstallUi {
public:
    void setRange(int count) override { heard.push_back("range " + std::to_string(count)); }
    void setPosition(int position) override { positions.push_back(position); }
    void setStatus(const std::string& text) override { statuses.push_back(text); }
    bool confirmOlderVersion() override {
        heard.push_back("older");
        if (answers.empty()) return true;
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }
    void showInstallError(const std::string& text) override { errors.push_back(text); }

    std::deque<bool> answers;
    std::vector<std::string> heard;
    std::vector<int> positions;
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
};

// Notes the handler library's registrations instead of loading it.
class RecordingRegistrar : public HandlerRegistrar {
public:
    void call(const std::string& libraryPath, const std::string& exportName) override {
        calls.push_back(exportName + " " + libraryPath);
    }
    std::vector<std::string> calls;
};

// Rewrites the version note of the ELF file at `path`; false when it has none.
inline bool setVersionNote(const std::string& path, FileVersion version) {
    std::string bytes = readFile(path);
    static const char header[] = "\x0b\0\0\0\x08\0\0\0\x01\0\0\0Lumenhaven\0\0";
    const std::string pattern(header, sizeof header - 1);
    const size_t at = bytes.find(pattern);
    if (at == std::string::npos) return false;
    std::memcpy(&bytes[at + pattern.size()], &version.mostSignificant, 4);
    std::memcpy(&bytes[at + pattern.size() + 4], &version.leastSignificant, 4);
    struct stat st {};
    ::stat(path.c_str(), &st);
    writeFile(path, bytes);
    ::chmod(path.c_str(), st.st_mode & 07777);
    return true;
}

// What lies below `root`: each relative path with its kind and mode, for
// comparing a tree before and after.
inline std::map<std::string, std::string> snapshot(const std::string& root) {
    std::map<std::string, std::string> tree;
    namespace fs = std::filesystem;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        const char* kind = S_ISDIR(st.st_mode) ? "folder" : S_ISLNK(st.st_mode) ? "link" : "file";
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
        tree[fs::relative(it->path(), root).string()] = std::string(kind) + " " + mode;
    }
    return tree;
}

inline int modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

}  // namespace lh::test
