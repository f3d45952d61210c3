/*
 * Starts helper programs with posix_spawnp and talks to them through pipes. An object holds one
 * running child: the constructor connects its input and output, the read and write methods use the
 * parent's ends, and wait or kill reaps it and clears pid_. The static run instead starts a
 * program, collects its output if asked and waits for its end in one call.
 */
#include "testsupport/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

// posix_spawnp with the file actions prepared by `prepare`; -1 when the
// program could not be started.
template <class Prepare>
pid_t spawn(const std::vector<std::string>& argv, Prepare prepare) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    prepare(actions);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Must come after descriptor 1 is set up: the actions run in the order added, and kToOutput copies
// whatever 1 is by then.
void routeErrors(posix_spawn_file_actions_t& actions, ChildProcess::Errors errors) {
    if (errors == ChildProcess::Errors::kDiscard)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else if (errors == ChildProcess::Errors::kToOutput)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
}

// Reaps the child and answers its exit code, or -1 when a signal ended it or the wait failed.
int statusOf(pid_t pid, int* signal) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFSIGNALED(status) && signal) *signal = WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Errors errors, int stopSignal)
    : stopSignal_(stopSignal) {
    int in[2], out[2];
    // The child keeps just the copies dup2 makes. If it inherited the write end of its own input,
    // it would not see the end after closeInput.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    pid_ = spawn(argv, [&](posix_spawn_file_actions_t& actions) {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        routeErrors(actions, errors);
    });
    ::close(in[0]);
    ::close(out[1]);
    toChild_ = in[1];
    fromChild_ = ::fdopen(out[0], "r");
}

ChildProcess::~ChildProcess() {
    closeInput();
    if (pid_ > 0) kill(stopSignal_);
    // Closed after the child is reaped, so its last writes do not meet a closed pipe.
    if (fromChild_) std::fclose(fromChild_);
}

std::string ChildProcess::readLine() {
    std::string line;
    for (int c; fromChild_ && (c = std::fgetc(fromChild_)) != EOF && c != '\n';)
        line += static_cast<char>(c);
    return line;
}

std::string ChildProcess::readLineStartingWith(const std::string& prefix) {
    for (;;) {
        std::string line = readLine();
        if (line.rfind(prefix, 0) == 0) return line;
        // A blank line also reads as empty, so only end of file as well stops the search.
        if (line.empty() && (!fromChild_ || std::feof(fromChild_))) return {};
    }
}

std::string ChildProcess::readBytes(size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(fromChild_ ? std::fread(bytes.data(), 1, count, fromChild_) : 0);
    return bytes;
}

void ChildProcess::write(const std::string& bytes) {
    // A pipe may take part of the bytes, so each round goes on from done.
    for (size_t done = 0; toChild_ >= 0 && done < bytes.size();) {
        const ssize_t n = ::write(toChild_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

void ChildProcess::closeInput() {
    if (toChild_ >= 0) ::close(toChild_);
    toChild_ = -1;
}

int ChildProcess::wait(int* signal) {
    if (pid_ <= 0) return -1;
    const int status = statusOf(pid_, signal);
    // Once reaped, the number may go to another process; clearing it keeps a later kill from
    // hitting that one.
    pid_ = -1;
    return status;
}

void ChildProcess::kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    wait();
}

int ChildProcess::run(const std::vector<std::string>& argv, std::string* output, Errors errors) {
    int pipeFds[2] = {-1, -1};
    if (output && ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = spawn(argv, [&](posix_spawn_file_actions_t& actions) {
        if (output)
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        else
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        routeErrors(actions, errors);
    });
    // The parent's write end has to be closed or the read would not reach the end. Reading comes
    // before waiting, since a child blocked on a full pipe would not exit.
    if (output) {
        ::close(pipeFds[1]);
        char buffer[4096];
        for (ssize_t n; pid > 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            output->append(buffer, static_cast<size_t>(n));
        }
        ::close(pipeFds[0]);
    }
    return pid > 0 ? statusOf(pid, nullptr) : -1;
}

std::string ChildProcess::python() {
    return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}
