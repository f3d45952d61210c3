#include "platform/Logger.h"

#include <mutex>
#include <string>

namespace lh {
namespace {

std::mutex& lock() {
    static std::mutex* mutex = new std::mutex;  // lines may come while statics are destroyed
    return *mutex;
}

Logger* installed = nullptr;

std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return line;
}

}  // namespace

void Logger::log(std::string_view source, std::string_view text) {
    // A logger whose own work logs (a file operation failing) would wait for
    // itself; such a line is dropped.
    thread_local bool writing = false;
    if (writing) return;
    std::lock_guard<std::mutex> guard(lock());
    if (!installed) return;
    writing = true;
    try {
        installed->write(oneLine(source), oneLine(text));
    } catch (...) {
        // A log that cannot take a line must not add a failure of its own.
    }
    writing = false;
}

Logger* Logger::install(Logger* logger) {
    std::lock_guard<std::mutex> guard(lock());
    Logger* previous = installed;
    installed = logger;
    return previous;
}

}  // namespace lh
