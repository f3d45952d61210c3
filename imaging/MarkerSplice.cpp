#include "imaging/MarkerSplice.h"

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

std::vector<uint8_t> plainEncode(Dib& image, int32_t quality) {
    JpegCodec codec;
    codec.setQuality(quality);
    return codec.encodeBytes(image);
}

}  // namespace

std::vector<uint8_t> encodeKeepingMarkers(Dib& image, int32_t quality,
                                          const std::string& markerSource,
                                          const FileSystem& fileSystem) {
    if (markerSource.empty()) return plainEncode(image, quality);
    JpegSegmentIndex source;
    source.build(markerSource, fileSystem);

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
        return plainEncode(image, quality);

    const std::vector<uint8_t> fresh = plainEncode(image, quality);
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

    std::vector<uint8_t> out = {0xFF, 0xD8};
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
    const size_t from = encoded.segmentAt(tables).offset - 4;
    out.insert(out.end(), fresh.begin() + static_cast<ptrdiff_t>(from), fresh.end());
    return out;
}

}  // namespace lh
