#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lh {

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320), as the ordering
// service reports it for an uploaded file.
class Crc32 {
public:
    // The largest file an order uploads, and so the largest one checked.
    static constexpr size_t kMaxFileBytes = size_t{1} << 31;

    static uint32_t checksum(const void* bytes, size_t count, uint32_t crc = 0);
    // True with the CRC of the whole file; false when it cannot be read or
    // is larger than kMaxFileBytes.
    static bool fileChecksum(const std::string& path, uint32_t& crc);
};

}  // namespace lh
