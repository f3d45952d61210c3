/*
 * Builds a name template in the temporary folder and lets mkostemp or mkdtemp fill in the six X
 * characters and create the entry in one step; createFile is openFile with the descriptor closed
 * again.
 */
#include "platform/TempFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace lh {

std::string TempFiles::folder() {
    const char* dir = ::getenv("TMPDIR");
    std::string result = (dir && dir[0] == '/') ? dir : "/tmp";
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

int TempFiles::openFile(const std::string& prefix, std::string* path) {
    if (prefix.find('/') != std::string::npos) return -1;
    std::string name = folder() + "/" + prefix + "XXXXXX";
    // The call overwrites the X characters in name's own buffer, so name is a real path only after
    // success.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    *path = name;
    return fd;
}

std::string TempFiles::createFile(const std::string& prefix) {
    std::string path;
    int fd = openFile(prefix, &path);
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

std::string TempFiles::createFolder(const std::string& prefix) {
    if (prefix.find('/') != std::string::npos) return {};
    std::string name = folder() + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(name.data())) return {};
    return name;
}

}  // namespace lh
