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
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "testsupport/Files.h"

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

// Waits, without sleeping, until `done` holds or `limit` passed: each event
// of `events` in `folder` is a reason to ask again.
inline bool waitInFolder(const std::string& folder, uint32_t events,
                         const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ::inotify_add_watch(watch, folder.c_str(), events);
    bool found = false;
    for (;;) {
        if (done()) {
            found = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) break;
        pollfd fd{watch, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left)) > 0) {
            char buffer[4096];
            while (::read(watch, buffer, sizeof buffer) > 0) {
            }
        }
    }
    ::close(watch);
    return found;
}

// Waits until an endpoint `name` answers on the bus or `limit` passed.
inline bool waitForEndpoint(const std::string& name, std::chrono::milliseconds limit) {
    MessageBus bus;
    std::string error;
    bus.prepareFolder(&error);
    BusClient client(bus);
    // The socket appears at its bind, before it listens: the bind lock's
    // release after the listen is the event that ends the wait.
    return waitInFolder(
        bus.folder(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE,
        [&] { return client.find(name, std::chrono::milliseconds(500)); }, limit);
}

// Waits until the file at `path` holds `text` or `limit` passed.
inline bool waitForText(const std::string& path, const std::string& text,
                        std::chrono::milliseconds limit) {
    return waitInFolder(
        std::filesystem::path(path).parent_path(),
        IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO,
        [&] { return readFile(path).find(text) != std::string::npos; }, limit);
}

}  // namespace lh::test
