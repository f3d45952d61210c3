#include "imaging/MarkerSplice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Exception.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegSegmentIndex.h"

namespace lh {
namespace {

constexpr int kApp0 = 0xE0;
constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
constexpr int kApp13 = 0xED;
constexpr int kApp15 = 0xEF;
constexpr int kComment = 0xFE;
constexpr int kStartOfScan = 0xDA;
constexpr const char* kCannotLoad = "Cannot load JPEG file";
// Bytes read at a time from the marker source.
constexpr size_t kReadChunk = 64 * 1024;
// The index wants this much after the scan header, as it would see in a
// whole file.
constexpr size_t kPastScanHeader = 16;
// An APP2 segment is a colour profile (or one chunk of one) only with this
// signature; other APP2 segments (multi-picture indexes) point into the
// source file and must not travel.
constexpr char kIccSignature[] = "ICC_PROFILE";
constexpr size_t kIccSignatureSize = sizeof kIccSignature;  // with its zero byte

bool isApplicationOrComment(int marker) {
    return (marker >= kApp0 && marker <= kApp15) || marker == kComment;
}

bool isIccSegment(const JpegSegmentIndex& index, int position) {
    const JpegSegment& s = index.segmentAt(position);
    return s.marker == kApp2 && s.size >= kIccSignatureSize &&
           std::memcmp(index.data() + s.offset, kIccSignature, kIccSignatureSize) == 0;
}

// The segment the index took its EXIF block from: the first APP1 that holds
// "Exif", two zero bytes and a byte-order mark.
bool isExifSegment(const JpegSegmentIndex& index, int position) {
    const JpegSegment& s = index.segmentAt(position);
    if (s.marker != kApp1 || s.size <= 13) return false;
    const uint8_t* p = index.data() + s.offset;
    return std::memcmp(p, "Exif\0\0", 6) == 0 &&
           ((p[6] == 'I' && p[7] == 'I') || (p[6] == 'M' && p[7] == 'M'));
}

void appendWithHeader(std::vector<uint8_t>* out, const JpegSegmentIndex& index, int position) {
    const uint8_t* bytes;
    size_t size;
    if (index.segment(position, &bytes, &size, true)) out->insert(out->end(), bytes, bytes + size);
}

struct Descriptor {
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
};

// The start of the JPEG file at `path`, up to a little past its scan header
// (the whole file when it ends sooner). Every segment that travels lies
// before the scan, so the compressed picture, nearly all of a photo, is
// never read. A damaged marker sequence stops the reading; the index then
// finds the damage as it would in the whole file.
std::vector<uint8_t> readMarkerHead(const std::string& path, FileSystem& fileSystem) {
    Descriptor file;
    // Non-blocking, so that a pipe in the file's place is refused, not waited on.
    if (fileSystem.openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0, &file.fd) != 0)
        throw Exception(kCannotLoad);
    struct ::stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) throw Exception(kCannotLoad);

    std::vector<uint8_t> head;
    size_t marker = 2;  // where the next marker is due
    size_t needed = 0;  // the bytes to read, once known
    for (;;) {
        // Walks the segments the bytes read so far hold.
        while (needed == 0 && marker < head.size()) {
            size_t p = marker;
            if (head[p] != 0xFF) {
                needed = head.size();
                break;
            }
            while (p < head.size() && head[p] == 0xFF) ++p;
            if (head.size() - p < 3) break;
            const size_t length = (static_cast<size_t>(head[p + 1]) << 8) | head[p + 2];
            if (length < 2) {
                needed = head.size();
                break;
            }
            if (head[p] == kStartOfScan)
                needed = p + 1 + length + kPastScanHeader;
            else
                marker = p + 1 + length;
        }
        if (needed != 0 && head.size() >= needed) break;
        if (head.size() > JpegCodec::kMaxFileBytes) throw Exception(kCannotLoad);
        const size_t filled = head.size();
        head.resize(filled + kReadChunk);
        ssize_t got;
        do {
            got = ::read(file.fd, head.data() + filled, kReadChunk);
        } while (got < 0 && errno == EINTR);
        if (got < 0) throw Exception(kCannotLoad);
        head.resize(filled + static_cast<size_t>(got));
        if (got == 0) break;
    }
    return head;
}

struct Sampling {
    int horizontal = 2;
    int vertical = 2;
};

bool isFrameHeader(int marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// How many luminance samples one colour sample covers in the source's frame:
// the first component's factors over the second's, when both colour
// components share them and the share is 1 or 2 each way.
Sampling samplingOf(const JpegSegmentIndex& index) {
    for (int i = 0; i < index.segmentCount(); ++i) {
        const JpegSegment& s = index.segmentAt(i);
        if (!isFrameHeader(s.marker)) continue;
        // Precision, height, width, component count, then 3 bytes per component.
        if (s.size < 6 + 3 * 3) return {};
        const uint8_t* p = index.data() + s.offset;
        if (p[5] != 3) return {};
        const int lumaH = p[7] >> 4, lumaV = p[7] & 15;
        const int cbH = p[10] >> 4, cbV = p[10] & 15;
        if (p[13] != p[10] || cbH == 0 || cbV == 0 || lumaH % cbH || lumaV % cbV) return {};
        const int h = lumaH / cbH, v = lumaV / cbV;
        if (h < 1 || h > 2 || v < 1 || v > 2) return {};
        return {h, v};
    }
    return {};
}

std::vector<uint8_t> plainEncode(Dib& image, int32_t quality, Sampling sampling = {}) {
    JpegCodec codec;
    codec.setQuality(quality);
    codec.setChromaSampling(sampling.horizontal, sampling.vertical);
    return codec.encodeBytes(image);
}

}  // namespace

std::vector<uint8_t> encodeKeepingMarkers(Dib& image, int32_t quality,
                                          const std::string& markerSource, FileSystem& fileSystem) {
    if (markerSource.empty()) return plainEncode(image, quality);
    const std::vector<uint8_t> head = readMarkerHead(markerSource, fileSystem);
    JpegSegmentIndex source;
    source.build(head.data(), head.size());
    const Sampling sampling = samplingOf(source);

    // The source's segments that travel, in the order they are written.
    int exif = -1;
    std::vector<int> app1, icc, app13, comments;
    for (int i = 0; i < source.segmentCount(); ++i) {
        const int marker = source.segmentAt(i).marker;
        if (marker == kApp1) {
            // The EXIF block leads the stream, where readers look for it.
            if (exif < 0 && isExifSegment(source, i))
                exif = i;
            else
                app1.push_back(i);
        } else if (marker == kApp2 && isIccSegment(source, i)) {
            icc.push_back(i);
        } else if (marker == kApp13) {
            app13.push_back(i);
        } else if (marker == kComment) {
            comments.push_back(i);
        }
    }
    if (exif < 0 && app1.empty() && icc.empty() && app13.empty() && comments.empty())
        return plainEncode(image, quality, sampling);

    const std::vector<uint8_t> fresh = plainEncode(image, quality, sampling);
    JpegSegmentIndex encoded;
    encoded.build(fresh.data(), fresh.size());
    // The encoder's stream goes on from its first segment that is neither an
    // application segment nor a comment: its tables.
    int tables = 0;
    while (tables < encoded.segmentCount() &&
           isApplicationOrComment(encoded.segmentAt(tables).marker))
        ++tables;
    if (tables >= encoded.segmentCount() ||
        encoded.segmentAt(tables).marker == JpegSegmentIndex::kScanData)
        throw Exception(kJpegCannotWrite);

    const size_t from = encoded.segmentAt(tables).offset - 4;
    // One allocation: the fresh stream is by far the largest part.
    size_t total = 2 + fresh.size() - from;
    for (int i = 0; i < source.segmentCount(); ++i) total += source.segmentAt(i).size + 4;
    std::vector<uint8_t> out;
    out.reserve(total);
    out.push_back(0xFF);
    out.push_back(0xD8);
    if (exif >= 0) {
        appendWithHeader(&out, source, exif);
    } else {
        const uint8_t* bytes;
        size_t size;
        if (encoded.markerSegment(kApp0, 0, &bytes, &size, true))
            out.insert(out.end(), bytes, bytes + size);
    }
    for (const std::vector<int>* kind : {&app1, &icc, &app13, &comments})
        for (int position : *kind) appendWithHeader(&out, source, position);
    out.insert(out.end(), fresh.begin() + static_cast<ptrdiff_t>(from), fresh.end());
    return out;
}

}  // namespace lh
