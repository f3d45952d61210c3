#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Logger.h"

namespace lh {

// The suite's log: the text file kFileName in the user's data folder, shared
// by every program of the suite. A line reads
//   2024-05-01 14:03:12 Lumenhaven[4711] library: <text>
// with the local date and time, the program's name and process id, the
// source and the text.
//
// When a line would take the file past `limit` bytes, the file is renamed to
// kFileName + ".1" (replacing the one before) and a new one begun, so the log
// never holds much more than twice the limit. The file is the user's own
// (0600); a missing data folder is made (0700) at the first line.
//
// Each line is appended with one write under an flock of the file, so lines of
// several programs never mix and a rotation is done once. The file is opened
// for each line: failures are rare, and a logger holding no descriptor never
// keeps a removed file alive. A line that cannot be written is dropped.
class FileLogger : public Logger {
public:
    static constexpr const char* kFileName = "lumenhaven.log";
    static constexpr int64_t kLimit = 256 * 1024;

    FileLogger(std::string folder, std::string program, const Clock& clock = Clock::system(),
               int64_t limit = kLimit);

    void write(std::string_view source, std::string_view text) override;

    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
    std::string program_;
    const Clock& clock_;
    int64_t limit_;
};

}  // namespace lh
