/*
 * Looks at folder entries through one held descriptor. open() swaps it, status() and stat() both
 * go through statAt(), and list() reads through a second descriptor. AT_FDCWD means that no folder
 * has been opened, and lets the same calls work on the current folder.
 */
#include "platform/OpenFolder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace lh {
namespace {

timespec toTimespec(const statx_timestamp& t) {
    timespec s{};
    s.tv_sec = t.tv_sec;
    s.tv_nsec = t.tv_nsec;
    return s;
}

// The kind comes with the listing, without a stat for each entry. Other also covers DT_UNKNOWN,
// which some file systems give for everything, so only stat() settles what such an entry is.
FileInfo::Kind kindOfEntry(unsigned char type) {
    switch (type) {
        case DT_REG:
            return FileInfo::Kind::File;
        case DT_DIR:
            return FileInfo::Kind::Folder;
        case DT_LNK:
            return FileInfo::Kind::Link;
        default:
            return FileInfo::Kind::Other;
    }
}

int statAt(int folder, const char* name, int flags, FileInfo* info) {
    struct statx stx {};
    if (::statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) return errno;
    // Filled apart from *info, so that a failure leaves the caller's value untouched.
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
    // The mask tells whether the file system gave a creation time; if not, the modification time
    // stands in.
    result.created = (stx.stx_mask & STATX_BTIME) ? toTimespec(stx.stx_btime) : result.modified;
    result.mode = stx.stx_mode;
    result.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    result.inode = static_cast<ino_t>(stx.stx_ino);
    result.owner = stx.stx_uid;
    *info = result;
    return 0;
}

}  // namespace

OpenFolder::~OpenFolder() {
    close();
}

void OpenFolder::close() {
    // AT_FDCWD is a marker, not a descriptor to close.
    if (fd_ != AT_FDCWD) ::close(fd_);
    fd_ = AT_FDCWD;
}

int OpenFolder::open(const std::string& path) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    fd_ = fd;
    return 0;
}

int OpenFolder::status(FileInfo* info) const {
    return statAt(fd_, "", AT_EMPTY_PATH, info);
}

int OpenFolder::list(std::vector<FileSystem::FolderEntry>* entries) const {
    entries->clear();
    // A descriptor of its own, so that listing never moves the held one's
    // position and the current folder can be listed too.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        // Saved before close(), which may overwrite errno. Once fdopendir succeeds, the descriptor
        // belongs to the stream and closedir releases it.
        const int error = errno;
        ::close(fd);
        return error;
    }
    // readdir answers null both at the end and on failure, and only errno tells them apart. It
    // must be 0 before each call, hence the second reset after the loop body.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            entries->push_back({std::string(name), kindOfEntry(entry->d_type)});
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    // A listing cut short by an error is not handed over in part.
    if (error) entries->clear();
    return error;
}

int OpenFolder::stat(const char* name, FileInfo* info, bool followLink) const {
    // An empty name would otherwise be the folder itself.
    if (!*name) return ENOENT;
    return statAt(fd_, name, followLink ? 0 : AT_SYMLINK_NOFOLLOW, info);
}

}  // namespace lh
