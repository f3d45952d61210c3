#include "app/PhotoFileQueries.h"

#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>

namespace lh {

namespace {

PhotoFileQueries defaultQueries;
PhotoFileQueries* current = nullptr;

}  // namespace

PhotoFileQueries::~PhotoFileQueries() {
    if (current == this) current = nullptr;
}

bool PhotoFileQueries::isOnCd(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return false;
    return static_cast<long>(info.f_type) == kIso9660Magic;
}

bool PhotoFileQueries::isReadOnly(const std::string& path) {
    if (::access(path.c_str(), W_OK) == 0) return false;
    // A file that is not there is not read-only: removing it is the
    // library's business.
    return errno == EACCES || errno == EROFS || errno == EPERM;
}

void PhotoFileQueries::install() {
    current = this == &defaultQueries ? nullptr : this;
}

PhotoFileQueries& PhotoFileQueries::installed() {
    return current ? *current : defaultQueries;
}

}  // namespace lh
