/*
 * Exercises reading the EXIF date and the XMP packet of JPEG files, replacing that packet, and
 * indexing the segments of a file. Most tests build a small picture in a temporary folder with
 * cjpeg, let exiftool tag it or splice in hand-made EXIF bytes, run the picture class on it and
 * compare the answers or the whole file. Reading reports an unloadable file by an exception, while
 * setting a packet answers false and must leave the bytes as they were. EXIF dates carry no zone
 * here, so the tests that expect a nonzero date fix the time zone first.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <gtest/gtest.h>

#include "AcquireTestSupport.h"
#include "acquire/JpegPictureFile.h"
#include "acquire/PictureFile.h"
#include "core/Exception.h"
#include "imaging/JpegSegmentIndex.h"
#include "testsupport/TempDir.h"
#include "testsupport/WriteFaults.h"

namespace lh {
namespace {

// A small baseline JPEG made by cjpeg, optionally tagged by exiftool.
std::string makeJpeg(const TempDir& dir, const std::string& name,
                     std::vector<std::string> exiftoolArgs = {}) {
    // The PPM stays in the folder beside the JPEG; the test that lists the folder expects to find
    // it there.
    std::string ppm = dir.file(name + ".ppm");
    writeBytes(ppm, rampPpm(16, 8));
    std::string jpeg = dir.file(name);
    runToolOrThrow({"cjpeg", "-quality", "90", "-outfile", jpeg, ppm});
    if (!exiftoolArgs.empty()) {
        // Without -overwrite_original exiftool would keep a second copy of the picture in the
        // folder, which the folder listing would then show.
        std::vector<std::string> args = {"exiftool", "-q", "-overwrite_original"};
        args.insert(args.end(), exiftoolArgs.begin(), exiftoolArgs.end());
        args.push_back(jpeg);
        runToolOrThrow(args);
    }
    return jpeg;
}

// Expected times are built with timegm, which takes the fields as UTC whatever zone a test has
// set, so they do not repeat the local-time conversion under test.
int64_t utcSeconds(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return timegm(&tm);
}

// A little-endian EXIF block: one image directory at offset 8 with `entries`
// {tag, type, count, value}, the next-directory link, then `data` at offset
// 8 + 2 + 12n + 4.
struct Entry {
    // As in TIFF, type 2 is ASCII, 4 a 32-bit number and 7 undefined bytes. A value longer than
    // four bytes is stored elsewhere, and `value` is then its offset from the start of the block.
    uint16_t tag, type;
    uint32_t count, value;
};
// A nonzero countField replaces the true number of entries, which lets a block claim more entries
// than it holds. Zero means the real count, so a block that claims no entries comes only from an
// empty list.
std::vector<uint8_t> exifBlock(const std::vector<Entry>& entries, uint32_t next,
                               const std::vector<uint8_t>& data, uint16_t countField = 0) {
    // The header: "II" for little-endian, the number 42, then the offset 8 of the first directory,
    // which follows at once.
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](uint16_t v) {
        b.push_back(v & 0xFF);
        b.push_back(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
    };
    put16(countField ? countField : static_cast<uint16_t>(entries.size()));
    for (const Entry& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(e.count);
        put32(e.value);
    }
    put32(next);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Where the data of exifBlock starts for this many entries: with one entry 8 + 2 + 12 + 4 = 26. It
// must match the layout exifBlock writes, or the crafted offsets point at the wrong bytes.
uint32_t dataOffset(size_t entries) {
    return static_cast<uint32_t>(8 + 2 + 12 * entries + 4);
}

// The caller gives the length so that the closing NUL can be included: a 19-character date passed
// with 20 takes its NUL along, as an EXIF text value should.
std::vector<uint8_t> text(const char* s, size_t n) {
    return std::vector<uint8_t>(s, s + n);
}

// The JPEG with an APP1 "Exif" segment holding `block` right after FF D8.
void insertExif(const std::string& jpeg, const std::vector<uint8_t>& block) {
    std::vector<uint8_t> bytes = readBytes(jpeg);
    // The segment length counts its own two bytes and the six of "Exif" with two NULs, but not the
    // marker. It has to fit 16 bits, so a block may have at most 65527 bytes.
    size_t length = 2 + 6 + block.size();
    std::vector<uint8_t> seg = {
        0xFF, 0xE1, uint8_t(length >> 8), uint8_t(length), 'E', 'x', 'i', 'f', 0, 0};
    seg.insert(seg.end(), block.begin(), block.end());
    bytes.insert(bytes.begin() + 2, seg.begin(), seg.end());
    writeBytes(jpeg, bytes);
}

// Counts the APP1 segments that begin with the XMP signature and, if asked, gives their places in
// the index. EXIF uses the same marker, so the marker alone does not tell them apart; the size is
// tested first so that memcmp stays inside a short segment.
int xmpSegments(const std::string& jpeg, std::vector<int>* positions = nullptr) {
    JpegSegmentIndex index;
    index.build(jpeg);
    int n = 0;
    for (int i = 0; i < index.segmentCount(); ++i) {
        const JpegSegment& s = index.segmentAt(i);
        if (s.marker == 0xE1 && s.size >= 28 &&
            std::memcmp(index.data() + s.offset, JpegPictureFile::kXmpSignature, 28) == 0) {
            ++n;
            if (positions) positions->push_back(i);
        }
    }
    return n;
}

// Reads a tag back with an independent tool, so a mistake shared by the writing and reading code
// still shows. The three -s options leave the bare value without the tag name.
std::string exiftoolTag(const std::string& tag, const std::string& file) {
    std::string out = toolOutput({"exiftool", "-s", "-s", "-s", "-" + tag, file});
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The two TIFF rows differ in the switch as well as in case: with the switch off a .tif is
// unknown. In the readme row the dot belongs to a folder name and must not be taken for an
// extension.
TEST(PictureFileOpen, ChoosesTheTypeByExtension) {
    struct Case {
        const char* path;
        bool tiff;
        int32_t type;
        const char* name;
    };
    const Case cases[] = {
        {"/cards/photo.JPG", false, kPictureJpeg, "JPEG"},
        {"/cards/photo.jpeg", false, kPictureJpeg, "JPEG"},
        {"/cards/photo.tif", false, kPictureUnknown, nullptr},
        {"/cards/photo.TIFF", true, kPictureTiff, "TIFF"},
        {"/cards/photo.bmp", true, kPictureUnknown, nullptr},
        {"/cards/photo.jpg/readme", false, kPictureUnknown, nullptr},
        {"/cards/photo", false, kPictureUnknown, nullptr},
    };
    for (const Case& c : cases) {
        // This switch is shared by the whole process, so each row sets it anew and the test turns
        // it off again at the end.
        tiffEnabled = c.tiff;
        EXPECT_EQ(pictureTypeOfPath(c.path), c.type) << c.path;
        auto picture = openPictureFile(c.path);
        if (c.name) {
            ASSERT_TRUE(picture) << c.path;
            EXPECT_EQ(picture->type(), c.type) << c.path;
            EXPECT_EQ(picture->path(), c.path);
            EXPECT_STREQ(pictureTypeName(picture.get()), c.name) << c.path;
        } else {
            EXPECT_FALSE(picture) << c.path;
        }
    }
    tiffEnabled = false;
    EXPECT_STREQ(pictureTypeName(nullptr), "Unknown");
}

// A picture object for a path that does not exist is still created; the failure comes with the
// first read, as MissingFileCannotBeLoaded shows.
TEST(PictureFileOpen, OpeningReadsNothing) {
    auto picture = openPictureFile("/no/such/folder/photo.jpg");
    ASSERT_TRUE(picture);
    EXPECT_STREQ(picture->mimeType(), "image/jpeg");
    EXPECT_TRUE(picture->rotatesLosslessly());
    EXPECT_FALSE(picture->xmpNeedsSave());
}

// One clock time in May and in January must give different UTC offsets, so a conversion with a
// fixed offset fails one of the two rows.
TEST(JpegMetadata, ExifDateIsTheLocalTimeOfThatMomentAcrossDaylightSaving) {
    ZoneScope zone("Europe/Berlin");
    TempDir dir;
    struct Case {
        const char* value;
        int64_t expected;
    };
    const Case cases[] = {
        {"2004:05:17 14:03:59", utcSeconds(2004, 5, 17, 12, 3, 59)},  // summer time, UTC+2
        {"2004:01:17 14:03:59", utcSeconds(2004, 1, 17, 13, 3, 59)},  // winter time, UTC+1
    };
    for (const Case& c : cases) {
        std::string jpeg = makeJpeg(dir, "dated.jpg", {std::string("-IFD0:ModifyDate=") + c.value});
        JpegPictureFile picture(jpeg);
        // The start values are ones no correct read leaves behind, which proves that both outputs
        // are written, the text being emptied when the file has no packet.
        int64_t date = -1;
        std::string xmp = "old";
        EXPECT_TRUE(picture.readPictureMetadata(&date, &xmp));
        EXPECT_EQ(date, c.expected) << c.value;
        EXPECT_EQ(xmp, "");
    }
}

TEST(JpegMetadata, WithoutExifTheDateIsZero) {
    TempDir dir;
    JpegPictureFile picture(makeJpeg(dir, "plain.jpg"));
    int64_t date = -1;
    // Either output may be null when the caller does not want it.
    EXPECT_TRUE(picture.readPictureMetadata(&date, nullptr));
    EXPECT_EQ(date, 0);
}

// A date that cannot be used is no error: the read still answers true and gives 0. The first row
// is the control, showing that a block of this build is accepted when nothing is wrong with it.
TEST(JpegMetadata, MalformedOrUnreachableDatesGiveZero) {
    ZoneScope zone("Europe/Berlin");
    TempDir dir;
    const uint32_t d1 = dataOffset(1);
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        int64_t expected;
    };
    // Each later row breaks one thing. In the wrapping row 0xFFFFFFF8 + 20 becomes 12 in 32 bits,
    // which would pass a careless end check. The looping rows link back to offset 8, the first
    // directory itself, so a reader that follows links without a limit would not return. The last
    // block is 10 bytes long and puts its first directory at 0xFFFF.
    const Case cases[] = {
        {"well formed", exifBlock({{306, 2, 20, d1}}, 0, text("2004:05:17 14:03:59", 20)),
         utcSeconds(2004, 5, 17, 12, 3, 59)},
        {"19 bytes", exifBlock({{306, 2, 19, d1}}, 0, text("2004:05:17 14:03:5", 19)), 0},
        {"hyphens", exifBlock({{306, 2, 20, d1}}, 0, text("2004-05-17 14:03:59", 20)), 0},
        {"not ascii", exifBlock({{306, 7, 20, d1}}, 0, text("2004:05:17 14:03:59", 20)), 0},
        {"month 13", exifBlock({{306, 2, 20, d1}}, 0, text("2004:13:17 14:03:59", 20)), 0},
        {"value past the end", exifBlock({{306, 2, 20, 0xFFF0}}, 0, {}), 0},
        {"value offset wraps", exifBlock({{306, 2, 20, 0xFFFFFFF8u}}, 0, {}), 0},
        {"directory loops to itself", exifBlock({{271, 2, 2, 0x41}}, 8, {}), 0},
        {"exif directory points back", exifBlock({{34665, 4, 1, 8}}, 0, {}), 0},
        {"entry count past the end", exifBlock({{271, 2, 2, 0x41}}, 0, {}, 0xFFFF), 0},
        {"first directory past the end", {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        std::string jpeg = makeJpeg(dir, "crafted.jpg");
        insertExif(jpeg, c.block);
        JpegPictureFile picture(jpeg);
        int64_t date = -1;
        EXPECT_TRUE(picture.readPictureMetadata(&date, nullptr)) << c.what;
        EXPECT_EQ(date, c.expected) << c.what;
    }
}

TEST(JpegMetadata, ExifDateInsideTheExifDirectoryIsFound) {
    // Tag 306 normally sits in the first directory; one reached through the
    // EXIF directory pointer counts too.
    const uint32_t sub = dataOffset(1);
    // The inner directory written by hand in little-endian order: one entry, tag 0x0132 (306),
    // type 2, count 20. The text offset and the link to the next directory follow.
    std::vector<uint8_t> subDirectory = {1, 0, 0x32, 0x01, 2, 0, 20, 0, 0, 0};
    // Offsets count from the start of the block, not of this directory: the directory is at 26, so
    // its text is at 26 + 2 + 12 + 4 = 44.
    uint32_t textAt = sub + 2 + 12 + 4;
    for (int i = 0; i < 4; ++i) subDirectory.push_back((textAt >> (8 * i)) & 0xFF);
    // A zero link ends the chain of directories.
    for (int i = 0; i < 4; ++i) subDirectory.push_back(0);
    std::vector<uint8_t> date = text("2010:02:03 04:05:06", 20);
    subDirectory.insert(subDirectory.end(), date.begin(), date.end());
    ZoneScope zone("UTC");
    TempDir dir;
    std::string jpeg = makeJpeg(dir, "nested.jpg");
    insertExif(jpeg, exifBlock({{34665, 4, 1, sub}}, 0, subDirectory));
    int64_t seconds = 0;
    JpegPictureFile(jpeg).readPictureMetadata(&seconds, nullptr);
    EXPECT_EQ(seconds, utcSeconds(2010, 2, 3, 4, 5, 6));
}

TEST(JpegMetadata, ReadsTheXmpPacketTheToolWrote) {
    TempDir dir;
    std::string jpeg = makeJpeg(dir, "xmp.jpg", {"-XMP-dc:Title=Harbour at dawn"});
    std::string xmp;
    int64_t date = -1;
    EXPECT_TRUE(JpegPictureFile(jpeg).readPictureMetadata(&date, &xmp));
    EXPECT_EQ(date, 0);
    EXPECT_NE(xmp.find("Harbour at dawn"), std::string::npos) << xmp;
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the packet itself and not with the segment's signature.
    EXPECT_EQ(xmp.rfind("<?xpacket", 0), 0u) << xmp;
}

TEST(JpegSegmentIndexTest, ListsSegmentsAndTheScanData) {
    TempDir dir;
    std::string jpeg = makeJpeg(dir, "index.jpg");
    std::vector<uint8_t> bytes = readBytes(jpeg);
    JpegSegmentIndex index;
    index.build(jpeg);
    ASSERT_GE(index.segmentCount(), 3);
    EXPECT_EQ(index.segmentAt(0).marker, 0xE0);
    EXPECT_EQ(index.segmentAt(index.segmentCount() - 1).marker, JpegSegmentIndex::kScanData);
    EXPECT_EQ(index.markerCount(0xDA), 1);
    const uint8_t* p;
    size_t n;
    // With the last argument true the range starts at the marker bytes themselves, hence offset 2,
    // right behind FF D8.
    ASSERT_TRUE(index.markerSegment(0xE0, 0, &p, &n, true));
    EXPECT_EQ(p, index.data() + 2);
    // The expected bytes contain a NUL, so they are compared with an explicit length. 00 10 is the
    // segment length, 16.
    EXPECT_EQ(std::memcmp(p, "\xFF\xE0\x00\x10JFIF", 8), 0);
    ASSERT_TRUE(index.markerSegment(JpegSegmentIndex::kScanData, 0, &p, &n, true));
    // The scan data is the last entry and runs to the end of the file, so its final two bytes are
    // the end marker FF D9.
    EXPECT_EQ(p + n, index.data() + bytes.size());
    EXPECT_EQ(p[n - 2], 0xFF);
    EXPECT_EQ(p[n - 1], 0xD9);
    // Occurrences and segments count from 0: the file has a single APP0, and the segment count
    // itself is already out of range.
    EXPECT_FALSE(index.markerSegment(0xE0, 1, &p, &n));
    EXPECT_FALSE(index.segment(index.segmentCount(), &p, &n));
}

// Two outcomes are kept apart: a file that starts as a JPEG but breaks off or lies about a length
// throws, while one that is too short or no JPEG gives an empty index and a date of 0.
TEST(JpegSegmentIndexTest, DamagedFilesAreRefusedWithinTheirBytes) {
    TempDir dir;
    std::vector<uint8_t> good = readBytes(makeJpeg(dir, "good.jpg"));
    size_t sos = 0;
    for (size_t i = 2; i + 1 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) {
            sos = i;
            break;
        }
    ASSERT_GT(sos, 0u);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + n); };
    std::vector<uint8_t> longLength = good;
    longLength[4] = 0xFF;  // the APP0 length runs past the end
    longLength[5] = 0xF0;
    std::vector<uint8_t> shortLength = good;
    shortLength[4] = 0;  // a length below its own two bytes
    shortLength[5] = 1;
    std::vector<uint8_t> noMarker = good;
    noMarker[2] = 0x00;
    // FF may be repeated as padding before a marker, so a reader that skips fill bytes must stop
    // at the end of the file when no marker code follows.
    std::vector<uint8_t> fillOnly(200, 0xFF);
    fillOnly[1] = 0xD8;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool throws;
    };
    const Case cases[] = {
        {"no scan", cut(sos), true},
        {"cut inside the scan header", cut(sos + 6), true},
        {"length past the end", longLength, true},
        {"length below two", shortLength, true},
        {"no marker after the start", noMarker, true},
        {"only fill bytes", fillOnly, true},
        {"49 bytes", cut(49), false},
        {"not a JPEG", std::vector<uint8_t>(100, 0x20), false},
    };
    for (const Case& c : cases) {
        std::string path = dir.file("damaged.jpg");
        writeBytes(path, c.bytes);
        // The exact bytes only, so the sanitizer sees any read past them.
        JpegSegmentIndex memory;
        JpegPictureFile picture(path);
        if (c.throws) {
            // The same bytes go through the index in memory and through the file, and both must
            // fail with the same message. The exception is caught by hand because the message is
            // checked, not just the type.
            try {
                memory.build(c.bytes.data(), c.bytes.size());
                ADD_FAILURE() << c.what << " was indexed";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.message(), "Cannot load JPEG file") << c.what;
            }
            try {
                // Even with no output asked for, the file is loaded and its damage reported.
                picture.readPictureMetadata(nullptr, nullptr);
                ADD_FAILURE() << c.what << " was read";
            } catch (const Exception& e) {
                EXPECT_STREQ(e.message(), "Cannot load JPEG file") << c.what;
            }
            EXPECT_FALSE(picture.setXmpPacket("<x/>", -1)) << c.what;
        } else {
            memory.build(c.bytes.data(), c.bytes.size());
            EXPECT_EQ(memory.segmentCount(), 0) << c.what;
            int64_t date = -1;
            EXPECT_TRUE(picture.readPictureMetadata(&date, nullptr)) << c.what;
            EXPECT_EQ(date, 0) << c.what;
            // Rewriting a file that was never indexed would lose it.
            EXPECT_FALSE(picture.setXmpPacket("<x/>", -1)) << c.what;
        }
        // Whether the file was refused or taken as empty, the attempts to set a packet must not
        // have changed a byte.
        EXPECT_EQ(readBytes(path), c.bytes) << c.what;
    }
}

// The same missing file makes reading throw but makes setting a packet answer false, so callers
// have to handle both ways.
TEST(JpegMetadata, MissingFileCannotBeLoaded) {
    TempDir dir;
    JpegPictureFile picture(dir.file("gone.jpg"));
    EXPECT_THROW(picture.readPictureMetadata(nullptr, nullptr), Exception);
    EXPECT_FALSE(picture.setXmpPacket("<x/>", -1));
}

TEST(JpegXmp, SettingTwiceLeavesOnePacketAfterTheFirstSegmentAndKeepsTheRest) {
    ZoneScope zone("Europe/Berlin");
    TempDir dir;
    std::string jpeg = makeJpeg(
        dir, "set.jpg", {"-IFD0:ModifyDate=2004:05:17 14:03:59", "-XMP-dc:Title=Old title"});
    std::vector<uint8_t> scanBefore;
    {
        JpegSegmentIndex index;
        index.build(jpeg);
        const uint8_t* p;
        size_t n;
        index.markerSegment(JpegSegmentIndex::kScanData, 0, &p, &n);
        // The pointer leads into the bytes of the index, which ends with this block, so the scan
        // is copied out.
        scanBefore.assign(p, p + n);
    }
    // The first time is the access time, the second the modification time. They differ so that
    // swapping them would be noticed.
    struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, jpeg.c_str(), times, 0), 0);
    ::chmod(jpeg.c_str(), 0640);
    const std::string first =
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
        "rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:title><rdf:Alt><rdf:li "
        "xml:lang='x-default'>First</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF>"
        "</x:xmpmeta><?xpacket end='w'?>";
    // The second packet is seven bytes longer than the first, so the segment and its length have
    // to be written anew rather than patched in place.
    std::string second = first;
    second.replace(second.find("First"), 5, "Second title");
    JpegPictureFile picture(jpeg);
    // The length -1 goes with NUL-terminated text; the next call passes the size explicitly, so
    // both forms are covered.
    ASSERT_TRUE(picture.setXmpPacket(first.c_str(), -1));
    ASSERT_TRUE(picture.setXmpPacket(second.data(), static_cast<int64_t>(second.size())));

    struct stat st;
    // The times are taken before anything below opens the picture, since reading it could move the
    // access time.
    ASSERT_EQ(::stat(jpeg.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::vector<int> positions;
    EXPECT_EQ(xmpSegments(jpeg, &positions), 1);
    // Place 1 is directly behind the file's first segment, and the single entry shows that the old
    // packet and the first new one are both gone.
    EXPECT_EQ(positions, std::vector<int>{1});
    std::string xmp;
    int64_t date = 0;
    ASSERT_TRUE(picture.readPictureMetadata(&date, &xmp));
    EXPECT_EQ(xmp, second);
    EXPECT_EQ(date, utcSeconds(2004, 5, 17, 12, 3, 59));
    EXPECT_EQ(exiftoolTag("XMP-dc:Title", jpeg), "Second title");
    EXPECT_EQ(exiftoolTag("IFD0:ModifyDate", jpeg), "2004:05:17 14:03:59");
    {
        JpegSegmentIndex index;
        index.build(jpeg);
        const uint8_t* p;
        size_t n;
        index.markerSegment(JpegSegmentIndex::kScanData, 0, &p, &n);
        // Identical scan bytes show that the picture was not decoded and compressed again.
        EXPECT_EQ(std::vector<uint8_t>(p, p + n), scanBefore);
    }
    // Nothing is left beside the picture but its fixture source.
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename());
    // A directory iterator promises no order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"set.jpg", "set.jpg.ppm"}));
}

TEST(JpegXmp, EmptyTextRemovesEveryPacket) {
    TempDir dir;
    std::string jpeg = makeJpeg(dir, "clear.jpg", {"-XMP-dc:Title=Gone soon"});
    // Makes sure there is a packet to remove; otherwise the zero below would prove nothing.
    ASSERT_EQ(xmpSegments(jpeg), 1);
    JpegPictureFile picture(jpeg);
    ASSERT_TRUE(picture.setXmpPacket("", -1));
    EXPECT_EQ(xmpSegments(jpeg), 0);
    std::string xmp = "old";
    picture.readPictureMetadata(nullptr, &xmp);
    EXPECT_EQ(xmp, "");
}

// Checks both sides of the limit: one byte more than kMaxXmpSize is refused with the file
// unchanged, and exactly kMaxXmpSize is written and read back whole. The filler is not XML, so the
// text is stored without being parsed.
TEST(JpegXmp, PacketTooLongForOneSegmentIsRefused) {
    TempDir dir;
    std::string jpeg = makeJpeg(dir, "big.jpg");
    std::vector<uint8_t> before = readBytes(jpeg);
    JpegPictureFile picture(jpeg);
    std::string fits(JpegPictureFile::kMaxXmpSize, 'x');
    std::string tooLong(JpegPictureFile::kMaxXmpSize + 1, 'x');
    EXPECT_FALSE(picture.setXmpPacket(tooLong.c_str(), -1));
    EXPECT_EQ(readBytes(jpeg), before);
    EXPECT_TRUE(picture.setXmpPacket(fits.data(), static_cast<int64_t>(fits.size())));
    std::string xmp;
    picture.readPictureMetadata(nullptr, &xmp);
    EXPECT_EQ(xmp, fits);
}

TEST(JpegXmp, AFolderThatCannotBeWrittenLeavesThePictureAlone) {
    TempDir dir;
    std::string jpeg = makeJpeg(dir, "locked.jpg");
    std::vector<uint8_t> before = readBytes(jpeg);
    // Counts everything in the folder, so a temporary file left behind by the failed write would
    // raise the number.
    auto count = [&] {
        return std::distance(std::filesystem::directory_iterator(dir.path()),
                             std::filesystem::directory_iterator());
    };
    const auto files = count();
    {
        test::ReadOnlyFolder locked(dir.path());
        // A process such as one run by root can write despite the permissions; the refusal cannot
        // be provoked there, so the test is skipped instead of failing.
        if (!locked.binds()) GTEST_SKIP() << "this thread keeps the power to ignore permissions";
        EXPECT_FALSE(JpegPictureFile(jpeg).setXmpPacket("<x/>", -1));
    }
    EXPECT_EQ(readBytes(jpeg), before);
    EXPECT_EQ(count(), files);
}

TEST(JpegXmp, APictureThatDoesNotDecodeIsLeftUntouched) {
    TempDir dir;
    const std::vector<uint8_t> good = readBytes(makeJpeg(dir, "good.jpg"));
    size_t scan = 0;
    // The length behind FF DA counts itself but not the marker, so the compressed data starts at i
    // + 2 + length: a marker at 600 with length 12 gives 614. The nonzero result also ends the
    // loop.
    for (size_t i = 2; i + 3 < good.size() && scan == 0; ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA) scan = i + 2 + (good[i + 2] << 8 | good[i + 3]);
    ASSERT_GT(scan, 0u);
    ASSERT_GT(good.size(), scan + 8);
    // The cut falls halfway through the scan: with the scan at 614 and 1000 bytes in all, 807
    // bytes remain.
    std::vector<uint8_t> cut(good.begin(), good.begin() + (scan + good.size()) / 2);
    std::vector<uint8_t> brokenScan = good;
    // A marker early in the scan: the rest of the picture is lost.
    brokenScan[scan + 2] = 0xFF;
    brokenScan[scan + 3] = 0xD9;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"scan cut short", cut}, {"end marker inside the scan", brokenScan}};
    for (const Case& c : cases) {
        const std::string path = dir.file("damaged.jpg");
        writeBytes(path, c.bytes);
        // Its segments are whole, so the index alone would have let it through.
        JpegSegmentIndex index;
        ASSERT_NO_THROW(index.build(path)) << c.what;
        EXPECT_FALSE(JpegPictureFile(path).setXmpPacket("<x/>", -1)) << c.what;
        EXPECT_EQ(readBytes(path), c.bytes) << c.what;
    }
    // The undamaged file takes the same packet, so the refusals above are due to the damage.
    EXPECT_TRUE(JpegPictureFile(dir.file("good.jpg")).setXmpPacket("<x/>", -1));
}

}  // namespace
}  // namespace lh
