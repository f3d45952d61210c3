#pragma once

// A read-only or a full file system for one test, without touching the
// machine's own: a child process (the child of a death test) enters a mount
// namespace of its own, through a user namespace when it is not root, and
// mounts there. The parent judges the child by its exit code.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lh::test {

inline std::string failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

inline bool writeSmallFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// Moves this process into a private mount namespace. Empty on success, else
// why it could not.
inline std::string enterPrivateMounts() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (errno != EPERM) return failure("unshare");
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return failure("unshare with a user namespace");
        writeSmallFile("/proc/self/setgroups", "deny");
        if (!writeSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return failure("mapping the user into the namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failure("making the mounts private");
    return {};
}

// Makes `folder` read-only for this process (after enterPrivateMounts).
inline std::string remountReadOnly(const std::string& folder) {
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
        return failure("bind mount");
    // Flags the outer mount locks must be kept when remounting inside a user
    // namespace.
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return failure("statvfs");
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    if (info.f_flag & ST_NOSUID) flags |= MS_NOSUID;
    if (info.f_flag & ST_NODEV) flags |= MS_NODEV;
    if (info.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
    if (info.f_flag & ST_NOATIME) flags |= MS_NOATIME;
    if (info.f_flag & ST_NODIRATIME) flags |= MS_NODIRATIME;
    if (info.f_flag & ST_RELATIME) flags |= MS_RELATIME;
    if (::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0)
        return failure("read-only remount");
    return {};
}

// Mounts an empty file system of `bytes` bytes on `folder` (after
// enterPrivateMounts).
inline std::string mountSmallDisk(const std::string& folder, size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("lh-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return failure("tmpfs mount");
    return {};
}

// Checks in a death test's child: each failure is told on stderr, and
// finish() ends the child with 0 only when every check held.
class ChildChecks {
public:
    void check(bool ok, const std::string& what) {
        if (ok) return;
        std::fprintf(stderr, "failed: %s\n", what.c_str());
        ++failures_;
    }
    // Ends the child at once (code 2) when a mount could not be made.
    void require(const std::string& why) {
        if (why.empty()) return;
        std::fprintf(stderr, "%s\n", why.c_str());
        std::_Exit(2);
    }
    [[noreturn]] void finish() { std::_Exit(failures_ == 0 ? 0 : 1); }

private:
    int failures_ = 0;
};

// Empty when a child process can make read-only and small file systems
// here, else why not: the reason a test gives when it skips.
inline std::string privateMountsUnavailable() {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return failure("pipe");
    const pid_t pid = ::fork();
    if (pid < 0) return failure("fork");
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::string why = enterPrivateMounts();
        char folder[] = "/tmp/lh-mounts-XXXXXX";
        if (why.empty() && !::mkdtemp(folder)) why = failure("mkdtemp");
        if (why.empty()) why = mountSmallDisk(folder, 1 << 20);
        if (why.empty()) why = remountReadOnly(folder);
        if (!why.empty()) {
            const ssize_t written = ::write(pipeFds[1], why.data(), why.size());
            (void)written;
        }
        ::umount2(folder, MNT_DETACH);
        ::umount2(folder, MNT_DETACH);
        ::rmdir(folder);
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    std::string why;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) why.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (why.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        why = "the probing child failed";
    return why;
}

}  // namespace lh::test
