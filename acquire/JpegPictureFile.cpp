#include "acquire/JpegPictureFile.h"

#include <cstring>

#include "acquire/JpegSegmentIndex.h"
#include "acquire/ReplacementFile.h"
#include "library/core/Exception.h"

namespace lh {
namespace {

constexpr int kApp1 = 0xE1;
// The namespace URI is compared without its zero byte.
constexpr size_t kXmpUriSize = 28;

bool isXmpSegment(const JpegSegmentIndex& index, int position) {
    const JpegSegment& s = index.segmentAt(position);
    return s.marker == kApp1 && s.size >= kXmpUriSize &&
           std::memcmp(index.data() + s.offset, JpegPictureFile::kXmpSignature, kXmpUriSize) == 0;
}

}  // namespace

const char JpegPictureFile::kXmpSignature[kXmpSignatureSize + 1] = "http://ns.adobe.com/xap/1.0/";

JpegPictureFile::JpegPictureFile(std::string path) : PictureFile(kPictureJpeg, std::move(path)) {}

bool JpegPictureFile::readPictureMetadata(int64_t* date, std::string* xmp) {
    JpegSegmentIndex index;
    index.build(path());
    if (date) *date = index.hasExif() ? index.exifDateTime() : 0;
    if (xmp) {
        xmp->clear();
        for (int i = 0; i < index.segmentCount(); ++i) {
            if (!isXmpSegment(index, i)) continue;
            const JpegSegment& s = index.segmentAt(i);
            if (s.size > kXmpSignatureSize) {
                const char* text = reinterpret_cast<const char*>(index.data() + s.offset);
                xmp->assign(text + kXmpSignatureSize, s.size - kXmpSignatureSize);
            }
            break;
        }
    }
    return true;
}

bool JpegPictureFile::setXmpPacket(const char* text, int64_t length) {
    size_t size = length < 0 ? (text ? std::strlen(text) : 0) : static_cast<size_t>(length);
    if (size > kMaxXmpSize) return false;  // the segment length is a 16-bit field
    ReplacementFile out(path());
    if (!out.create()) return false;
    JpegSegmentIndex index;
    try {
        index.build(path());
    } catch (const Exception&) {
        return false;
    }
    // A file that could not be indexed would be replaced by a stub: keep it.
    if (index.empty()) return false;
    static const uint8_t kStart[] = {0xFF, 0xD8};
    bool ok = out.write(kStart, sizeof kStart);
    bool xmpWritten = size == 0;
    for (int i = 0; ok && i < index.segmentCount(); ++i) {
        if (isXmpSegment(index, i)) continue;
        const uint8_t* bytes;
        size_t n;
        index.segment(i, &bytes, &n, true);
        ok = out.write(bytes, n);
        if (ok && !xmpWritten) {
            size_t segmentLength = 2 + kXmpSignatureSize + size;
            uint8_t header[4] = {0xFF, kApp1, uint8_t(segmentLength >> 8), uint8_t(segmentLength)};
            ok = out.write(header, sizeof header) &&
                 out.write(kXmpSignature, kXmpSignatureSize) && out.write(text, size);
            xmpWritten = true;
        }
    }
    index.close();
    return ok && out.commit(true);
}

}  // namespace lh
