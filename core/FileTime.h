#pragma once

#include <cstdint>
#include <ctime>

namespace lh {

// A point in time, or an interval, as an unsigned count of 100-nanosecond
// ticks; as a point it counts from 1601-01-01 00:00:00 UTC. Files store it as
// the low 32 bits, then the high 32 bits. Zero means that no time is known.
class FileTime {
public:
    // Seconds from 1601-01-01 to the Unix epoch 1970-01-01.
    static constexpr uint64_t kUnixEpochSeconds = 11644473600ull;
    static constexpr uint64_t kTicksPerSecond = 10000000ull;

    constexpr FileTime() noexcept = default;
    constexpr explicit FileTime(uint64_t ticks) noexcept : ticks_(ticks) {}
    constexpr FileTime(uint32_t low, uint32_t high) noexcept
        : ticks_(static_cast<uint64_t>(high) << 32 | low) {}

    // A time as stat gives it: seconds since the Unix epoch and nanoseconds.
    // Gives zero for a time before 1601 or beyond the 64-bit tick range,
    // which no file can carry.
    static FileTime fromUnixTime(int64_t seconds, int64_t nanoseconds) noexcept;
    static FileTime fromTimespec(const timespec& time) noexcept {
        return fromUnixTime(time.tv_sec, time.tv_nsec);
    }

    // The same time for utimensat and friends; false (and `out` untouched)
    // when it lies beyond what time_t holds.
    bool toTimespec(timespec& out) const noexcept;

    constexpr uint64_t value() const noexcept { return ticks_; }
    constexpr uint32_t low() const noexcept { return static_cast<uint32_t>(ticks_); }
    constexpr uint32_t high() const noexcept { return static_cast<uint32_t>(ticks_ >> 32); }
    constexpr bool isZero() const noexcept { return ticks_ == 0; }
    constexpr void clear() noexcept { ticks_ = 0; }

    static constexpr bool equals(FileTime a, FileTime b) noexcept { return a.ticks_ == b.ticks_; }
    static constexpr bool isEarlier(FileTime a, FileTime b) noexcept { return a.ticks_ < b.ticks_; }

    // a - b in ticks, wrapping around when b is later.
    static constexpr uint64_t difference(FileTime a, FileTime b) noexcept {
        return a.ticks_ - b.ticks_;
    }
    // a + b in ticks, wrapping around past the top of the range.
    static constexpr FileTime add(FileTime a, FileTime b) noexcept {
        return FileTime(a.ticks_ + b.ticks_);
    }

    friend constexpr bool operator==(FileTime a, FileTime b) noexcept = default;

private:
    uint64_t ticks_ = 0;
};

static_assert(sizeof(FileTime) == 8);

}  // namespace lh
