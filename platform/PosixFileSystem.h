#pragma once

#include "platform/FileSystem.h"

namespace lh {

// The file system of the operating system, through POSIX calls.
class PosixFileSystem : public FileSystem {
public:
    int stat(const std::string& path, FileInfo* info, bool followLink = true) const override;
    int copyFile(const std::string& from, const std::string& to, bool replace) override;
    int moveFile(const std::string& from, const std::string& to) override;
    int removeFile(const std::string& path) override;
    int removeFolder(const std::string& path) override;
    int makeFolder(const std::string& path, mode_t mode = 0777) override;
    int writeNewFile(const std::string& path, std::string_view bytes, mode_t mode = 0600) override;

protected:
    // renameat2 with RENAME_NOREPLACE. Some file systems (and old kernels)
    // answer EINVAL or ENOSYS; moveFile then falls back to link and unlink.
    // A separate step so that a test can take the fallback paths.
    virtual int renameNoReplace(const std::string& from, const std::string& to);
    // link(2); file systems without hard links answer EPERM or EOPNOTSUPP.
    virtual int hardLink(const std::string& from, const std::string& to);
};

}  // namespace lh
