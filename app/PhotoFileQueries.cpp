#include "app/PhotoFileQueries.h"

#include <unistd.h>

#include <cerrno>

#include "platform/FileSystem.h"

namespace lh {

namespace {

PhotoFileQueries defaultQueries;
PhotoFileQueries* current = nullptr;

}  // namespace

PhotoFileQueries::~PhotoFileQueries() {
    if (current == this) current = nullptr;
}

bool PhotoFileQueries::isOnCd(const std::string& path) {
    int64_t type = 0;
    return FileSystem::standard().fileSystemType(path, &type) == 0 && type == kIso9660Magic;
}

bool PhotoFileQueries::isReadOnly(const std::string& path) {
    const int error = FileSystem::standard().checkAccess(path, W_OK);
    // A file that is not there is not read-only: removing it is the
    // library's business.
    return error == EACCES || error == EROFS || error == EPERM;
}

void PhotoFileQueries::install() {
    current = this == &defaultQueries ? nullptr : this;
}

PhotoFileQueries& PhotoFileQueries::installed() {
    return current ? *current : defaultQueries;
}

}  // namespace lh
