#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

// The one way tests start outside programs: without a shell, by path or by
// name on PATH. A ChildProcess talks to a program that keeps running (a
// stand-in server, a second endpoint) through pipes; run() starts a tool and
// waits for its end.
class ChildProcess {
public:
    // Where a program's standard error goes.
    enum class Errors {
        kInherit,   // to the test's own
        kDiscard,   // to /dev/null
        kToOutput,  // wherever its standard output goes
    };

    // Starts `argv` with its standard input and output on pipes to the test.
    // When the object goes, the input is closed and a program still running
    // gets `stopSignal` and is waited for.
    explicit ChildProcess(const std::vector<std::string>& argv, Errors errors = Errors::kInherit,
                          int stopSignal = SIGTERM);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0 && toChild_ >= 0 && fromChild_; }
    pid_t pid() const { return pid_; }

    // The next line of output without its line feed; empty at the end.
    std::string readLine();
    // Lines until one starts with `prefix`, which is answered; empty at the end.
    std::string readLineStartingWith(const std::string& prefix);
    // Up to `count` bytes of output; fewer only at the end.
    std::string readBytes(size_t count);
    void write(const std::string& bytes);
    // Ends the program's standard input: a program that serves or waits on it
    // then ends.
    void closeInput();
    // Waits for the program to end: its exit status, or -1 when a signal
    // ended it (the signal in `signal` when given).
    int wait(int* signal = nullptr);
    // Sends `signal` and waits for the program to end.
    void kill(int signal = SIGKILL);

    // Runs `argv` to its end and answers its exit status; -1 when it could not
    // be started or a signal ended it. Its standard output goes to `output`
    // when given, else to /dev/null; its standard input is the test's.
    static int run(const std::vector<std::string>& argv, std::string* output = nullptr,
                   Errors errors = Errors::kDiscard);

    // The interpreter that has the libraries the helper scripts need.
    static std::string python();

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    FILE* fromChild_ = nullptr;
    int stopSignal_;
};
