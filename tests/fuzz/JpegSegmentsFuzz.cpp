// The image file library's reading of JPEG files as they come from cameras:
// the segment index, the EXIF directories and date, the XMP packet, and the
// metadata a saved picture takes over from its source file. Every length
// and offset is checked against the bytes: nothing is read past them, and a
// packet that was stored reads back as it was given.

#include <cstdint>
#include <string>
#include <vector>

#include "acquire/JpegPictureFile.h"
#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegSegmentIndex.h"

using namespace lh;

namespace {

constexpr uint16_t kTags[] = {306, 274, 271, 272, 36867, 40962, 40963, 34665, 40965, 0x0001};

void walkIndex(const JpegSegmentIndex& index, const uint8_t* data, size_t size) {
    for (int i = 0; i < index.segmentCount(); ++i) {
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        for (bool withHeader : {false, true}) {
            fuzz::check(index.segment(i, &bytes, &length, withHeader), "a listed segment exists");
            fuzz::check(bytes >= data && length <= size && bytes - data <= ptrdiff_t(size - length),
                        "a segment lies inside the bytes");
        }
        const int marker = index.segmentAt(i).marker;
        fuzz::check(index.markerCount(marker) > 0, "a listed marker is counted");
    }
    for (uint16_t tag : kTags) {
        ExifEntry entry;
        if (!index.findExifTag(tag, &entry)) continue;
        const std::vector<uint8_t>& block = index.exifBlock();
        fuzz::check(
            entry.value >= block.data() && entry.value + entry.size <= block.data() + block.size(),
            "an EXIF value lies inside the EXIF block");
    }
    index.exifDateTime();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JpegSegmentIndex memory;
    try {
        memory.build(data, size);
        walkIndex(memory, data, size);
    } catch (const Throwable&) {
        fuzz::check(memory.empty(), "a refused file leaves the index empty");
    }

    // The same bytes as a file, read the way an import reads them.
    const std::string path = fuzz::Scratch::write("photo.jpg", data, size);
    JpegPictureFile picture(path);
    int64_t date = 0;
    std::string xmp;
    bool readable = true;
    try {
        picture.readPictureMetadata(&date, &xmp);
    } catch (const Throwable&) {
        readable = false;
    }

    // A packet stored into the file reads back as given.
    const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">fuzz</x:xmpmeta>";
    bool stored = false;
    try {
        stored = readable && picture.setXmpPacket(packet.c_str(), int64_t(packet.size()));
    } catch (const Throwable&) {
    }
    if (stored) {
        std::string back;
        try {
            picture.readPictureMetadata(nullptr, &back);
        } catch (const Throwable&) {
            fuzz::check(false, "a file with a stored packet reads");
        }
        fuzz::check(back == packet, "a stored XMP packet reads back");
    }

    // A new picture saved with the file as its metadata source.
    std::vector<uint8_t> pixels(16 * 16 * 3, 0x80);
    JpegPictureFile fresh(PixelView{pixels.data(), 16 * 3, 3, 16, 16, false});
    const std::string saved = fuzz::Scratch::file("saved.jpg");
    bool written = false;
    try {
        fresh.save(saved, path, 80);
        written = true;
    } catch (const Throwable&) {
    }
    if (written) {
        try {
            JpegSegmentIndex index;
            index.build(saved);
            DibSize full;
            JpegCodec().decodeFile(saved, &full, 0, 0);
            fuzz::check(full.width == 16 && full.height == 16, "a saved picture keeps its size");
        } catch (const Throwable&) {
            fuzz::check(false, "a saved picture decodes");
        }
    }
    return 0;
}
