/*
 * Splits a JPEG into its marker segments and looks up tags in a private copy of its EXIF block.
 * Both build() forms close the index first; scan() then walks the segments up to the scan header
 * and, once there, calls findExif(), which copies the block and notes its byte order for the tag
 * readers. Segment lookups hand out pointers into the indexed bytes, and tag lookups hand out
 * pointers into the copy, so both go stale at the next build() or close().
 */
#include "imaging/JpegSegmentIndex.h"

#include <cstring>
#include <set>

#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "platform/LocalTime.h"

namespace lh {
namespace {

constexpr size_t kSmallestJpeg = 50;
// A scan that gets this close to the end has no room left for a scan.
constexpr size_t kScanReserve = 16;
constexpr int kApp1 = 0xE1;
constexpr int kSos = 0xDA;
constexpr uint16_t kExifDirectoryTag = 34665;
constexpr uint16_t kInteropDirectoryTag = 40965;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeAscii = 2;
constexpr uint16_t kDateTimeTag = 306;
// An entry may open a directory while at most this many are on the stack, so the stack never
// exceeds 16 levels.
constexpr int kMaxDepth = 15;

// Bytes per value of an EXIF type; types not listed count as one byte each.
size_t typeUnit(uint16_t type) {
    switch (type) {
        case 3:
        case 8:
            return 2;
        case 4:
        case 9:
        case 11:
            return 4;
        case 5:
        case 10:
        case 12:
            return 8;
        default:
            return 1;
    }
}

}  // namespace

JpegSegmentIndex::~JpegSegmentIndex() {
    close();
}

void JpegSegmentIndex::close() {
    file_.clear();
    file_.shrink_to_fit();
    data_ = nullptr;
    size_ = 0;
    segments_.clear();
    exif_.clear();
    bigEndian_ = false;
}

void JpegSegmentIndex::build(const std::string& path, const FileSystem& fileSystem) {
    close();
    std::vector<uint8_t> bytes;
    if (fileSystem.readFile(path, &bytes, JpegCodec::kMaxFileBytes) != 0)
        throw Exception("Cannot load JPEG file");
    if (bytes.size() < kSmallestJpeg) return;  // too small to index, as documented
    file_ = std::move(bytes);
    // Points into the buffer of file_, which must therefore stay unchanged until close().
    data_ = file_.data();
    size_ = file_.size();
    scan();
}

void JpegSegmentIndex::build(const uint8_t* data, size_t size) {
    // `data` must not point into this index's own bytes, since they are dropped here before the
    // scan reads it.
    close();
    data_ = data;
    size_ = size;
    scan();
}

void JpegSegmentIndex::scan() {
    if (size_ < kSmallestJpeg || data_[0] != 0xFF || data_[1] != 0xD8) {
        segments_.clear();
        return;
    }
    size_t pos = 2;
    // pos never passes size_, so the subtraction cannot wrap.
    while (size_ - pos >= kScanReserve) {
        if (data_[pos] != 0xFF) break;  // not a marker where one must be
        while (pos < size_ && data_[pos] == 0xFF) ++pos;
        if (size_ - pos < 3) break;
        int marker = data_[pos];
        size_t length = (static_cast<size_t>(data_[pos + 1]) << 8) | data_[pos + 2];
        // The length counts its own two bytes but not the marker. With the code at 3 and a length
        // of 16, the payload is the 14 bytes from 6 and the next marker is due at 20.
        if (length < 2 || length > size_ - pos - 1) break;  // runs past the end
        segments_.push_back({marker, pos + 3, length - 2});
        size_t next = pos + 1 + length;
        if (marker == kSos) {
            segments_.push_back({kScanData, next, size_ - next});
            findExif();
            return;
        }
        pos = next;
    }
    // Drops the segments gathered so far, so that empty() holds for a caller that catches the
    // exception.
    segments_.clear();
    throw Exception("Cannot load JPEG file");
}

void JpegSegmentIndex::findExif() {
    for (const JpegSegment& s : segments_) {
        // 14 bytes is the least that holds the 6-byte signature and the 8-byte TIFF header.
        if (s.marker != kApp1 || s.size <= 13) continue;
        const uint8_t* p = data_ + s.offset;
        if (std::memcmp(p, "Exif\0\0", 6) != 0) continue;
        bool ii = p[6] == 'I' && p[7] == 'I';
        bool mm = p[6] == 'M' && p[7] == 'M';
        if (!ii && !mm) continue;
        // The copy starts at the byte-order mark because offsets inside the block count from
        // there.
        exif_.assign(p + 6, p + s.size);
        bigEndian_ = mm;
        return;
    }
}

bool JpegSegmentIndex::segment(int position, const uint8_t** bytes, size_t* size,
                               bool withHeader) const {
    if (position < 0 || position >= segmentCount()) return false;
    const JpegSegment& s = segments_[position];
    size_t header = withHeader && s.marker != kScanData ? 4 : 0;
    *bytes = data_ + s.offset - header;
    *size = s.size + header;
    return true;
}

int JpegSegmentIndex::markerCount(int marker) const {
    int n = 0;
    for (const JpegSegment& s : segments_)
        if (s.marker == marker) ++n;
    return n;
}

bool JpegSegmentIndex::markerSegment(int marker, int n, const uint8_t** bytes, size_t* size,
                                     bool withHeader) const {
    for (int i = 0; i < segmentCount(); ++i) {
        if (segments_[i].marker != marker) continue;
        // Counts down over the matches: n = 1 passes the first one and answers with the second.
        if (n-- == 0) return segment(i, bytes, size, withHeader);
    }
    return false;
}

uint16_t JpegSegmentIndex::read16(size_t at) const {
    const uint8_t* p = exif_.data() + at;
    return bigEndian_ ? static_cast<uint16_t>(p[0] << 8 | p[1])
                      : static_cast<uint16_t>(p[1] << 8 | p[0]);
}

// The caller checks the range. The casts keep a top byte of 0x80 or more from overflowing a signed
// shift.
uint32_t JpegSegmentIndex::read32(size_t at) const {
    const uint8_t* p = exif_.data() + at;
    return bigEndian_ ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                      : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
}

bool JpegSegmentIndex::findExifTag(uint16_t tag, ExifEntry* entry) const {
    const size_t block = exif_.size();
    if (block < 8) return false;
    struct Level {
        size_t directory;
        uint32_t next;   // entry number
        uint32_t count;  // entries in the directory
    };
    std::vector<Level> stack;
    std::set<size_t> seen;
    // Enters a directory; false ends the walk (outside the block, or seen before).
    auto enter = [&](size_t directory) {
        if (directory > block - 2 || !seen.insert(directory).second) return false;
        stack.push_back({directory, 0, read16(directory)});
        return true;
    };
    if (!enter(read32(4))) return false;
    while (!stack.empty()) {
        // This reference dies when enter() pushes or the level is popped, so it must not be used
        // after either.
        Level& level = stack.back();
        if (level.next < level.count) {
            // Entries are 12 bytes each after a 2-byte count: entry 2 of a directory at 8 lies at
            // 34. Advancing `next` here lets the walk resume at the following entry after a
            // subdirectory.
            size_t at = level.directory + 2 + size_t(12) * level.next++;
            if (at > block - 12) return false;
            uint16_t t = read16(at);
            if (t == 0) return false;
            uint16_t type = read16(at + 2);
            uint32_t count = read32(at + 4);
            if (t == tag) {
                // 64 bits, because a 32-bit count times 8 can overflow.
                uint64_t length = uint64_t(count) * typeUnit(type);
                size_t offset = at + 8;
                // Up to 4 bytes sit in the entry itself; a longer value, such as a 20-byte date,
                // leaves its offset there.
                if (length > 4) {
                    offset = read32(at + 8);
                    if (offset > block || length > block - offset) return false;
                }
                entry->tag = t;
                entry->type = type;
                entry->count = count;
                entry->value = exif_.data() + offset;
                entry->size = static_cast<size_t>(length);
                return true;
            }
            if ((t == kExifDirectoryTag || t == kInteropDirectoryTag) && type == kTypeLong &&
                count == 1 && static_cast<int>(stack.size()) <= kMaxDepth) {
                if (!enter(read32(at + 8))) return false;
            }
            continue;
        }
        size_t link = level.directory + 2 + size_t(12) * level.count;
        if (link > block - 4) return false;
        uint32_t next = read32(link);
        // The finished directory leaves before its successor enters, so a chain adds no depth; a
        // zero link returns to the parent.
        stack.pop_back();
        if (next != 0 && !enter(next)) return false;
    }
    return false;
}

int64_t JpegSegmentIndex::exifDateTime() const {
    ExifEntry e;
    // 19 characters and a terminator.
    if (!findExifTag(kDateTimeTag, &e) || e.type != kTypeAscii || e.count != 20) return 0;
    const char* v = reinterpret_cast<const char*>(e.value);
    for (int i = 0; i < 19; ++i) {
        // Builds the expected pattern "0000:00:00 00:00:00", where '0' stands for any digit.
        char want = (i == 4 || i == 7 || i == 13 || i == 16) ? ':' : i == 10 ? ' ' : '0';
        if (want == '0' ? (v[i] < '0' || v[i] > '9') : v[i] != want) return 0;
    }
    auto number = [v](int at, int digits) {
        int n = 0;
        for (int i = 0; i < digits; ++i) n = n * 10 + (v[at + i] - '0');
        return n;
    };
    CalendarTime t;
    t.year = number(0, 4);
    t.month = number(5, 2);
    t.day = number(8, 2);
    t.hour = number(11, 2);
    t.minute = number(14, 2);
    t.second = number(17, 2);
    int64_t seconds = 0;
    // Daylight saving is left for the C library to decide from the date itself.
    if (!LocalTime::fromLocal(t, &seconds) || seconds <= 0) return 0;
    return seconds;
}

}  // namespace lh
