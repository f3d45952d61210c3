/*
 * Answers version and date questions about program files and sets damaged files aside. The two
 * date functions share statFile, where an empty path stands for the running program, and turn Unix
 * seconds into OLE dates. The version comes from compiled-in macros, so it is given only for the
 * running executable itself.
 */
#include "platform/FileHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/OleDate.h"
#include "platform/ProgramLocation.h"

#ifndef LH_VERSION_MAJOR
// These three stand or fall together: a build that defines the major number must define minor and
// patch too.
#define LH_VERSION_MAJOR 0
#define LH_VERSION_MINOR 0
#define LH_VERSION_PATCH 0
#endif
#ifndef LH_VERSION_TWEAK
#define LH_VERSION_TWEAK 0
#endif

namespace lh {
namespace {

bool statFile(const std::string& path, struct statx& st) {
    const std::string& target = path.empty() ? ProgramLocation::file() : path;
    if (target.empty()) return false;
    return statx(AT_FDCWD, target.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) == 0;
}

}  // namespace

void getFileVersion(const std::string& path, uint32_t& mostSignificant,
                    uint32_t& leastSignificant) {
    mostSignificant = leastSignificant = 0;
    struct stat file {
    }, self{};
    if (path.empty() || ::stat(path.c_str(), &file) != 0 || ::stat("/proc/self/exe", &self) != 0)
        return;
    // Device and inode together identify a file, so another path or a link to the running program
    // still matches.
    if (file.st_dev != self.st_dev || file.st_ino != self.st_ino) return;
    // Version 2.3 gives 0x00020003; each part must fit in 16 bits.
    mostSignificant = (uint32_t(LH_VERSION_MAJOR) << 16) | uint32_t(LH_VERSION_MINOR);
    leastSignificant = (uint32_t(LH_VERSION_PATCH) << 16) | uint32_t(LH_VERSION_TWEAK);
}

double moduleCreationDate(const std::string& path) {
    struct statx st {};
    if (!statFile(path, st)) return 0;
    // The kernel sets this bit only when it really filled in the birth time.
    const bool hasBirth = (st.stx_mask & STATX_BTIME) != 0;
    return oleDateFromUnixSeconds(hasBirth ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec);
}

double moduleLastWriteDate(const std::string& path) {
    struct statx st {};
    if (!statFile(path, st)) return 0;
    return oleDateFromUnixSeconds(st.stx_mtime.tv_sec);
}

std::string keepDamagedFile(const std::string& path, bool copy, FileSystem& fileSystem) {
    // Neither a copy nor a move replaces a file: a name taken meanwhile gives
    // way to the next number.
    for (int number = 1; number < 1000; ++number) {
        std::string kept = path + ".damaged";
        // The first name has no number, the second ends in ".damaged.2", the last tried in
        // ".damaged.999".
        if (number > 1) kept += '.' + std::to_string(number);
        const int rc =
            copy ? fileSystem.copyFile(path, kept, false) : fileSystem.moveFile(path, kept);
        if (rc == 0) return kept;
        // Only a taken name is worth another number; any other error would most likely repeat.
        if (rc != EEXIST) return std::string();
    }
    return std::string();
}

}  // namespace lh
