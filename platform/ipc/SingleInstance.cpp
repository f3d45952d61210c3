/*
 * Claims the per-user lock when the guard is built, and lets a later start send its command line
 * to the running program's window as a record whose tag both sides know. The tag goes into one
 * process-wide string behind a mutex, which the receiving side reads to recognise such records.
 */
#include "platform/ipc/SingleInstance.h"

#include <mutex>

#include "platform/ipc/MessageBus.h"

namespace lh {

namespace {

std::mutex registeredLock;
std::string& registered() {
    static std::string* name = new std::string;  // read by windows until the process ends
    return *name;
}

}  // namespace

SingleInstance::SingleInstance(const MessageBus& bus, const std::string& mutexName,
                               const std::string& windowClass, const std::string& messageName)
    : bus_(bus), lock_(bus, mutexName), windowClass_(windowClass), messageName_(messageName) {
    std::lock_guard<std::mutex> guard(registeredLock);
    // The guard built last sets the tag for the whole process.
    registered() = messageName;
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::forwardCommandLine(const std::string& commandLine,
                                        std::chrono::milliseconds limit) {
    BusClient client(bus_);
    BusCopyData record{messageName_, commandLine};
    record.bytes.push_back('\0');
    reply_ = client.copyData(windowClass_, record, limit);
    return false;
}

std::string SingleInstance::registeredMessage() {
    std::lock_guard<std::mutex> guard(registeredLock);
    return registered();
}

bool readForwardedCommandLine(const BusCopyData* record, std::string& text) {
    if (!record) return false;
    std::string tag = SingleInstance::registeredMessage();
    // The empty check is needed because, before a guard is built, an untagged record would
    // otherwise match the empty tag.
    if (tag.empty() || record->tag != tag) return false;
    text.assign(record->bytes.data(), record->bytes.find('\0') == std::string::npos
                                          ? record->bytes.size()
                                          : record->bytes.find('\0'));
    return true;
}

}  // namespace lh
