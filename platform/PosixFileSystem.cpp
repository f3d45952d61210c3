#include "platform/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace lh {
namespace {

int closeKeepingError(int fd, int error) {
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int writeAll(int fd, const char* data, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

int copyBytes(int in, int out) {
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (int error = writeAll(out, buffer.data(), static_cast<size_t>(n))) return error;
    }
}

timespec toTimespec(const statx_timestamp& t) {
    timespec s{};
    s.tv_sec = t.tv_sec;
    s.tv_nsec = t.tv_nsec;
    return s;
}

// Copies `from` into the new file `to` (created with O_EXCL), with the
// source's mode and times. `sync` flushes the copy to the disk, for callers
// that delete the original next. A failed copy removes what it created.
int copyToNewFile(const std::string& from, const std::string& to, bool sync) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0) return closeKeepingError(in, errno);
    if (S_ISDIR(st.st_mode)) return closeKeepingError(in, EISDIR);
    if (!S_ISREG(st.st_mode)) return closeKeepingError(in, EINVAL);

    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) return closeKeepingError(in, errno);
    int error = copyBytes(in, out);
    if (!error && ::fchmod(out, st.st_mode & 07777) != 0) error = errno;
    if (!error) {
        const timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(out, times) != 0) error = errno;
    }
    if (!error && sync && ::fsync(out) != 0) error = errno;
    error = closeKeepingError(out, error);
    closeKeepingError(in, 0);
    if (error) ::unlink(to.c_str());
    return error;
}

}  // namespace

FileSystem& FileSystem::standard() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

int PosixFileSystem::stat(const std::string& path, FileInfo* info, bool followLink) const {
    struct statx stx {};
    int flags = followLink ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::statx(AT_FDCWD, path.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0)
        return errno;
    FileInfo result;
    if (S_ISREG(stx.stx_mode))
        result.kind = FileInfo::Kind::File;
    else if (S_ISDIR(stx.stx_mode))
        result.kind = FileInfo::Kind::Folder;
    else if (S_ISLNK(stx.stx_mode))
        result.kind = FileInfo::Kind::Link;
    result.size = static_cast<int64_t>(stx.stx_size);
    result.modified = toTimespec(stx.stx_mtime);
    result.accessed = toTimespec(stx.stx_atime);
    result.created = (stx.stx_mask & STATX_BTIME) ? toTimespec(stx.stx_btime) : result.modified;
    result.mode = stx.stx_mode;
    result.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    result.owner = stx.stx_uid;
    *info = result;
    return 0;
}

int PosixFileSystem::copyFile(const std::string& from, const std::string& to, bool replace) {
    if (!replace) return copyToNewFile(from, to, false);
    // Copy beside the target under a fresh name, then swap it in.
    std::string temp = to + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(temp.c_str());  // copyToNewFile creates it again with O_EXCL
    if (int error = copyToNewFile(from, temp, false)) return error;
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return error;
    }
    return 0;
}

int PosixFileSystem::renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return errno;
    return 0;
}

int PosixFileSystem::hardLink(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::moveFile(const std::string& from, const std::string& to) {
    int error = renameNoReplace(from, to);
    if (error == 0 || (error != EINVAL && error != ENOSYS && error != ENOTSUP && error != EXDEV))
        return error;

    FileInfo info;
    if (int statError = stat(from, &info, false)) return statError;
    if (error == EXDEV) {
        if (!info.isFile()) return EXDEV;
        if (int copyError = copyToNewFile(from, to, true)) return copyError;
        if (::unlink(from.c_str()) != 0) {
            int unlinkError = errno;
            ::unlink(to.c_str());  // the original stays; so must nothing else
            return unlinkError;
        }
        return 0;
    }

    // No RENAME_NOREPLACE here. EINVAL also means "folder into itself", which
    // the plain rename below reports again.
    if (!info.isFolder()) {
        int linkError = hardLink(from, to);
        if (linkError == 0) {
            if (::unlink(from.c_str()) != 0) {
                int unlinkError = errno;
                ::unlink(to.c_str());
                return unlinkError;
            }
            return 0;
        }
        if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != EMLINK) return linkError;
        if (info.isFile()) {
            // Neither atomic rename nor links: a copy made with O_EXCL still
            // cannot replace anything.
            if (int copyError = copyToNewFile(from, to, true)) return copyError;
            if (::unlink(from.c_str()) != 0) {
                int unlinkError = errno;
                ::unlink(to.c_str());
                return unlinkError;
            }
            return 0;
        }
    }
    // A folder (or a special file) on such a file system: look first. Another
    // process could slip in between; nothing better exists there.
    FileInfo existing;
    int lookError = stat(to, &existing, false);
    if (lookError == 0) return EEXIST;
    if (lookError != ENOENT) return lookError;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::removeFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::makeFolder(const std::string& path, mode_t mode) {
    return ::mkdir(path.c_str(), mode) == 0 ? 0 : errno;
}

int PosixFileSystem::writeNewFile(const std::string& path, std::string_view bytes, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    int error = writeAll(fd, bytes.data(), bytes.size());
    if (!error && ::fsync(fd) != 0) error = errno;
    error = closeKeepingError(fd, error);
    if (error) ::unlink(path.c_str());
    return error;
}

}  // namespace lh
