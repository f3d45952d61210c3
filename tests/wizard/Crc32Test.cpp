/*
 * Checks Crc32 against known checksums, over data in pieces, over no data and over a file.
 */
#include "wizard/Crc32.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "testsupport/TempDir.h"

namespace lh {
namespace {

TEST(Crc32, GivesTheIeeeChecksumInOneGoOrInPieces) {
    const std::string text = "123456789";
    EXPECT_EQ(Crc32::checksum(text.data(), text.size()), 0xCBF43926u);
    // The checksum of "1234" goes in as the start value for "56789", which must give the same
    // result as all nine bytes at once.
    const uint32_t first = Crc32::checksum(text.data(), 4);
    EXPECT_EQ(Crc32::checksum(text.data() + 4, text.size() - 4, first), 0xCBF43926u);
    EXPECT_EQ(Crc32::checksum("a", 1), 0xE8B7BE43u);
}

TEST(Crc32, NoBytesLeaveTheChecksumAsItWas) {
    EXPECT_EQ(Crc32::checksum(nullptr, 0), 0u);
    EXPECT_EQ(Crc32::checksum(nullptr, 0, 0xCBF43926u), 0xCBF43926u);
    EXPECT_EQ(Crc32::checksum("x", 0, 0x12345678u), 0x12345678u);
}

TEST(Crc32, FileChecksumReadsTheWholeFileOrFails) {
    TempDir folder;
    const std::string path = folder.file("photo.jpg");
    std::string bytes(10000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    // The stream is a temporary, so the file is flushed and closed before it is read back.
    std::ofstream(path, std::ios::binary) << bytes;
    uint32_t crc = 1;
    ASSERT_TRUE(Crc32::fileChecksum(path, crc));
    EXPECT_EQ(crc, Crc32::checksum(bytes.data(), bytes.size()));
    // The preset 1 shows that a failed read leaves the result alone.
    crc = 1;
    EXPECT_FALSE(Crc32::fileChecksum(folder.file("missing.jpg"), crc));
    EXPECT_EQ(crc, 1u);
}

}  // namespace
}  // namespace lh
