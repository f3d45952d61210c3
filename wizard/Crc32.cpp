#include "wizard/Crc32.h"

#include <array>
#include <vector>

#include "platform/FileSystem.h"

namespace lh {
namespace {

const std::array<uint32_t, 256>& table() {
    static const std::array<uint32_t, 256> t = [] {
        std::array<uint32_t, 256> out{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            out[n] = c;
        }
        return out;
    }();
    return t;
}

}  // namespace

uint32_t Crc32::checksum(const void* bytes, size_t count, uint32_t crc) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t c = ~crc;
    for (size_t i = 0; i < count; ++i) c = table()[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

bool Crc32::fileChecksum(const std::string& path, uint32_t& crc) {
    std::vector<uint8_t> bytes;
    if (FileSystem::standard().readFile(path, &bytes, kMaxFileBytes) != 0) return false;
    crc = checksum(bytes.data(), bytes.size());
    return true;
}

}  // namespace lh
