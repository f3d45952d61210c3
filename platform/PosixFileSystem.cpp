#include "platform/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/OpenFolder.h"

namespace lh {
namespace {

int closeKeepingError(int fd, int error) {
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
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
        if (int error = FileSystem::writeAll(out, buffer.data(), static_cast<size_t>(n)))
            return error;
    }
}

// Opens the regular file `path` for reading, with its status; an errno value,
// and nothing left open, when it cannot or is a folder or something else.
int openRegularFile(const std::string& path, int& fd, struct stat& st) {
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    if (::fstat(in, &st) != 0) return closeKeepingError(in, errno);
    if (S_ISDIR(st.st_mode)) return closeKeepingError(in, EISDIR);
    if (!S_ISREG(st.st_mode)) return closeKeepingError(in, EINVAL);
    fd = in;
    return 0;
}

// Copies `from` into the new file `to` (created with O_EXCL), with the
// source's mode and times. `sync` flushes the copy to the disk, for callers
// that delete the original next. A failed copy removes what it created.
int copyToNewFile(const std::string& from, const std::string& to, bool sync) {
    int in = -1;
    struct stat st {};
    if (int error = openRegularFile(from, in, st)) return error;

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

int FileSystem::writeAll(int fd, const void* data, size_t count) {
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

int FileSystem::readFile(const std::string& path, std::string* text, size_t maxBytes) const {
    std::vector<uint8_t> bytes;
    int error = readFile(path, &bytes, maxBytes);
    text->assign(bytes.begin(), bytes.end());
    return error;
}

int FileSystem::replaceFile(const std::string& path, const ContentWriter& write) {
    return replaceFile(path, write, ReplaceOptions{});
}

int FileSystem::replaceFile(const std::string& path, std::string_view bytes,
                            const ReplaceOptions& options) {
    return replaceFile(
        path, [bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); }, options);
}

int FileSystem::replaceFile(const std::string& path, std::string_view bytes) {
    return replaceFile(path, bytes, ReplaceOptions{});
}

FileSystem& FileSystem::standard() {
    static PosixFileSystem fileSystem;
    return fileSystem;
}

int PosixFileSystem::stat(const std::string& path, FileInfo* info, bool followLink) const {
    return OpenFolder().stat(path, info, followLink);
}

int PosixFileSystem::copyFile(const std::string& from, const std::string& to, bool replace) {
    // Even a new file is written under a temporary name and then given its
    // own: a copy cut short (a full disk, a killed program) never stands under
    // the name as if it were whole.
    int in = -1;
    struct stat st {};
    if (int error = openRegularFile(from, in, st)) return error;
    ReplaceOptions options;
    options.replaceExisting = replace;
    options.mode = st.st_mode & 07777;
    options.forceMode = true;
    const ContentWriter write = [&](int out) {
        if (int copyError = copyBytes(in, out)) return copyError;
        // The times go on after the last write, which would move them.
        const timespec times[2] = {st.st_atim, st.st_mtim};
        return ::futimens(out, times) == 0 ? 0 : errno;
    };
    // A new file is a copy, not a replacement, to a file system that
    // overrides replaceFile (the tests' fault seams).
    const int error = replace ? replaceFile(to, write, options)
                              : PosixFileSystem::replaceFile(to, write, options);
    return closeKeepingError(in, error);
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

int PosixFileSystem::readFile(const std::string& path, std::vector<uint8_t>* bytes,
                              size_t maxBytes) const {
    bytes->clear();
    // Non-blocking, so that a pipe in the file's place is refused, not waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return closeKeepingError(fd, errno);
    if (S_ISDIR(st.st_mode)) return closeKeepingError(fd, EISDIR);
    if (!S_ISREG(st.st_mode)) return closeKeepingError(fd, EINVAL);
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes)
        return closeKeepingError(fd, EFBIG);
    // The size is a hint (files under /proc say 0): a file that grows or
    // shrinks meanwhile is read to its end, as far as the bound allows.
    size_t filled = 0;
    bytes->resize(static_cast<size_t>(st.st_size) + 1);
    for (;;) {
        if (filled == bytes->size()) {
            if (filled > maxBytes) break;
            const size_t doubled = filled < 4096           ? 4096
                                   : filled > SIZE_MAX / 2 ? SIZE_MAX
                                                           : filled * 2;
            const size_t limit = maxBytes == SIZE_MAX ? SIZE_MAX : maxBytes + 1;
            bytes->resize(doubled < limit ? doubled : limit);
        }
        ssize_t got = ::read(fd, bytes->data() + filled, bytes->size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int error = errno;
            bytes->clear();
            return closeKeepingError(fd, error);
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    if (filled > maxBytes) {
        bytes->clear();
        return EFBIG;
    }
    bytes->resize(filled);
    return 0;
}

std::string PosixFileSystem::temporaryPath(const std::string& target) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr size_t kRandom = 6;
    static constexpr const char* kTag = ".tmp-";
    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const size_t room = NAME_MAX - 1 - std::char_traits<char>::length(kTag) - kRandom;
    if (name.size() > room) name.resize(room);
    uint8_t random[kRandom] = {};
    size_t got = 0;
    while (got < kRandom) {
        ssize_t n = ::getrandom(random + got, kRandom - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // never fails on a running system; O_EXCL still guards
        got += static_cast<size_t>(n);
    }
    std::string path = folder + "." + name + kTag;
    for (uint8_t r : random) path += kLetters[r % (sizeof kLetters - 1)];
    return path;
}

int PosixFileSystem::replaceFile(const std::string& path, const ContentWriter& write,
                                 const ReplaceOptions& options) {
    static constexpr int kNameAttempts = 16;
    struct stat old {};
    bool existed = false;
    if (!options.replaceExisting) {
        // Anything under the name takes it: a folder, a link that points nowhere.
        if (::lstat(path.c_str(), &old) == 0) return EEXIST;
        if (errno != ENOENT) return errno;
    } else if (::stat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return EISDIR;
        if (!S_ISREG(old.st_mode)) return EINVAL;
        existed = true;
    } else if (errno != ENOENT) {
        return errno;
    }

    // While it is written, the file is private unless it is new and meant to
    // be shared anyway; the final mode goes on at the end.
    const mode_t createMode = options.forceMode || existed ? 0600 : options.mode;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temp = temporaryPath(path);
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;

    auto abandon = [&](int error) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return error;
    };
    int error = 0;
    try {
        error = write(fd);
    } catch (...) {
        abandon(0);
        throw;
    }
    if (error) return abandon(error);
    if (options.forceMode) {
        if (::fchmod(fd, options.mode & 07777) != 0) return abandon(errno);
    } else if (existed) {
        if (::fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
    }
    if (options.times) {
        const timespec times[2] = {options.times->accessed, options.times->modified};
        if (::futimens(fd, times) != 0) return abandon(errno);
    }
    if (::fsync(fd) != 0) return abandon(errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon(errno);

    if (options.replaceExisting) {
        if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);
    } else {
        error = renameNoReplace(temp, path);
        if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
            // A link never replaces either; the temporary name then goes.
            error = hardLink(temp, path);
            if (error == 0) ::unlink(temp.c_str());
        }
        if (error) return abandon(error);
    }
    // The new file is in place; a folder that cannot be flushed (some file
    // systems refuse) cannot make that undone, so it is not a failure.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

int PosixFileSystem::appendFile(const std::string& path, std::string_view bytes, mode_t mode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return errno;
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (!error) error = writeAll(fd, bytes.data(), bytes.size());
    return closeKeepingError(fd, error);
}

int PosixFileSystem::openFile(const std::string& path, int flags, mode_t mode, int* fd) {
    *fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    return *fd >= 0 ? 0 : errno;
}

int PosixFileSystem::setTimes(const std::string& path, const timespec& accessed,
                              const timespec& modified) {
    const timespec times[2] = {accessed, modified};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? 0 : errno;
}

int PosixFileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) const {
    entries->clear();
    OpenFolder folder;
    if (int error = folder.open(path)) return error;
    return folder.list(entries);
}

int PosixFileSystem::freeSpace(const std::string& path, int64_t* available, int64_t* total) const {
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0) return errno;
    const uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    auto clamp = [](uint64_t blocks, uint64_t size) {
        return blocks > static_cast<uint64_t>(INT64_MAX) / size
                   ? INT64_MAX
                   : static_cast<int64_t>(blocks * size);
    };
    if (available) *available = clamp(fs.f_bavail, unit);
    if (total) *total = clamp(fs.f_blocks, unit);
    return 0;
}

int PosixFileSystem::checkAccess(const std::string& path, int mode) const {
    return ::access(path.c_str(), mode) == 0 ? 0 : errno;
}

int PosixFileSystem::setMode(const std::string& path, mode_t mode) {
    return ::chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

int PosixFileSystem::readLink(const std::string& path, std::string* target) const {
    target->clear();
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return errno;
    // A full buffer may hold a cut-off text.
    if (n >= static_cast<ssize_t>(sizeof buffer)) return ENAMETOOLONG;
    target->assign(buffer, static_cast<size_t>(n));
    return 0;
}

int PosixFileSystem::makeLink(const std::string& target, const std::string& link) {
    return ::symlink(target.c_str(), link.c_str()) == 0 ? 0 : errno;
}

int PosixFileSystem::realPath(const std::string& path, std::string* resolved) const {
    resolved->clear();
    std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
    if (!real) return errno;
    *resolved = real.get();
    return 0;
}

int PosixFileSystem::currentFolder(std::string* path) const {
    path->clear();
    std::unique_ptr<char, decltype(&::free)> folder(::getcwd(nullptr, 0), &::free);
    if (!folder) return errno;
    *path = folder.get();
    return 0;
}

int PosixFileSystem::fileSystemType(const std::string& path, int64_t* type) const {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return errno;
    *type = static_cast<int64_t>(info.f_type);
    return 0;
}

}  // namespace lh
