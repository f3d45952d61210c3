/*
 * Finds the running program's path by reading the /proc/self/exe link, and cuts it after the last
 * slash to get the folder.
 */
#include "platform/ProgramLocation.h"

#include <limits.h>
#include <unistd.h>

namespace lh {

std::string ProgramLocation::file() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink cuts a long path silently, so a completely filled buffer counts as unknown.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buffer)) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string ProgramLocation::folder() {
    std::string path = file();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

}  // namespace lh
