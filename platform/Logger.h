#pragma once

#include <string_view>

namespace lh {

// Where a program notes the failures it deals with itself and goes on from: a
// damaged file set aside, a thumbnail that would not decode, a message refused
// on the bus, a transfer tried again. The log is for whoever looks into a
// problem later; the user is told what they lose in the program's own words,
// apart from it.
//
// One logger per process. Until a program installs one at its start
// (FileLogger) or a test installs a recorder, lines go nowhere, so any code
// logs without asking whether anybody listens.
//
// A line says what failed, on which file or step, and what was done about it.
// It never holds a password, key, card number, logon name, postal or e-mail
// address, or the body of a document or reply.
//
// Threads: log() may be called from any thread; lines reach the logger whole,
// one at a time.
class Logger {
public:
    virtual ~Logger() = default;

    // Takes one line: `source` names the part that noted it ("library",
    // "bus"), `text` what happened. Neither holds a line break or other
    // control character (log() turns them into blanks).
    virtual void write(std::string_view source, std::string_view text) = 0;

    // Hands a line to the process's logger; nothing when none is installed.
    // Never throws.
    static void log(std::string_view source, std::string_view text);

    // Makes `logger` the process's logger (null: none) and answers the one
    // before. The logger must live while it is installed; once install()
    // returns, no line is being written to the one it replaced.
    static Logger* install(Logger* logger);

    // Installs a logger for the scope's life and puts back the one before.
    class Scope {
    public:
        explicit Scope(Logger& logger) : previous_(install(&logger)) {}
        ~Scope() { install(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Logger* previous_;
    };
};

}  // namespace lh
