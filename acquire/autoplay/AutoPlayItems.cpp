#include "acquire/autoplay/AutoPlayItems.h"

#include <cstdint>

namespace lh {

std::string encodeAutoPlayItems(const std::vector<std::string>& paths) {
    std::string bytes;
    const uint32_t count = static_cast<uint32_t>(paths.size());
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(count >> shift));
    for (const std::string& path : paths) {
        bytes += path;
        bytes.push_back('\0');
    }
    return bytes;
}

std::optional<std::vector<std::string>> decodeAutoPlayItems(const std::string& bytes) {
    if (bytes.size() < 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint32_t count = b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24;
    // Each item takes at least two bytes: a character and its zero.
    if (count > (bytes.size() - 4) / 2) return std::nullopt;
    std::vector<std::string> paths;
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t zero = bytes.find('\0', at);
        if (zero == std::string::npos || zero == at) return std::nullopt;
        paths.push_back(bytes.substr(at, zero - at));
        at = zero + 1;
    }
    if (at != bytes.size()) return std::nullopt;
    return paths;
}

}  // namespace lh
