#pragma once

#include "platform/FileSystem.h"

namespace lh {

// The file system of the operating system, through POSIX calls.
class PosixFileSystem : public FileSystem {
public:
    using FileSystem::readFile;
    using FileSystem::replaceFile;

    int stat(const std::string& path, FileInfo* info, bool followLink = true) const override;
    int copyFile(const std::string& from, const std::string& to, bool replace) override;
    int moveFile(const std::string& from, const std::string& to) override;
    int removeFile(const std::string& path) override;
    int removeFolder(const std::string& path) override;
    int makeFolder(const std::string& path, mode_t mode = 0777) override;
    int writeNewFile(const std::string& path, std::string_view bytes, mode_t mode = 0600) override;
    int readFile(const std::string& path, std::vector<uint8_t>* bytes,
                 size_t maxBytes) const override;
    int replaceFile(const std::string& path, const ContentWriter& write,
                    const ReplaceOptions& options) override;
    int appendFile(const std::string& path, std::string_view bytes, mode_t mode) override;
    int openFile(const std::string& path, int flags, mode_t mode, int* fd) override;
    int setTimes(const std::string& path, const timespec& accessed,
                 const timespec& modified) override;
    int listFolder(const std::string& path, std::vector<FolderEntry>* entries) const override;
    int freeSpace(const std::string& path, int64_t* available,
                  int64_t* total = nullptr) const override;
    int checkAccess(const std::string& path, int mode) const override;
    int setMode(const std::string& path, mode_t mode) override;
    int readLink(const std::string& path, std::string* target) const override;
    int makeLink(const std::string& target, const std::string& link) override;
    int realPath(const std::string& path, std::string* resolved) const override;
    int currentFolder(std::string* path) const override;
    int fileSystemType(const std::string& path, int64_t* type) const override;

protected:
    // renameat2 with RENAME_NOREPLACE. Some file systems (and old kernels)
    // answer EINVAL or ENOSYS; moveFile then falls back to link and unlink.
    // A separate step so that a test can take the fallback paths.
    virtual int renameNoReplace(const std::string& from, const std::string& to);
    // link(2); file systems without hard links answer EPERM or EOPNOTSUPP.
    virtual int hardLink(const std::string& from, const std::string& to);
    // A fresh name for replaceFile's temporary file beside `target`: "." and
    // the target's name, then ".tmp-" and six random letters and digits
    // (the name shortened to fit the name limit). Asked again when the name
    // is taken; a test answers a name it has put something in the way of.
    virtual std::string temporaryPath(const std::string& target);
};

}  // namespace lh
