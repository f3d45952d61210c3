/*
 * Pulls the build's version out of an ELF file by parsing its bytes in memory. readFileVersion
 * loads the file, checks the ELF header, then walks the section table and hands each note section
 * that lies within the file to findNote, which goes from note to note until owner and type match.
 * Bytes does the little-endian reads but checks no bounds in read or at, so has must cover a range
 * first. Failure at any stage yields a zero FileVersion.
 */
#include "setup/VersionNote.h"

#include <cstring>
#include <vector>

namespace lh {

namespace {

// Little-endian reads bounded by the file's bytes.
class Bytes {
public:
    explicit Bytes(const std::vector<uint8_t>& data) : data_(data) {}
    bool has(uint64_t offset, uint64_t count) const {
        // Subtracting instead of adding offset and count keeps huge header values from wrapping
        // round to a small sum that would pass.
        return offset <= data_.size() && count <= data_.size() - offset;
    }
    uint64_t read(uint64_t offset, int width) const {
        uint64_t value = 0;
        // Starts at the highest byte, so 07 00 00 00 reads as 7.
        for (int i = width - 1; i >= 0; --i) value = value << 8 | data_[offset + i];
        return value;
    }
    const uint8_t* at(uint64_t offset) const { return data_.data() + offset; }

private:
    // Borrowed, so the vector must outlive this object.
    const std::vector<uint8_t>& data_;
};

constexpr uint32_t kSectionNote = 7;

// Walks the notes of one note section; true with `out` set when ours is there.
bool findNote(const Bytes& bytes, uint64_t offset, uint64_t size, FileVersion& out) {
    // Cannot wrap: the caller has checked the range with has.
    const uint64_t end = offset + size;
    const size_t ownerSize = std::strlen(kVersionNoteOwner) + 1;
    while (offset + 12 <= end) {
        const uint64_t nameSize = bytes.read(offset, 4);
        const uint64_t descSize = bytes.read(offset + 4, 4);
        const uint64_t type = bytes.read(offset + 8, 4);
        const uint64_t name = offset + 12;
        // Name and descriptor are each padded to four bytes. The owner with its NUL takes 11
        // bytes, padded to 12, so its descriptor starts 24 bytes after the note.
        const uint64_t desc = name + ((nameSize + 3) & ~uint64_t(3));
        const uint64_t next = desc + ((descSize + 3) & ~uint64_t(3));
        // Must come before the name or descriptor is touched, as both sizes come straight from the
        // file.
        if (nameSize > size || descSize > size || next > end) return false;
        if (type == kVersionNoteType && nameSize == ownerSize && descSize >= 8 &&
            std::memcmp(bytes.at(name), kVersionNoteOwner, ownerSize) == 0) {
            out.mostSignificant = static_cast<uint32_t>(bytes.read(desc, 4));
            out.leastSignificant = static_cast<uint32_t>(bytes.read(desc + 4, 4));
            return true;
        }
        offset = next;
    }
    return false;
}

}  // namespace

FileVersion readFileVersion(const std::string& path, const FileSystem& fileSystem) {
    std::vector<uint8_t> data;
    // The largest program of the suite is a few megabytes; a limit keeps a
    // stray huge file from being read whole.
    if (fileSystem.readFile(path, &data, 512u << 20) != 0) return {};
    const Bytes bytes(data);
    // The 64 bytes cover every header field read below, in both ELF classes. The literal is split
    // because "\x7fE" would take the E as another hex digit.
    if (!bytes.has(0, 64) || std::memcmp(data.data(),
                                         "\x7f"
                                         "ELF",
                                         4) != 0)
        return {};
    const bool wide = data[4] == 2;
    if ((data[4] != 1 && !wide) || data[5] != 1) return {};  // little-endian only
    const uint64_t sectionTable = wide ? bytes.read(0x28, 8) : bytes.read(0x20, 4);
    const uint64_t entrySize = bytes.read(wide ? 0x3A : 0x2E, 2);
    const uint64_t count = bytes.read(wide ? 0x3C : 0x30, 2);
    if (entrySize < (wide ? 64u : 40u)) return {};
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t header = sectionTable + i * entrySize;
        // With entrySize at least 40 or 64, this one check covers all the field reads of the
        // entry.
        if (!bytes.has(header, entrySize)) return {};
        if (bytes.read(header + 4, 4) != kSectionNote) continue;
        const uint64_t offset = wide ? bytes.read(header + 0x18, 8) : bytes.read(header + 0x10, 4);
        const uint64_t size = wide ? bytes.read(header + 0x20, 8) : bytes.read(header + 0x14, 4);
        if (!bytes.has(offset, size)) continue;
        FileVersion version;
        if (findNote(bytes, offset, size, version)) return version;
    }
    return {};
}

}  // namespace lh
