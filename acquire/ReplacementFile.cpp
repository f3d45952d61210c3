#include "acquire/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lh {

ReplacementFile::ReplacementFile(std::string target) : target_(std::move(target)) {}

ReplacementFile::~ReplacementFile() {
    closeFile();
    if (!path_.empty() && !committed_) ::unlink(path_.c_str());
}

bool ReplacementFile::create() {
    size_t slash = target_.rfind('/');
    std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash);
    if (folder.empty()) folder = "/";
    std::string pattern = folder + "/.lh-new-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    fd_ = fd;
    path_ = pattern;
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
        ::fchmod(fd_, st.st_mode & 07777);
        // Taken before anything reads the target, which may move its access time.
        times_[0] = st.st_atim;
        times_[1] = st.st_mtim;
        haveTimes_ = true;
    }
    return true;
}

bool ReplacementFile::write(const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReplacementFile::closeFile() {
    if (fd_ < 0) return true;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
}

bool ReplacementFile::commit(bool keepTimes) {
    if (path_.empty()) return false;
    if (fd_ < 0) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) return false;
    }
    if (::fsync(fd_) != 0) return false;
    if (keepTimes) {
        if (!haveTimes_ || ::futimens(fd_, times_) != 0) return false;
    }
    if (!closeFile()) return false;
    if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}

}  // namespace lh
