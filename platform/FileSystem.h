#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileInfo.h"

namespace lh {

// The file operations the engine asks for: the one seam through which the
// program reads and writes files (record files keep their own mapping). Every
// operation answers 0 on success or the errno value of the failure, so a test
// can hand in a file system that fails on purpose (EACCES, ENOSPC, EXDEV, ...)
// and watch the caller cope. Nothing throws but what a caller's own writer
// throws.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Follows a symbolic link at the end of `path` unless `followLink` is false.
    virtual int stat(const std::string& path, FileInfo* info, bool followLink = true) const = 0;

    // Copies a regular file's bytes, mode and modification time. An existing
    // `to` is refused with EEXIST unless `replace` is true. The copy is written
    // under a temporary name and put in place whole as replaceFile does, so a
    // copy cut short never stands under `to`.
    virtual int copyFile(const std::string& from, const std::string& to, bool replace) = 0;

    // Moves a file or folder. Never replaces: an existing `to` gives EEXIST.
    // Across devices a regular file is copied and the original deleted; a
    // folder across devices gives EXDEV.
    virtual int moveFile(const std::string& from, const std::string& to) = 0;

    // Deletes a file or symbolic link (never a folder).
    virtual int removeFile(const std::string& path) = 0;
    // Deletes an empty folder.
    virtual int removeFolder(const std::string& path) = 0;
    // Creates one folder; its parent must exist. EEXIST when the name is taken.
    virtual int makeFolder(const std::string& path, mode_t mode = 0777) = 0;

    // Creates a new file holding `bytes`; EEXIST when the name is taken. The
    // bytes are flushed to the disk before this returns.
    virtual int writeNewFile(const std::string& path, std::string_view bytes,
                             mode_t mode = 0600) = 0;

    // Reads the whole of the regular file at `path` into `bytes`. EFBIG, with
    // nothing read, when the file holds more than `maxBytes`; EISDIR for a
    // folder and EINVAL for anything else that is not a regular file (a pipe
    // is never waited on). `bytes` is empty after any failure.
    virtual int readFile(const std::string& path, std::vector<uint8_t>* bytes,
                         size_t maxBytes) const = 0;
    // The same into text.
    int readFile(const std::string& path, std::string* text, size_t maxBytes) const;

    // Writes the new contents of a file into the open descriptor it is given
    // (positioned at 0, open for reading and writing) and answers 0 or an
    // errno value (EIO when it knows no better). It may write through its own
    // duplicate of the descriptor but must not close the one it is given.
    using ContentWriter = std::function<int(int fd)>;

    struct ReplaceOptions {
        // The mode of a file that does not exist yet (the umask applies). A
        // file that exists keeps its own permission bits.
        mode_t mode = 0600;
        // The file gets exactly `mode`, whether it existed or not: for files
        // whose permissions are part of what they are (secrets, settings).
        bool forceMode = false;
        // The new file takes these access and modification times: a caller
        // that keeps a file's times takes them before it reads the file,
        // which may move the access time.
        const FileInfo* times = nullptr;
        // False: an existing file is never replaced (EEXIST) and the new one
        // appears under its name whole or not at all.
        bool replaceExisting = true;
    };

    // Replaces the file at `path` by what `write` writes, so that the path
    // holds either the whole old file or the whole new one at every moment,
    // crash or full disk included. The new contents go to a temporary file
    // in the same folder (created exclusively, never through a link; its
    // name starts with "." and ends in random characters, so no scan takes
    // it for a photo or an order file); every write is checked, the file is
    // flushed to the disk, given its mode and renamed over `path`, and the
    // folder is flushed. On any failure, a throwing writer included, the
    // temporary file is removed and the old file is untouched. A symbolic
    // link at `path` is itself replaced; the file it pointed to stays.
    virtual int replaceFile(const std::string& path, const ContentWriter& write,
                            const ReplaceOptions& options) = 0;
    int replaceFile(const std::string& path, const ContentWriter& write);
    // The same with bytes in memory.
    int replaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options);
    int replaceFile(const std::string& path, std::string_view bytes);

    // Appends `bytes` to the file at `path` (created when missing, never
    // through a link) and gives it `mode`.
    virtual int appendFile(const std::string& path, std::string_view bytes, mode_t mode) = 0;

    // Opens a file as open(2) does, always close-on-exec; answers 0 with the
    // descriptor in `fd`, which the caller closes. For streams too large to
    // hold in memory (disc images, their sources).
    virtual int openFile(const std::string& path, int flags, mode_t mode, int* fd) = 0;

    // Sets a file's access and modification times; UTIME_OMIT in tv_nsec
    // leaves one as it is. Follows links.
    virtual int setTimes(const std::string& path, const timespec& accessed,
                         const timespec& modified) = 0;

    // One name in a folder, with its kind where the folder tells it without
    // a further look (Other: unknown, or neither file, folder nor link).
    struct FolderEntry {
        std::string name;
        FileInfo::Kind kind = FileInfo::Kind::Other;
    };
    // The entries of a folder, "." and ".." left out, in no particular order.
    virtual int listFolder(const std::string& path, std::vector<FolderEntry>* entries) const = 0;

    // Bytes an unprivileged user may still write on the file system holding
    // `path`, and optionally its whole size.
    virtual int freeSpace(const std::string& path, int64_t* available,
                          int64_t* total = nullptr) const = 0;

    // Whether the calling user may reach `path` as access(2) asks it: `mode`
    // is F_OK or any of R_OK, W_OK and X_OK; 0 when every asked right is
    // there (EACCES, EROFS, ENOENT, ... when not). Follows links.
    virtual int checkAccess(const std::string& path, int mode) const = 0;

    // Sets a file's permission bits (chmod). Follows links.
    virtual int setMode(const std::string& path, mode_t mode) = 0;

    // The text of the symbolic link at `path` (EINVAL when it is no link).
    virtual int readLink(const std::string& path, std::string* target) const = 0;
    // Creates a symbolic link at `link` holding `target`; EEXIST when the
    // name is taken.
    virtual int makeLink(const std::string& target, const std::string& link) = 0;

    // The absolute path of `path` with every link, "." and ".." resolved
    // (realpath); the file must exist.
    virtual int realPath(const std::string& path, std::string* resolved) const = 0;

    // The process's current folder, where relative paths start.
    virtual int currentFolder(std::string* path) const = 0;

    // The kind of file system holding `path` as statfs(2) numbers it
    // (0x9660 for a CD or DVD's ISO 9660, ...).
    virtual int fileSystemType(const std::string& path, int64_t* type) const = 0;

    // Writes all of `count` bytes to `fd`, going on after short writes and
    // interruptions; 0 or the errno value (EIO for a write that took nothing).
    static int writeAll(int fd, const void* data, size_t count);

    // The operating system's file system.
    static FileSystem& standard();
};

}  // namespace lh
