// A small program with bus endpoints, run by the bus tests as the other
// process. It reports what it receives as lines on its standard output and
// ends when its standard input ends (or on a close request).
//
//   serve [--answer N] [--hang-on NAME] [--die-on NAME] CLASS...
//       binds each CLASS; answers a message with N + wParam and a copy-data
//       record with N + its byte count. --hang-on: a message or record of that
//       name or tag is never answered (the program waits for standard input to
//       end); --die-on: the program is killed on one.
//   lock NAME                      takes the single-instance lock
//   instance MUTEX CLASS MESSAGE LIMIT_MS [--no-window] [COMMAND_LINE]
//       a program start with the single-instance guard
//   send CLASS NAME W L LIMIT_MS   sends one message and prints the reply
//   foreign-listen CLASS           (root) an endpoint whose owner is user 65534
//   foreign-post CLASS             (root) sends as user 65534, reports how it ended
#include <errno.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ipc/BusClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/BusFrame.h"
#include "platform/ipc/MessageBus.h"
#include "platform/ipc/SingleInstance.h"
#include "platform/ipc/SingleInstanceLock.h"

using namespace lh;

namespace {

constexpr uid_t kNobody = 65534;

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Short byte strings in hex; long ones by their size, so that a report never
// fills the pipe while the test waits for an answer.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    if (bytes.size() > 256) return std::to_string(bytes.size()) + "-bytes";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out.empty() ? "-" : out;
}

const char* statusName(BusReply::Status status) {
    switch (status) {
        case BusReply::kAnswered:
            return "answered";
        case BusReply::kPosted:
            return "posted";
        case BusReply::kNoEndpoint:
            return "no-endpoint";
        case BusReply::kNoAnswer:
            return "no-answer";
        case BusReply::kRefused:
            return "refused";
        case BusReply::kFailed:
            return "failed";
    }
    return "?";
}

// Blocks until the test closes our standard input.
void waitForInputEnd() {
    char c;
    while (::read(0, &c, 1) > 0) {
    }
}

struct Options {
    uint32_t answer = 0;
    std::string hangOn;
    std::string dieOn;
};

class Reporter : public BusHandler {
public:
    Reporter(std::string className, const Options& options)
        : className_(std::move(className)), options_(options) {}

    uint32_t onBusMessage(const BusMessage& m) override {
        say("message " + className_ + " " + m.name + " " + std::to_string(m.wParam) + " " +
            std::to_string(m.lParam));
        react(m.name);
        return options_.answer + m.wParam;
    }
    uint32_t onBusCopyData(const BusCopyData& record) override {
        std::string text;
        if (readForwardedCommandLine(&record, text))
            say("forwarded " + std::to_string(record.bytes.size()) + " " + hex(text));
        else
            say("copydata " + className_ + " " + record.tag + " " + hex(record.bytes));
        react(record.tag);
        return options_.answer + static_cast<uint32_t>(record.bytes.size());
    }
    void onBusClose() override {
        say("close " + className_);
        closed = true;
    }
    bool closed = false;

private:
    void react(const std::string& name) {
        if (name == options_.dieOn) ::raise(SIGKILL);
        if (name == options_.hangOn) {
            waitForInputEnd();
            std::exit(0);
        }
    }

    std::string className_;
    Options options_;
};

// Serves the bus until standard input ends or a close request came.
int serve(MessageBus& bus, const std::vector<std::unique_ptr<Reporter>>& reporters) {
    for (;;) {
        for (const auto& r : reporters)
            if (r->closed) return 0;
        pollfd fds[2] = {{bus.fd(), POLLIN, 0}, {0, POLLIN, 0}};
        int timeout = -1;
        if (auto deadline = bus.nextDeadline()) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::max<long long>(left.count(), 0));
        }
        int rc = ::poll(fds, 2, timeout);
        if (rc < 0 && errno != EINTR) return 1;
        if (fds[1].revents) {
            char c;
            if (::read(0, &c, 1) <= 0) return 0;
        }
        bus.process();
    }
}

int runServe(int argc, char** argv) {
    Options options;
    std::vector<std::string> classes;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--answer" && i + 1 < argc)
            options.answer = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--hang-on" && i + 1 < argc)
            options.hangOn = argv[++i];
        else if (arg == "--die-on" && i + 1 < argc)
            options.dieOn = argv[++i];
        else
            classes.push_back(arg);
    }
    MessageBus bus;
    std::vector<std::unique_ptr<Reporter>> reporters;
    std::vector<std::unique_ptr<BusEndpoint>> endpoints;
    for (const std::string& name : classes) {
        reporters.push_back(std::make_unique<Reporter>(name, options));
        endpoints.push_back(std::make_unique<BusEndpoint>(bus, name, reporters.back().get()));
        if (!endpoints.back()->isBound()) {
            say("error " + endpoints.back()->error());
            return 2;
        }
    }
    say("ready");
    return serve(bus, reporters);
}

int runLock(const std::string& name) {
    MessageBus bus;
    SingleInstanceLock lock(bus, name);
    say(lock.isFirst() ? "first" : "second " + lock.error());
    waitForInputEnd();
    return 0;
}

int runInstance(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string mutex = argv[0], windowClass = argv[1], message = argv[2];
    std::chrono::milliseconds limit(std::strtoll(argv[3], nullptr, 10));
    bool window = true;
    std::string commandLine;
    for (int i = 4; i < argc; ++i) {
        if (std::string(argv[i]) == "--no-window")
            window = false;
        else
            commandLine = argv[i];
    }
    MessageBus bus;
    SingleInstance guard(bus, mutex, windowClass, message);
    if (!guard.isFirst()) {
        guard.forwardCommandLine(commandLine, limit);
        say(std::string("second ") + statusName(guard.lastReply().status));
        return 0;
    }
    say("first");
    std::vector<std::unique_ptr<Reporter>> reporters;
    reporters.push_back(std::make_unique<Reporter>(windowClass, Options{1, {}, {}}));
    std::unique_ptr<BusEndpoint> endpoint;
    if (window) {
        endpoint = std::make_unique<BusEndpoint>(bus, windowClass, reporters.back().get());
        if (!endpoint->isBound()) {
            say("error " + endpoint->error());
            return 2;
        }
    }
    say("ready");
    return serve(bus, reporters);
}

int runSend(int argc, char** argv) {
    if (argc < 5) return 2;
    MessageBus bus;
    BusClient client(bus);
    BusMessage message{argv[1], static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                       static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10))};
    BusReply reply = client.send(argv[0], message,
                                 std::chrono::milliseconds(std::strtoll(argv[4], nullptr, 10)));
    say(std::string("reply ") + statusName(reply.status) + " " + std::to_string(reply.value));
    return 0;
}

bool dropToNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

int runForeignListen(const std::string& className) {
    MessageBus bus;
    std::string path;
    if (!bus.pathFor(className, true, path, nullptr)) return 2;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // A peer's credentials are the ones it had when it began to listen.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || !dropToNobody() ||
        ::listen(fd, 8) != 0) {
        say(std::string("error ") + std::strerror(errno));
        return 2;
    }
    say("ready");
    pollfd fds[2] = {{fd, POLLIN, 0}, {0, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return 1;
        // Connections that came before the end of the input are answered first.
        if (fds[0].revents) {
            int client = ::accept(fd, nullptr, nullptr);
            char buffer[256];
            ssize_t n = client >= 0 ? ::recv(client, buffer, sizeof buffer, 0) : -1;
            say("accepted " + std::to_string(n));
            if (client >= 0) ::close(client);
            continue;
        }
        if (fds[1].revents) return 0;
    }
}

int runForeignPost(const std::string& className) {
    MessageBus bus;
    std::string path;
    if (!bus.pathFor(className, true, path, nullptr) || !dropToNobody()) {
        say("error cannot become another user");
        return 2;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        say(std::string("error ") + std::strerror(errno));
        return 2;
    }
    std::string frame = BusFrame::encodeMessage(BusFrame::kSend, BusMessage{"Foreign", 1, 2});
    ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    say("sent");
    char buffer[64];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // A socket closed with our bytes still unread in it is reset, not just closed.
    say(n < 0 && errno == ECONNRESET ? std::string("reset") : "closed " + std::to_string(n));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) return 2;
    std::string mode = argv[1];
    if (mode == "serve") return runServe(argc - 2, argv + 2);
    if (mode == "lock" && argc >= 3) return runLock(argv[2]);
    if (mode == "instance") return runInstance(argc - 2, argv + 2);
    if (mode == "send") return runSend(argc - 2, argv + 2);
    if (mode == "foreign-listen" && argc >= 3) return runForeignListen(argv[2]);
    if (mode == "foreign-post" && argc >= 3) return runForeignPost(argv[2]);
    return 2;
}
