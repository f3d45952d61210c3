#pragma once

// Helpers for the disc-writing tests: files, a settings
// store that lists "stdio:" files as writers, and reading written discs back
// with xorriso.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shared/cdwrite/CdDriveSettings.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/Files.h"

namespace lh::cdtest {

namespace fs = std::filesystem;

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

// Runs a program; its output and errors go to `outputFile`.
inline int runProgram(const std::vector<std::string>& args, const fs::path& outputFile) {
    std::string output;
    const int status = ChildProcess::run(args, &output, ChildProcess::Errors::kToOutput);
    writeFile(outputFile, output);
    return status;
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
