#include "platform/TempFolder.h"

#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cstdio>

#include "platform/TempFiles.h"

namespace lh {
namespace {

int removeEntry(const char* path, const struct stat*, int type, FTW*) {
    int rc = (type == FTW_DP) ? ::rmdir(path) : ::unlink(path);
    return rc == 0 ? 0 : 1;
}

}  // namespace

TempFolder::TempFolder(const std::string& prefix) : path_(TempFiles::createFolder(prefix)) {}

TempFolder::~TempFolder() {
    if (!path_.empty()) removeTree(path_);
}

bool TempFolder::removeTree(const std::string& path) {
    // Depth first and physical: a link inside is removed, not followed.
    return ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

}  // namespace lh
