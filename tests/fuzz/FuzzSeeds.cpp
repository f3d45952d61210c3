// Writes the seed inputs of the fuzz targets with the project's own writers:
// lh_fuzz_seeds <source folder> <output folder> makes <output>/<target>/seeds/.
// The SOAP replies come from the stand-in ordering service instead (see
// soap_seeds.py), the one writer of replies the project has.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "acquire/JpegPictureFile.h"
#include "acquire/TiffPictureFile.h"
#include "core/Base64.h"
#include "core/ByteOrder.h"
#include "core/OleDate.h"
#include "fuzz/FuzzDocument.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegCompressor.h"
#include "imaging/JpegDecompressor.h"
#include "imaging/MemoryDib.h"
#include "imaging/Picture.h"
#include "library/ItemStore.h"
#include "library/OrderIndex.h"
#include "library/PropertyRecordDatabase.h"
#include "library/ThumbnailCache.h"
#include "platform/Registry.h"
#include "shared/config/AppConfigFile.h"
#include "shared/crypto/UserConfig.h"
#include "shared/order/OrderDefinition.h"
#include "shared/order/OrderFolder.h"
#include "shared/soap/SOAPParamDateTime.h"

using namespace lh;
namespace fs = std::filesystem;

namespace {

// The output folder from the command line. main sets it before the first seed is written, as
// seedPath builds each path on it.
fs::path gOut;

// The passphrase has to equal the one in the fuzz targets; with another, the enciphered seeds
// would be refused before they reach the code behind the cipher.
CipherSetup fuzzSetup() {
    CipherSetup s;
    s.passphrase = [] { return std::string("fuzz passphrase"); };
    return s;
}

// Makes the target's folder on demand, so a new target needs no preparation; create_directories
// accepts a folder that is already there.
fs::path seedPath(const std::string& target, const std::string& name) {
    const fs::path folder = gOut / target / "seeds";
    fs::create_directories(folder);
    return folder / name;
}

// Binary mode keeps line ends and other bytes as they are. A seed of the same name from an earlier
// run is replaced.
void seed(const std::string& target, const std::string& name, const std::string& bytes) {
    std::ofstream(seedPath(target, name), std::ios::binary) << bytes;
}

void seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    seed(target, name, std::string(bytes.begin(), bytes.end()));
}

// A file that cannot be opened gives an empty string and no error.
std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file written in a scratch folder, moved into the seeds.
void seedFile(const std::string& target, const std::string& name, const fs::path& written) {
    // Without overwrite_existing, copy_file would fail on the seeds of an earlier run.
    fs::copy_file(written, seedPath(target, name), fs::copy_options::overwrite_existing);
    fs::remove(written);
}

// Rows are packed without padding, so channel c of pixel (x, y) is at (y * width + x) * channels +
// c. Values wrap at 256: x 32, y 16 and c 2 give 224 + 48 + 120 = 392, stored as 136.
std::vector<uint8_t> gradient(int width, int height, int channels) {
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(size_t(y) * width + x) * channels + c] = uint8_t(x * 7 + y * 3 + c * 60);
    return pixels;
}

// channels has to fit the input kind: the calls below pass 3 for kBgr, 1 for kGrey and 4 for
// kYccAlpha. The row stride is width * channels because gradient packs its rows. A failed
// compression aborts the program, so that no run ends normally with this seed left out.
std::vector<uint8_t> jpeg(int width, int height, JpegCompressor::Input input, int channels,
                          std::vector<JpegMarker> markers = {}) {
    const std::vector<uint8_t> pixels = gradient(width, height, channels);
    JpegCompressor writer;
    writer.setQuality(75);
    writer.setMarkers(std::move(markers));
    if (!writer.compress(pixels.data(), ptrdiff_t(width) * channels, width, height, input))
        std::abort();
    return writer.takeBytes();
}

// An EXIF block with a DateTime in the first directory and a pointer to an
// EXIF directory holding DateTimeOriginal: little-endian TIFF layout.
std::vector<uint8_t> exifBlock() {
    // Offsets in the block count from the II, which is six bytes into the vector, after Exif and
    // two zero bytes.
    std::vector<uint8_t> b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    const char date[] = "2024:02:29 13:45:30";
    // First directory at 8: two entries, then the next-directory link.
    u16(2);
    // An entry takes 12 bytes: tag, type, count, then a value or an offset. The date needs 20
    // bytes and does not fit in the last four, so its offset goes there: 8 for the header, 2 for
    // the entry count, 24 for two entries and 4 for the link make 38.
    u16(306), u16(2), u32(20), u32(8 + 2 + 24 + 4);
    // The EXIF directory follows the first date directly, at 38 + 20 = 58.
    u16(34665), u16(4), u32(1), u32(8 + 2 + 24 + 4 + 20);
    u32(0);
    // The text has 19 characters; the twentieth byte is the NUL, which the count in the entry
    // includes.
    b.insert(b.end(), date, date + 20);
    // The EXIF directory: one entry.
    u16(1);
    // The second date lies behind this directory: 58 + 2 + 12 + 4 = 76. Adding an entry to either
    // directory shifts the offsets of what follows it.
    u16(36867), u16(2), u32(20), u32(8 + 2 + 24 + 4 + 20 + 2 + 12 + 4);
    u32(0);
    b.insert(b.end(), date, date + 20);
    return b;
}

void jpegSeeds(const fs::path& scratch) {
    // 33 by 17 and 20 by 9 are no multiples of the 8-pixel JPEG block, so the decoder also meets
    // blocks that the image fills only in part.
    seed("jpeg_decode", "colour.jpg", jpeg(33, 17, JpegCompressor::Input::kBgr, 3));
    seed("jpeg_decode", "grey.jpg", jpeg(20, 9, JpegCompressor::Input::kGrey, 1));
    seed("jpeg_decode", "four-channel.jpg", jpeg(16, 16, JpegCompressor::Input::kYccAlpha, 4));
    seed("jpeg_decode", "with-comment.jpg",
         jpeg(24, 24, JpegCompressor::Input::kBgr, 3, {{0xFE, {'h', 'i'}}}));

    const std::vector<uint8_t> exif = exifBlock();
    const std::vector<uint8_t> withExif =
        jpeg(64, 48, JpegCompressor::Input::kBgr, 3, {{0xE1, {exif.begin() + 0, exif.end()}}});
    seed("jpeg_segments", "exif.jpg", withExif);
    seed("jpeg_decode", "exif.jpg", withExif);
    // The same with an XMP packet stored by the image file library.
    const fs::path photo = scratch / "xmp.jpg";
    // The stream is a temporary that closes at the end of this statement, so the photo is complete
    // on disk before JpegPictureFile opens it.
    std::ofstream(photo, std::ios::binary)
        .write(reinterpret_cast<const char*>(withExif.data()), std::streamsize(withExif.size()));
    JpegPictureFile picture(photo.string());
    const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><r/></x:xmpmeta>";
    // No save follows, unlike for the TIFF below: the seed is copied from the same path, so the
    // packet has to be in the file when this call returns.
    if (!picture.setXmpPacket(packet.c_str(), int64_t(packet.size()))) std::abort();
    seedFile("jpeg_segments", "exif-xmp.jpg", photo);
    seed("jpeg_segments", "plain.jpg", jpeg(50, 50, JpegCompressor::Input::kBgr, 3));
}

void tiffSeeds(const fs::path& scratch) {
    std::vector<uint8_t> pixels = gradient(13, 7, 3);
    // The view points into pixels, which is declared first and so outlives picture and both saves.
    // 13 * 3 is the length of a row in bytes, and the 3 after it that of a pixel.
    TiffPictureFile picture(PixelView{pixels.data(), 13 * 3, 3, 13, 7, false});
    const fs::path plain = scratch / "plain.tif";
    picture.save(plain.string(), std::string(), 0);
    seedFile("tiff_load", "plain.tif", plain);
    const std::string packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>";
    picture.setXmpPacket(packet.c_str(), int64_t(packet.size()));
    const fs::path withXmp = scratch / "xmp.tif";
    picture.save(withXmp.string(), std::string(), 0);
    seedFile("tiff_load", "xmp.tif", withXmp);
}

void textSeeds() {
    // One to three bytes cover the endings of Base64: f takes two padding signs, fo one and foo
    // none. 57 bytes encode to 76 characters, the longest line MIME allows. The last text starts
    // with a NUL and so needs its length given.
    const std::string bytes[] = {
        "", "f", "fo", "foo", std::string(57, 'x'), std::string("\0\xff\x80\x01", 4)};
    int n = 0;
    // n runs on through both loops: the six texts give seeds 0 to 11, the even ones encoded with
    // no flags.
    for (const auto& b : bytes)
        for (int flags : {0, Base64NoPadding | Base64NoLineBreaks})
            seed("base64", "encoded-" + std::to_string(n++) + ".txt", base64Encode(b, flags));

    // The dates sit at the edges of the OLE range: a leap day, day zero (30 December 1899), the
    // first and the last year, and 1850 at 06:00, where the day number is negative while the
    // fraction still counts the time forwards.
    const OleDateFields dates[] = {{2024, 2, 29, 13, 45, 30},
                                   {1899, 12, 30, 0, 0, 0},
                                   {100, 1, 1, 0, 0, 0},
                                   {1850, 6, 1, 6, 0, 0},
                                   {9999, 12, 31, 23, 59, 59}};
    n = 0;
    for (const auto& f : dates) {
        double date = 0;
        if (!oleDateFromFields(f, date)) std::abort();
        seed("ole_date", "date-" + std::to_string(n++) + ".txt",
             SOAPParamDateTime::formatOleDate(date));
    }
    seed("ole_date", "date-only.txt", std::string("2024-02-29"));
}

void xmlSeeds(const fs::path& source) {
    fuzz::Document document;
    document.id.setValue("42");
    document.title.setValue("Prints \xE2\x82\xAC & more");
    document.express.setValue(true);
    // Noon on 29 February 2024: the whole part counts days from 30 December 1899 and the fraction
    // is the time of day.
    document.created.setValue(45351.5);
    document.total.setValue(19.99f);
    document.ratio.setValue(0.75f);
    document.count.setValue(-3);
    // The sequence ]]> ends a CDATA section, so a writer cannot put this text into a single one as
    // it stands.
    document.note.setValue("keep ]]> and <b>tags</b>");
    document.shipTo.street.setValue("1 Main St");
    document.shipTo.number.setValue(7);
    for (const char* street : {"Elm", "Oak"}) {
        auto item = document.previous.newItem();
        // newItem returns the base type; the cast holds because AddressArray makes nothing but
        // Address items. The street is set first, as the item is moved away on the next line.
        static_cast<fuzz::Address*>(item.get())->street.setValue(street);
        document.previous.addItem(std::move(item));
    }
    document.codes.addText("SPRING");
    document.codes.addText("FALL");
    std::string text;
    document.toXml(text, NameModeElement);
    seed("xml_model", "document.xml", text);

    // Order documents: the test documents as the writer writes them, and one
    // carrying credentials, which is stored enciphered.
    OrderFolder folder(gOut.string(), "order.xml", fuzzSetup());
    for (const auto& entry : fs::directory_iterator(source / "tests/data/ordering")) {
        OrderDefinition order;
        // A document that does not read is passed over and the run goes on. order is new for each
        // file, so nothing carries over from the one before.
        if (!order.readText(fileText(entry.path()))) continue;
        seed("order_document", entry.path().filename().string(), order.text());
        // The plain seed is already written at this point, so the credentials go into the
        // enciphered seed and not into prints-order.xml.
        if (entry.path().filename() == "prints-order.xml") {
            order.header().authentication().login().setValue("ada@example.org");
            order.header().authentication().password().setValue("s3cret");
            std::string bytes;
            if (!folder.encode(order, bytes)) std::abort();
            seed("order_document", "enciphered-order.dat", bytes);
        }
    }

    // The built-in configuration, as text and as the enciphered file.
    const std::string builtin = fileText(source / "resources/appconfig/builtin.xml");
    seed("app_config", "builtin.xml", builtin);
    const fs::path file = gOut / "config.dat";
    if (!AppConfigFile(file.string(), fuzzSetup()).write(builtin)) std::abort();
    seedFile("app_config", "builtin.dat", file);
}

void credentialSeeds() {
    // The path can stay empty because record() returns the text directly and nothing is saved or
    // loaded here.
    UserConfig config("", fuzzSetup());
    config.authenticationKey = "7f3c9a1e";
    config.logonName = "ada@example.org";
    config.logonPassword = "s3cret=pw!";
    config.cardType = "VISA";
    config.cardNumber = "4111111111111111";
    config.cardExpiry = "12/09";
    seed("credential_store", "record.txt", config.record());
    UserConfig empty("", fuzzSetup());
    seed("credential_store", "empty.txt", empty.record());
}

void registrySeeds(const fs::path& scratch) {
    const fs::path hive = scratch / "user.reg";
    Registry registry({hive.string(), 0600}, {(scratch / "machine.reg").string(), 0600});
    const std::string key = "Software\\Lumenhaven\\Lumenhaven Image Companion";
    // Together the values bring quotes, backslashes, a line break, an empty value name, three
    // types besides plain strings and a key without values into the hive.
    registry.setString(RegRoot::CurrentUser, key, "Name", "Ada \"the\" \\user\\");
    registry.setDword(RegRoot::CurrentUser, key, "Count", 0x12345678);
    registry.setString(RegRoot::CurrentUser, key, "", "default");
    registry.setString(RegRoot::CurrentUser, key + "\\Lines", "Two", "one\ntwo");
    const std::vector<uint8_t> blob(100, 0xAB);
    registry.setValue(RegRoot::CurrentUser, key + "\\Binary", "Blob", RegType::Binary, blob.data(),
                      blob.size());
    // The length of 7 is the six characters of %HOME% and the NUL.
    registry.setValue(RegRoot::CurrentUser, key, "Path", RegType::ExpandString, "%HOME%", 7);
    registry.createKey(RegRoot::CurrentUser, "Software\\Empty");
    // registry is still alive here and nothing flushes it, so this relies on each change being in
    // the file once its call returns.
    seedFile("registry_hive", "user.reg", hive);
    fs::remove(scratch / "user.reg.lock");
}

void storageSeeds(const fs::path& scratch) {
    // Fixed keys stay the same from run to run, which keys from Uuid::create would not.
    const Uuid keys[] = {
        Uuid(0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 1}),
        Uuid(0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 2}),
        Uuid(0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 3})};

    // Records of one, two and three blocks, and a freed one between them.
    const fs::path records = scratch / "records.db";
    if (!RecordDatabase::create(records.string(), 256, 1)) std::abort();
    {
        // The inner scope lets go of the database before seedFile copies and removes its file. The
        // other stores below are handled in the same way.
        RefPtr<RecordDatabase> db(new RecordDatabase(records.string(), 4));
        const std::string sizes[] = {std::string(10, 'a'), std::string(300, 'b'),
                                     std::string(600, 'c')};
        for (int i = 0; i < 3; ++i) db->putData(keys[i], sizes[i].data(), int32_t(sizes[i].size()));
        db->remove(keys[1]);
    }
    seedFile("record_database", "records.db", records);

    const fs::path store = scratch / "store.db";
    if (!ItemStore::create(store.string())) std::abort();
    {
        RefPtr<PropertyRecordDatabase> db(new PropertyRecordDatabase(store.string(), 4));
        for (int i = 0; i < 3; ++i) {
            PropertyRecord record;
            record.set("id", PropertyValue::fromUuid(keys[i]), false);
            record.set("filename", PropertyValue::fromString("photo.jpg"), false);
            record.set("folder", PropertyValue::fromString("/home/ada/Pictures"), false);
            record.set("rating", PropertyValue::fromInt(i), false);
            record.set("timestamp",
                       PropertyValue::fromDateTime(DateTime(2024, 2, 29, 13, 45, 30, 0)), false);
            // The links form a circle: record 0 names key 1, record 1 names key 2 and record 2
            // names key 0. The first two therefore name a record that is not stored yet when they
            // are put.
            record.set("link", PropertyValue::fromUuid(keys[(i + 1) % 3]), false);
            const uint8_t bytes[] = {1, 2, 3};
            record.set("blob", PropertyValue::fromBinary(bytes, 3), false);
            db->put(record);
        }
    }
    seedFile("property_records", "store.db", store);

    const fs::path order = scratch / "order.odr";
    if (!OrderIndex::create(order.string())) std::abort();
    {
        RefPtr<OrderIndex> index(new OrderIndex(order.string()));
        for (const Uuid& key : keys) index->append(key);
    }
    seedFile("order_index", "order.odr", order);

    const fs::path thumbs = scratch / "thumbs.db";
    // Small blocks keep the seed small: a cache grows by a hundred at a time.
    if (!ThumbnailCache::create(thumbs.string(), 256)) std::abort();
    {
        ThumbnailCache cache(thumbs.string(), 100, 100);
        RefPtr<Dib> image(new MemoryDib(40, 30));
        RefPtr<Picture> picture(new Picture(image.get(), false));
        cache.store(keys[0], FileTime(1000), picture.get());
    }
    seedFile("thumbnail_cache", "thumbs.db", thumbs);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source folder> <output folder>\n", argv[0]);
        return 2;
    }
    const fs::path source = argv[1];
    gOut = argv[2];
    // Some writers need a real path to work on. The folder lies in the output folder, so one
    // create_directories makes both, and remove_all at the end takes away whatever the writers
    // leave behind.
    const fs::path scratch = gOut / ".scratch";
    fs::create_directories(scratch);
    // gOut and the scratch folder have to be in place by now. The steps do not build on one
    // another's results, so their order is free.
    jpegSeeds(scratch);
    tiffSeeds(scratch);
    textSeeds();
    xmlSeeds(source);
    credentialSeeds();
    registrySeeds(scratch);
    storageSeeds(scratch);
    fs::remove_all(scratch);
    return 0;
}
