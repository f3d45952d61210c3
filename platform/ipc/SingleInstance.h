#pragma once

#include <chrono>
#include <string>

#include "platform/ipc/BusClient.h"
#include "platform/ipc/BusMessage.h"
#include "platform/ipc/SingleInstanceLock.h"

namespace lh {

class MessageBus;

// Keeps a program to one running instance per user. The first start holds the
// lock named `mutexName`; a later start finds the first one's window by its
// class on the bus and hands its command line over as a copy-data record
// tagged with `messageName`, then ends.
//
// The tag is also kept process-wide (registeredMessage), so the window that
// receives records can tell a forwarded command line from other records.
class SingleInstance {
public:
    // How long the main program's second start waits for the first to take
    // its command line: the first may be busy importing for a while.
    static constexpr std::chrono::seconds kMainProgramLimit{60};

    SingleInstance(const MessageBus& bus, const std::string& mutexName,
                   const std::string& windowClass, const std::string& messageName);
    virtual ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool isFirst() const { return lock_.isFirst(); }
    // Hands `commandLine` and its terminating zero (an empty line is one byte)
    // to the endpoint of the window class and waits up to `limit` for it to be
    // taken. Without an endpoint nothing is sent. Always answers false.
    bool forwardCommandLine(const std::string& commandLine, std::chrono::milliseconds limit);
    // What the last forwardCommandLine came to.
    const BusReply& lastReply() const { return reply_; }
    const SingleInstanceLock& lock() const { return lock_; }

    // The tag of forwarded command lines in this process; empty before any guard was made.
    static std::string registeredMessage();

private:
    const MessageBus& bus_;
    SingleInstanceLock lock_;
    std::string windowClass_;
    std::string messageName_;
    BusReply reply_;
};

// Takes the command line out of a record another start forwarded. False for a
// null record or one with another tag than registeredMessage(); otherwise the
// text is the record's bytes up to the first zero byte, or all of them when
// there is none, and never a byte beyond them.
bool readForwardedCommandLine(const BusCopyData* record, std::string& text);

}  // namespace lh
