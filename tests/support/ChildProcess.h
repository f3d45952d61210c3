#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

// A helper program started for a test, with its standard input and output
// connected to the test. It is ended when the object goes.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = ::fdopen(in[1], "w");
        fromChild_ = ::fdopen(out[0], "r");
    }
    ~ChildProcess() {
        if (toChild_) std::fclose(toChild_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (fromChild_) std::fclose(fromChild_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0 && toChild_ && fromChild_; }

    // The next line of output without its line feed; empty at the end.
    std::string readLine() {
        std::string line;
        for (int c; (c = std::fgetc(fromChild_)) != EOF && c != '\n';) line += static_cast<char>(c);
        return line;
    }
    // Lines until one starts with `prefix`, which is answered; empty at the end.
    std::string readLineStartingWith(const std::string& prefix) {
        for (;;) {
            std::string line = readLine();
            if (line.rfind(prefix, 0) == 0) return line;
            if (line.empty() && std::feof(fromChild_)) return {};
        }
    }
    std::string readBytes(size_t count) {
        std::string bytes(count, '\0');
        bytes.resize(std::fread(bytes.data(), 1, count, fromChild_));
        return bytes;
    }
    void write(const std::string& bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), toChild_);
        std::fflush(toChild_);
    }

    // The interpreter that has the libraries the helpers need.
    static std::string python() {
        return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    }

private:
    pid_t pid_ = -1;
    FILE* toChild_ = nullptr;
    FILE* fromChild_ = nullptr;
};
