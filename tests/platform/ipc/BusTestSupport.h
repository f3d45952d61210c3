#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ipc/BusEndpoint.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

extern char** environ;

namespace lh::bustest {

// A short private runtime folder for one test: the bus folder lives in it, so
// socket paths stay well inside the address limit.
class RuntimeFolder {
public:
    RuntimeFolder() : env_("XDG_RUNTIME_DIR", dir_.path()) {}
    const std::string& path() const { return dir_.path(); }
    std::string busFolder() const { return dir_.path() + "/lumenhaven"; }

private:
    TempDir dir_;
    ScopedEnv env_;
};

// The test endpoint program, started with its input and output on pipes. It
// is killed when the object goes, if it has not ended by then.
class EndpointProcess {
public:
    explicit EndpointProcess(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {LH_BUS_ENDPOINT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = ::fdopen(out[0], "r");
    }
    ~EndpointProcess() {
        closeInput();
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_) std::fclose(output_);
    }
    EndpointProcess(const EndpointProcess&) = delete;
    EndpointProcess& operator=(const EndpointProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The next line it printed, without the line feed; empty once it ended.
    std::string readLine() {
        std::string line;
        for (int c; output_ && (c = std::fgetc(output_)) != EOF && c != '\n';)
            line += static_cast<char>(c);
        return line;
    }
    // Ends its standard input: a serving or waiting program then ends.
    void closeInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    // Kills it with SIGKILL and reaps it.
    void kill9() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Waits for it to end; its exit status, or -1 when killed by a signal (the signal in `signal`).
    int wait(int* signal = nullptr) {
        if (pid_ <= 0) return -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        if (WIFSIGNALED(status) && signal) *signal = WTERMSIG(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

// What a handler in the test process heard, in order.
class RecordingHandler : public BusHandler {
public:
    uint32_t onBusMessage(const BusMessage& m) override {
        heard.push_back("message " + m.name + " " + std::to_string(m.wParam) + " " +
                        std::to_string(m.lParam));
        return answer;
    }
    uint32_t onBusCopyData(const BusCopyData& record) override {
        heard.push_back("copydata " + record.tag + " " + std::to_string(record.bytes.size()));
        records.push_back(record);
        return answer;
    }
    void onBusClose() override { heard.push_back("close"); }

    uint32_t answer = 0;
    std::vector<std::string> heard;
    std::vector<BusCopyData> records;
};

// A plain client socket connected to `path`, for writing bytes no BusClient
// would write; -1 when the connect fails.
inline int rawConnect(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline void rawWrite(int fd, const std::string& bytes) {
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
}

// Whether the other side has closed `fd`: a read without waiting sees the end.
inline bool peerClosed(int fd) {
    char c;
    ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

// A socket file nobody listens on any more: what a crashed owner leaves.
inline void makeStaleSocket(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ASSERT_EQ(::listen(fd, 1), 0);
    ::close(fd);
}

}  // namespace lh::bustest
