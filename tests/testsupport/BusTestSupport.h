#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ipc/BusEndpoint.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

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
class EndpointProcess : public ChildProcess {
public:
    explicit EndpointProcess(const std::vector<std::string>& arguments)
        : ChildProcess(withProgram(arguments), Errors::kInherit, SIGKILL) {}

    // Kills it with SIGKILL and reaps it.
    void kill9() { kill(SIGKILL); }

private:
    static std::vector<std::string> withProgram(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {LH_BUS_ENDPOINT};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }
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
