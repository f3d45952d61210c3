/*
 * Appends log lines to a file that several processes may share. Each write builds the line first,
 * then opens and locks the file, rotates it if the line would not fit, appends and closes. Closing
 * the descriptor releases the lock, so no lock outlives a call.
 */
#include "platform/FileLogger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/LocalTime.h"
#include "platform/PathHelpers.h"

namespace lh {
namespace {

std::string timeText(Clock::WallTime when) {
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(when.time_since_epoch()).count();
    const CalendarTime t = LocalTime::toLocal(seconds);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return buffer;
}

// Answers a descriptor whose exclusive lock the caller holds until closing it, or -1. O_NOFOLLOW
// refuses a symbolic link as the log's name.
int openLocked(const std::string& path) {
    // Another program may rotate between the open and the lock: the lock
    // counts only while the name still leads to the file that was locked.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return -1;
        int rc;
        // A signal can interrupt the wait for the lock, so it is taken up again.
        while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat held, named;
        if (rc == 0 && ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev && S_ISREG(held.st_mode))
            return fd;
        ::close(fd);
    }
    return -1;
}

// A write may take only part of the bytes; the loop goes on from where it stopped.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

// path_ is built from folder_, so folder_ must stay declared before it. The clock is kept by
// reference and must outlive the logger.
FileLogger::FileLogger(std::string folder, std::string program, const Clock& clock, int64_t limit)
    : folder_(std::move(folder)),
      path_(joinPath(folder_, kFileName)),
      program_(std::move(program)),
      clock_(clock),
      limit_(limit) {}

void FileLogger::write(std::string_view source, std::string_view text) {
    std::string line = timeText(clock_.now()) + " " + program_ + "[" +
                       std::to_string(::getpid()) + "] " + std::string(source) + ": " +
                       std::string(text) + "\n";
    int fd = openLocked(path_);
    // With O_CREAT a missing file is no error, so ENOENT points to the folder; it is made and the
    // open tried once more.
    if (fd < 0 && errno == ENOENT) {
        createPrivateFolder(folder_);
        fd = openLocked(path_);
    }
    if (fd < 0) return;
    struct stat st;
    // With a limit of 262144, a file of 262100 bytes takes a 44-byte line but rotates for 45. An
    // empty file never rotates, so a line longer than the limit is still written.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size + int64_t(line.size()) > limit_) {
        const std::string older = path_ + ".1";
        // Renamed under the lock: a program waiting for it finds the name
        // leads elsewhere and opens the new file.
        if (::rename(path_.c_str(), older.c_str()) == 0) {
            ::close(fd);
            fd = openLocked(path_);
            if (fd < 0) return;
        }
    }
    // If the rename failed, fd is still the old locked file and the line goes there, past the
    // limit.
    writeAll(fd, line);
    ::close(fd);
}

}  // namespace lh
