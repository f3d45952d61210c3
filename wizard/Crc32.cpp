#include "wizard/Crc32.h"

#include <zlib.h>

#include <vector>

#include "platform/FileSystem.h"

namespace lh {

uint32_t Crc32::checksum(const void* bytes, size_t count, uint32_t crc) {
    // zlib answers 0 for no bytes at a null pointer; no bytes change nothing.
    if (count == 0) return crc;
    return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(bytes), count));
}

bool Crc32::fileChecksum(const std::string& path, uint32_t& crc) {
    std::vector<uint8_t> bytes;
    if (FileSystem::standard().readFile(path, &bytes, kMaxFileBytes) != 0) return false;
    crc = checksum(bytes.data(), bytes.size());
    return true;
}

}  // namespace lh
