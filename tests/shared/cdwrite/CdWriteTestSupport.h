#pragma once

// Helpers for the disc-writing tests: private folders, files, a settings
// store that lists "stdio:" files as writers, and reading written discs back
// with xorriso.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shared/cdwrite/CdDriveSettings.h"

namespace lh::cdtest {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = fs::temp_directory_path().string() + "/lhcdtest-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data())) path_ = name.data();
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that differ from file to file and do not compress to nothing.
inline std::string patternBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = char(x >> 16);
    }
    return bytes;
}

// Runs a program without a shell; its output goes to `outputFile`.
inline int runProgram(const std::vector<std::string>& args, const fs::path& outputFile) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Extracts the whole tree of a written disc file into `into`. With
// `rockRidge` false the Joliet names are read instead.
inline bool extractDisc(const fs::path& disc, const fs::path& into, bool rockRidge,
                        const fs::path& log) {
    std::vector<std::string> args = {"xorriso", "-abort_on", "FAILURE"};
    if (!rockRidge) {
        args.insert(args.end(), {"-rockridge", "off"});
    }
    args.insert(args.end(), {"-osirrox", "on", "-indev", "stdio:" + disc.string(), "-extract", "/",
                             into.string()});
    return runProgram(args, log) == 0;
}

// A short fingerprint of a file's bytes, so a mismatch prints readably.
inline std::string fingerprint(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return std::to_string(bytes.size()) + " bytes #" + std::to_string(h);
}

using Tree = std::vector<std::pair<std::string, std::string>>;

// The files below `root` as relative paths with fingerprints of their contents.
inline Tree treeOf(const fs::path& root) {
    Tree files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files.emplace_back(fs::relative(entry.path(), root).string(),
                               fingerprint(readFile(entry.path())));
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FakeDriveSettings : public CdDriveSettings {
public:
    std::vector<Drive> drives;
    bool scan = false;
    std::vector<Drive> configuredDrives() const override { return drives; }
    bool scanDrives() const override { return scan; }
};

}  // namespace lh::cdtest
