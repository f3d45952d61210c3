#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace lh {

// One marker segment of a JPEG stream: where its payload lies in the bytes.
struct JpegSegment {
    int marker;
    size_t offset;  // of the payload, after the 4-byte header
    size_t size;    // of the payload
};

// One entry of an EXIF image directory, its value resolved to bytes inside
// the EXIF block.
struct ExifEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    const uint8_t* value = nullptr;
    size_t size = 0;
};

// The marker segments of a JPEG file or memory block, in file order, with a
// copy of its EXIF block. Nothing is decoded. A file is read whole into the
// index (a card pulled meanwhile cannot pull the bytes from under it); a
// memory block must outlive the index.
//
// Files come from cameras and cards: every length and offset is checked
// against the end of the bytes, so a damaged file is refused, never read past.
class JpegSegmentIndex {
public:
    // The pseudo-segment of everything from the end of the SOS header to the
    // end of the bytes: the entropy-coded data and what follows it.
    static constexpr int kScanData = 4096;

    JpegSegmentIndex() = default;
    ~JpegSegmentIndex();
    JpegSegmentIndex(const JpegSegmentIndex&) = delete;
    JpegSegmentIndex& operator=(const JpegSegmentIndex&) = delete;

    // Index a file or a memory block. Bytes under 50 or without the start
    // marker FF D8 are not indexed: the index stays empty and every lookup
    // finds nothing. Throws Exception("Cannot load JPEG file") when the file
    // cannot be read, or when the segments end, are damaged, or run out
    // before a scan (SOS), or the file is larger than JpegCodec::kMaxFileBytes.
    void build(const std::string& path, const FileSystem& fileSystem = FileSystem::standard());
    void build(const uint8_t* data, size_t size);
    // Forgets everything.
    void close();

    bool empty() const { return segments_.empty(); }
    const uint8_t* data() const { return data_; }
    size_t dataSize() const { return size_; }

    int segmentCount() const { return static_cast<int>(segments_.size()); }
    // Payload of the segment at `position`, or with `withHeader` the range
    // with its 4-byte header (FF, marker, length); the scan-data
    // pseudo-segment never has a header. False when there is no such segment.
    bool segment(int position, const uint8_t** bytes, size_t* size, bool withHeader = false) const;
    const JpegSegment& segmentAt(int position) const { return segments_[position]; }
    int markerCount(int marker) const;
    // The n-th (from 0) segment with `marker`.
    bool markerSegment(int marker, int n, const uint8_t** bytes, size_t* size,
                       bool withHeader = false) const;

    bool hasExif() const { return !exif_.empty(); }
    const std::vector<uint8_t>& exifBlock() const { return exif_; }
    // The first entry with `tag` in the image directories, walked depth first
    // through the EXIF and interoperability directories. A directory that is
    // reached a second time (a looping chain) ends the walk.
    bool findExifTag(uint16_t tag, ExifEntry* entry) const;
    // The DateTime (tag 306) as seconds since 1970, read as the local time of
    // this machine; 0 when missing, malformed or not convertible.
    int64_t exifDateTime() const;

private:
    void scan();
    void findExif();
    uint16_t read16(size_t at) const;
    uint32_t read32(size_t at) const;

    std::vector<uint8_t> file_;  // the bytes of a file read by build(path)
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    std::vector<JpegSegment> segments_;
    std::vector<uint8_t> exif_;
    bool bigEndian_ = false;
};

}  // namespace lh
