#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"

extern char** environ;

namespace lh::test {

// A program started for a test with a few environment variables of its own.
// It is killed when the object goes, unless it ended before.
class Program {
public:
    Program(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!env.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
        }
        for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
        std::vector<char*> args, envp;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), envp.data()) != 0)
            pid_ = -1;
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }

    // The exit code, waiting up to `limit`; -1 when the program did not end
    // by then (or was killed).
    int waitForExit(std::chrono::milliseconds limit) {
        if (pid_ <= 0) return -1;
        const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (handle >= 0) {
            pollfd fd{handle, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(limit.count()));
            ::close(handle);
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

// Waits, without sleeping, until an endpoint `name` answers on the bus or
// `limit` passed: each new socket in the bus folder is a reason to look again.
inline bool waitForEndpoint(const std::string& name, std::chrono::milliseconds limit) {
    MessageBus bus;
    std::string error;
    bus.prepareFolder(&error);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(watch, bus.folder().c_str(), IN_CREATE | IN_MOVED_TO);
    BusClient client(bus);
    bool found = false;
    for (;;) {
        if (client.find(name, std::chrono::milliseconds(500))) {
            found = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd fd{watch, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
    }
    ::close(watch);
    return found;
}

inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Waits, without sleeping, until the file at `path` holds `text` or
// `limit` passed: every change in its folder is a reason to look again.
inline bool waitForText(const std::string& path, const std::string& text,
                        std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::string folder = std::filesystem::path(path).parent_path();
    int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(watch, folder.c_str(),
                        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    bool found = false;
    for (;;) {
        if (readWholeFile(path).find(text) != std::string::npos) {
            found = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd fd{watch, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) > 0) {
            char events[4096];
            while (::read(watch, events, sizeof events) > 0) {
            }
        }
    }
    ::close(watch);
    return found;
}

}  // namespace lh::test
