/*
 * Converts between ticks counted from 1601 and Unix seconds with nanoseconds by shifting whole
 * seconds across the distance between the two epochs.
 */
#include "core/FileTime.h"

#include <limits>

namespace lh {

FileTime FileTime::fromUnixTime(int64_t seconds, int64_t nanoseconds) noexcept {
    constexpr uint64_t kMaxSeconds = std::numeric_limits<uint64_t>::max() / kTicksPerSecond;
    // A coarse bound that keeps the sums below inside int64_t; the exact limits are tested once
    // the nanoseconds are folded in.
    constexpr int64_t kOutside = static_cast<int64_t>(kMaxSeconds) + 1000000000000ll;
    if (seconds > kOutside || seconds < -kOutside) return FileTime();
    // Fold whole seconds out of the nanoseconds first, so that a negative or
    // oversized nanosecond part still lands on the right tick.
    seconds += nanoseconds / 1000000000;
    nanoseconds %= 1000000000;
    // Division truncates towards zero, so second 0 with -1 ns becomes second -1 with 999999999 ns.
    if (nanoseconds < 0) {
        nanoseconds += 1000000000;
        --seconds;
    }
    if (seconds < -static_cast<int64_t>(kUnixEpochSeconds)) return FileTime();
    uint64_t since1601 = static_cast<uint64_t>(seconds + static_cast<int64_t>(kUnixEpochSeconds));
    // Refusing the last, partial second too means that the product plus the fraction cannot wrap.
    if (since1601 >= kMaxSeconds) return FileTime();
    return FileTime(since1601 * kTicksPerSecond + static_cast<uint64_t>(nanoseconds) / 100);
}

bool FileTime::toTimespec(timespec& out) const noexcept {
    uint64_t since1601 = ticks_ / kTicksPerSecond;
    int64_t seconds = static_cast<int64_t>(since1601) - static_cast<int64_t>(kUnixEpochSeconds);
    if (static_cast<int64_t>(static_cast<time_t>(seconds)) != seconds) return false;
    out.tv_sec = static_cast<time_t>(seconds);
    out.tv_nsec = static_cast<long>(ticks_ % kTicksPerSecond * 100);
    return true;
}

}  // namespace lh
