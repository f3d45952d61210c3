/*
 * Wraps one POSIX descriptor and at most one shared mapping of it. openWith() provides the
 * descriptor every later step needs; map() then adds the view, and from there until unmap() the
 * streaming calls read(), write() and truncate() are refused. Growth goes through reserve()
 * whether the file is mapped or not, before the new range is used. System calls that fail leave
 * their reason in errno.
 */
#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace lh {

MappedFile::MappedFile(std::string path) : path_(std::move(path)) {}

MappedFile::~MappedFile() {
    close();
}

bool MappedFile::openWith(int flags) {
    if (isOpen()) return false;
    int fd = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    fd_ = fd;
    // The access mode is a field, not a set of bits: O_RDONLY is 0 on Linux and cannot be tested
    // with a plain mask.
    readOnly_ = (flags & O_ACCMODE) == O_RDONLY;
    return true;
}

bool MappedFile::open(bool readOnly) {
    return openWith(readOnly ? O_RDONLY : O_RDWR);
}

bool MappedFile::create(bool readOnly) {
    // O_EXCL makes the check for an existing path and the creation one step, so no other process
    // can slip a file in between.
    return openWith((readOnly ? O_RDONLY : O_RDWR) | O_CREAT | O_EXCL);
}

void MappedFile::close() {
    if (!isOpen()) return;
    unmap();
    ::close(fd_);
    fd_ = -1;
}

bool MappedFile::map() {
    if (!isOpen() || isMapped()) return false;
    int64_t length = size();
    // Catches both a failed size query (-1) and an empty file, since mmap refuses a length of
    // zero.
    if (length <= 0) return false;
    if (!readOnly_) {
        // The range ends at the present length, so the size and the bytes already stored stay as
        // they are; only holes gain blocks.
        const int error = ::posix_fallocate(fd_, 0, static_cast<off_t>(length));
        if (error != 0) {
            // posix_fallocate returns its error instead of setting errno, where callers look for
            // it.
            errno = error;
            return false;
        }
    }
    int protection = readOnly_ ? PROT_READ : PROT_READ | PROT_WRITE;
    void* view = ::mmap(nullptr, static_cast<size_t>(length), protection, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED) return false;
    view_ = view;
    viewSize_ = static_cast<size_t>(length);
    return true;
}

void MappedFile::prefault() {
    if (isMapped()) ::madvise(view_, viewSize_, MADV_POPULATE_READ);
}

void MappedFile::unmap() {
    if (!isMapped()) return;
    ::munmap(view_, viewSize_);
    view_ = nullptr;
    viewSize_ = 0;
}

bool MappedFile::read(void* buffer, size_t count) {
    if (!isOpen() || isMapped()) return false;
    char* out = static_cast<char*>(buffer);
    while (count > 0) {
        // One call may deliver less than asked, so the loop goes on until all has arrived. Meeting
        // the file's end early counts as failure, with the buffer partly filled and the file
        // position moved.
        ssize_t n = ::read(fd_, out, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

int64_t MappedFile::readAt(int64_t offset, void* buffer, size_t count) const {
    if (!isOpen() || offset < 0) return -1;
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset) +
                                                                    static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // The end of the file gives a short count, not an error: 20 bytes asked at offset 90 of a
        // 100-byte file answer 10.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool MappedFile::write(const void* buffer, size_t count) {
    if (!isOpen() || isMapped() || readOnly_) return false;
    const char* in = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = ::write(fd_, in, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        in += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool MappedFile::seek(int64_t offset) {
    if (!isOpen() || offset < 0) return false;
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == offset;
}

int64_t MappedFile::size() const {
    if (!isOpen()) return -1;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

// Allocates the blocks of [oldSize, newSize) so that later stores into the
// mapping cannot meet a full disk.
bool MappedFile::reserve(int64_t oldSize, int64_t newSize) {
    // Needs newSize above oldSize, as posix_fallocate rejects an empty range; both callers see to
    // that. Success also extends the file's size to newSize.
    int error =
        ::posix_fallocate(fd_, static_cast<off_t>(oldSize), static_cast<off_t>(newSize - oldSize));
    if (error == 0) return true;
    // Should cutting back fail too, readers still check sizes against their headers.
    [[maybe_unused]] int cut = ::ftruncate(fd_, static_cast<off_t>(oldSize));
    // Set after the cut, which may change errno itself, so that the caller learns why the
    // reservation failed.
    errno = error;
    return false;
}

bool MappedFile::truncate(int64_t newSize) {
    if (!isOpen() || isMapped() || readOnly_ || newSize < 0) return false;
    int64_t oldSize = size();
    if (oldSize < 0) return false;
    if (newSize > oldSize) return reserve(oldSize, newSize);
    return ::ftruncate(fd_, static_cast<off_t>(newSize)) == 0;
}

bool MappedFile::grow(int64_t newSize) {
    if (!isOpen() || readOnly_) return false;
    int64_t oldSize = size();
    // Cutting the file under a live view would make touches of the lost pages raise SIGBUS, so a
    // smaller size is refused here.
    if (oldSize < 0 || newSize < oldSize) return false;
    if (newSize == oldSize) return true;
    // Reserved while the old view is still in place, so a refusal leaves
    // everything as it was.
    if (!reserve(oldSize, newSize)) return false;
    if (!isMapped()) return true;
    // Moving the mapping keeps its page tables: remapping from scratch would
    // make every page of a large file fault in again.
    void* view = ::mremap(view_, viewSize_, static_cast<size_t>(newSize), MREMAP_MAYMOVE);
    if (view != MAP_FAILED) {
        view_ = view;
        viewSize_ = static_cast<size_t>(newSize);
        return true;
    }
    // A failed mremap leaves the old view in place, and map() refuses a file that is already
    // mapped, so the old view has to go first.
    unmap();
    return map();
}

bool MappedFile::flush() {
    if (!isOpen()) return false;
    // The view's changes go out first; fdatasync then covers data written through the descriptor
    // and a changed file size.
    if (isMapped() && ::msync(view_, viewSize_, MS_SYNC) != 0) return false;
    if (readOnly_) return true;
    return ::fdatasync(fd_) == 0;
}

bool MappedFile::flush(int64_t offset, int64_t length) {
    if (!isMapped() || offset < 0 || length <= 0 || size_t(offset) >= viewSize_) return false;
    const int64_t page = ::sysconf(_SC_PAGESIZE);
    // msync wants a start on a page boundary. With 4096-byte pages, offset 5000 and length 100
    // start at 4096 and end at 5100, so 1004 bytes are passed; the end is also held to the view's
    // size.
    const int64_t start = offset / page * page;
    const int64_t end = std::min<int64_t>(offset + length, int64_t(viewSize_));
    return ::msync(static_cast<char*>(view_) + start, size_t(end - start), MS_SYNC) == 0;
}

int64_t MappedFile::fileSize(const std::string& path) {
    MappedFile file(path);
    if (!file.open(true)) return -1;
    struct stat st {};
    // A directory can be opened for reading too, so the type is checked before the size is
    // believed. The local object closes the descriptor on every return.
    if (::fstat(file.fd_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

}  // namespace lh
