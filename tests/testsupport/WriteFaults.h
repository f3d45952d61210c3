#pragma once

// Faults that make a write fail part way, for tests showing that a failed
// write leaves the old file whole. Each binds root as well (the tests run as
// root): a file-size limit, a read-only folder with this thread's power to
// ignore file permissions dropped, and a folder where the temporary file
// would go.

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/PosixFileSystem.h"

namespace lh::test {

// While it lives, no file of this process grows past `bytes`: a write beyond
// fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        if (active_) ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return active_; }

private:
    rlimit old_{};
    sighandler_t oldHandler_ = SIG_DFL;
    bool active_ = false;
};

// While it lives, this thread lacks the capabilities that let root override
// file permissions (for any other user it changes nothing), so that a test
// run as root meets the permissions a user would. active() tells whether
// they were dropped.
class NoPermissionOverride {
public:
    NoPermissionOverride() {
        if (::geteuid() != 0) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, saved_.data) != 0) return;
        Caps lowered = saved_;
        lowered.data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = capset(lowered);
    }
    ~NoPermissionOverride() {
        if (active_) capset(saved_);
    }
    NoPermissionOverride(const NoPermissionOverride&) = delete;
    NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

    bool active() const { return active_; }

private:
    struct Caps {
        __user_cap_data_struct data[2];
    };
    static bool capset(Caps& caps) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, caps.data) == 0;
    }

    Caps saved_{};
    bool active_ = false;
};

// While it lives, `folder` is read-only (0555) and, for root, this thread
// lacks the capabilities that override file permissions, so nothing can be
// created in the folder. binds() tells whether that took.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
        struct stat st {};
        if (::stat(folder_.c_str(), &st) != 0) return;
        mode_ = st.st_mode & 07777;
        if (::chmod(folder_.c_str(), 0555) != 0) return;
        changed_ = true;
        if (::geteuid() == 0) noOverride_ = std::make_unique<NoPermissionOverride>();
        // The proof is a file that cannot be made.
        const std::string probe = folder_ + "/.probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
        } else {
            binds_ = true;
        }
    }
    ~ReadOnlyFolder() {
        noOverride_.reset();
        if (changed_) ::chmod(folder_.c_str(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool binds() const { return binds_; }

private:
    std::string folder_;
    mode_t mode_ = 0;
    bool changed_ = false;
    bool binds_ = false;
    std::unique_ptr<NoPermissionOverride> noOverride_;
};

// The real file system, except that every temporary file of replaceFile is
// asked for at one name in the target's folder, where the caller has put a
// folder: the write then fails before anything is written. The name starts
// with "." like every temporary name, so no scan counts it.
class TemporaryNameTaken : public PosixFileSystem {
public:
    static constexpr const char* kName = ".in-the-way";

    // Makes the folder in the way beside `target`; false when it cannot.
    static bool block(const std::string& target) {
        return ::mkdir(blockedPath(target).c_str(), 0700) == 0;
    }
    static std::string blockedPath(const std::string& target) {
        const size_t slash = target.rfind('/');
        return (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + kName;
    }
    int asked = 0;

protected:
    std::string temporaryPath(const std::string& target) override {
        ++asked;
        return blockedPath(target);
    }
};

}  // namespace lh::test
