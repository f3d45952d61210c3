/*
 * The tests store the configuration in an enciphered file and read it back. Saving parses the text
 * first and writes the marker and the cipher's output afterwards, and loading goes the other way
 * and replaces the model only when every step has succeeded. Most tests therefore look at the
 * return value and also at what must stay as it was: the model, the path, the last write time or
 * the old file. The files for the bad cases are put together by hand with fileOf.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Utf16.h"
#include "shared/config/AppConfigFile.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/crypto/FileEncrypt.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

// Version 3 and two countries, US before CA. The tests rely on these numbers to recognise this
// configuration, so a change here affects most of them.
const char* kConfig =
    "<GetApplicationConfigResult><MajorVersion>3</MajorVersion><Application><SupportedCountries>"
    "<GeoCountry><CountryCode>US</CountryCode></GeoCountry><GeoCountry><CountryCode>CA</"
    "CountryCode>"
    "</GeoCountry></SupportedCountries></Application></GetApplicationConfigResult>";

// A fixed passphrase makes a file from fileOf readable for any config built with this setup. It is
// given as a function, since that is what CipherSetup stores.
CipherSetup testCipher() {
    return CipherSetup{
        .passphrase = [] { return std::string("0123456789abcdef0123456789abcdef"); }};
}

// Reads in binary mode, so that no byte is changed on the way. A file that cannot be opened gives
// an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The file form written by hand: marker, then the cipher's output.
std::string fileOf(const std::string& plain, const std::string& marker = "eenncc") {
    // Uses the same container and passphrase as the class under test, so the result can be
    // compared byte by byte. The marker can be replaced to build a file that must be refused.
    std::vector<uint8_t> out;
    FileEncrypt cipher(AppConfigFile::kContainer);
    EXPECT_TRUE(cipher.encryptBuffer(plain, out, testCipher().passphrase()));
    return marker + std::string(out.begin(), out.end());
}

// Needs a model, because root() is null after release and is dereferenced here.
size_t countries(const ApplicationConfig& config) {
    return config.root()
        ->application()
        .element("SupportedCountries")
        .array("GeoCountryArray")
        .itemCount();
}

class AppConfigStoreTest : public ::testing::Test {
protected:
    // Must stay above path, as members are initialised in the order of their declaration and path
    // is made from dir.
    TempDir dir;
    std::string path = dir.file("lhappconfig.dat");
};

TEST_F(AppConfigStoreTest, SaveWritesMarkerAndCipherAndLoadReadsIt) {
    ApplicationConfig config(testCipher());
    config.setPath(path);
    ASSERT_TRUE(config.save(kConfig));
    EXPECT_EQ(bytesOf(path), fileOf(kConfig));  // "eenncc", length, RC4 of the text
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask removes the file type bits. What remains must be 0600, which lets only the owner
    // read and write the file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Saving does not record a write time. Only a load does, as the second config below shows.
    EXPECT_TRUE(config.lastWriteTime().isZero());

    ApplicationConfig loaded(testCipher());
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.path(), path);
    EXPECT_FALSE(loaded.lastWriteTime().isZero());
    EXPECT_EQ(loaded.root()->text("MajorVersion"), "3");
    EXPECT_EQ(countries(loaded), 2u);
}

// The deciphered text may be UTF-16 and must then give the same model as UTF-8.
TEST_F(AppConfigStoreTest, Utf16PlainTextIsConverted) {
    std::string utf16;
    appendUtf16le(utf16, utf8ToUtf16(kConfig));
    struct Case {
        std::string plain;
        bool readable;
    };
    // The text begins with "<", which is 3C 00 in little-endian UTF-16. The zero in second place
    // is what gives it away when there is no mark.
    const Case cases[] = {
        {utf16, true},               // no mark, zero second byte
        {"\xFF\xFE" + utf16, true},  // with the mark
    };
    for (const Case& c : cases) {
        writeFile(path, fileOf(c.plain));
        ApplicationConfig config(testCipher());
        EXPECT_EQ(config.load(path), c.readable);
        EXPECT_EQ(config.root()->text("MajorVersion"), "3");
    }
    // Short texts count as UTF-16 only with the mark.
    EXPECT_EQ(AppConfigFile::decodePlainText(std::string("a\0b", 3)), std::string("a\0b", 3));
    // The literal is split because the "a" would otherwise be read as another digit of the hex
    // escape. The length is given since the text contains zero bytes: two for the mark and two for
    // the letter.
    EXPECT_EQ(AppConfigFile::decodePlainText(std::string("\xFF\xFE"
                                                         "a\0",
                                                         4)),
              "a");
    // Four bytes are enough to be recognised without a mark, while the three bytes of the first
    // check stay as they are.
    EXPECT_EQ(AppConfigFile::decodePlainText(std::string("a\0b\0", 4)), "ab");
}

TEST_F(AppConfigStoreTest, DamagedFilesAreRefusedAndTheModelStays) {
    const std::string good = fileOf(kConfig);
    std::string wrongLength = good;
    // The marker takes up the bytes 0 to 5, so byte 6 is the first one of the length field.
    wrongLength[6] = static_cast<char>(wrongLength[6] + 1);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The rows go from the outside inwards: first marker and length are wrong, then the deciphered
    // text is no XML, and at last the XML is well formed but has another root.
    const Case cases[] = {
        {"empty", ""},
        {"plain XML", kConfig},
        {"byte-order mark", "\xFF\xFE<x/>"},
        {"wrong marker", fileOf(kConfig, "eenncd")},
        {"marker only", "eenncc"},
        {"truncated", good.substr(0, good.size() - 10)},
        {"longer than its length", good + "x"},
        {"length field wrong", wrongLength},
        {"garbage deciphered", fileOf("\x13\x77 not a configuration at all")},
        {"truncated XML inside", fileOf(std::string(kConfig).substr(0, 150))},
        {"other root element", fileOf("<Other><MajorVersion>9</MajorVersion></Other>")},
    };
    for (const Case& c : cases) {
        ApplicationConfig config(testCipher());
        // Gives the config a model to lose. The checks after the failed load show that it still
        // has version 3 and both countries, and that neither path nor write time was taken over.
        ASSERT_TRUE(config.parse(kConfig));
        writeFile(path, c.bytes);
        EXPECT_FALSE(config.load(path)) << c.what;
        EXPECT_EQ(config.root()->text("MajorVersion"), "3") << c.what;
        EXPECT_EQ(countries(config), 2u) << c.what;
        EXPECT_TRUE(config.path().empty()) << c.what;
        EXPECT_TRUE(config.lastWriteTime().isZero()) << c.what;
    }
    ApplicationConfig config(testCipher());
    EXPECT_FALSE(config.load(dir.file("missing.dat")));
}

TEST_F(AppConfigStoreTest, AnotherPassphraseCannotReadTheFile) {
    writeFile(path, fileOf(kConfig));
    ApplicationConfig other(
        CipherSetup{.passphrase = [] { return std::string("another machine"); }});
    EXPECT_FALSE(other.load(path));
    // The root is there even though nothing was loaded. A new config starts with an empty model,
    // so its texts are empty.
    EXPECT_EQ(other.root()->text("MajorVersion"), "");
}

// A file written before the passphrase came from the installation's id opens
// once with the former passphrase and is written again with the current one.
TEST_F(AppConfigStoreTest, AFileOfTheFormerPassphraseIsReadOnceAndRewritten) {
    writeFile(path, fileOf(kConfig));
    // The former passphrase is explicitly absent here, so this setup can open the file only after
    // it has been rewritten.
    const CipherSetup now{.passphrase = [] { return std::string("the installation's id"); },
                          .formerPassphrase = nullptr};
    CipherSetup upgraded = now;
    upgraded.formerPassphrase = testCipher().passphrase;
    ApplicationConfig config(upgraded);
    ASSERT_TRUE(config.load(path));
    EXPECT_EQ(countries(config), 2u);
    EXPECT_EQ(config.path(), path);

    // Proves the rewriting: this config knows nothing but the current passphrase and can still
    // read the file.
    ApplicationConfig onlyNow(now);
    ASSERT_TRUE(onlyNow.load(path));
    EXPECT_EQ(countries(onlyNow), 2u);
    // The counterpart, with the old passphrase alone. Its failure shows that the file on disk was
    // really replaced.
    CipherSetup before = testCipher();
    before.formerPassphrase = nullptr;
    ApplicationConfig withOld(before);
    EXPECT_FALSE(withOld.load(path));
}

// Every parse has to start from an empty model. If it added to the existing one, the count would
// be 4 after the second time.
TEST_F(AppConfigStoreTest, ReparsingAndReloadingNeverDoubleArrays) {
    ApplicationConfig config(testCipher());
    config.setPath(path);
    ASSERT_TRUE(config.save(kConfig));
    ASSERT_TRUE(config.parse(kConfig));
    EXPECT_EQ(countries(config), 2u);
    ASSERT_TRUE(config.load(path));
    ASSERT_TRUE(config.load(path));
    EXPECT_EQ(countries(config), 2u);

    // A newer file with one country replaces the model instead of adding to it.
    std::string newer = kConfig;
    newer.replace(newer.find("<GeoCountry><CountryCode>US"), 43, "");
    // A second config writes the file, so the first one can learn of the change only by loading
    // it.
    ApplicationConfig writer(testCipher());
    writer.setPath(path);
    ASSERT_TRUE(writer.save(newer));
    ASSERT_TRUE(config.load(path));
    ASSERT_EQ(countries(config), 1u);
    EXPECT_EQ(config.root()
                  ->application()
                  .element("SupportedCountries")
                  .array("GeoCountryArray")
                  .item(0)
                  ->text("CountryCode"),
              "CA");
}

TEST_F(AppConfigStoreTest, SaveReportsAFailedWriteAndKeepsTheOldFile) {
    ApplicationConfig config(testCipher());
    config.setPath(path);
    ASSERT_TRUE(config.save(kConfig));
    const std::string before = bytesOf(path);
    // The text breaks off before its closing tags. Parsing comes before writing, so neither the
    // file nor the model is touched.
    EXPECT_FALSE(config.save("<GetApplicationConfigResult><MajorVersion>4"));  // does not parse
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(config.root()->text("MajorVersion"), "3");

    ApplicationConfig blocked(testCipher());
    blocked.setPath(path + "/inside-a-file");  // the folder is a file: cannot be written
    EXPECT_FALSE(blocked.save(kConfig));
    // Here the parsing succeeds and only the writing fails. The result is false, yet the new model
    // is in place, so a caller must not take false to mean that nothing changed.
    EXPECT_EQ(blocked.root()->text("MajorVersion"), "3");  // parsed all the same
    ApplicationConfig noPath(testCipher());
    EXPECT_FALSE(noPath.save(kConfig));
}

// Compares the file's time with the one recorded by the last load. Without a load there is no such
// time, and an existing file then counts as newer.
TEST_F(AppConfigStoreTest, FileNewerOnlyAfterALaterWrite) {
    ApplicationConfig config(testCipher());
    config.setPath(path);
    ASSERT_TRUE(config.save(kConfig));
    EXPECT_TRUE(config.isFileNewer());  // saved, never loaded
    ASSERT_TRUE(config.load(path));
    EXPECT_FALSE(config.isFileNewer());
    // Sets the access and modification times to a later moment directly, so the test does not have
    // to wait for the clock to move on.
    struct timeval later[2] = {{2000000000, 0}, {2000000000, 0}};
    ASSERT_EQ(::utimes(path.c_str(), later), 0);
    EXPECT_TRUE(config.isFileNewer());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // A file that no longer exists is not newer, so there is no reason to reload it.
    EXPECT_FALSE(config.isFileNewer());
}

// Release drops the model and the write time but keeps the path, so the config can be loaded again
// from where it came.
TEST_F(AppConfigStoreTest, ReleaseAndCreateEmpty) {
    ApplicationConfig config(testCipher());
    writeFile(path, fileOf(kConfig));
    ASSERT_TRUE(config.load(path));
    config.release();
    EXPECT_EQ(config.root(), nullptr);
    EXPECT_TRUE(config.lastWriteTime().isZero());
    EXPECT_EQ(config.path(), path);
    // Gives the config a model again, but one without content: the countries can be counted and
    // there are none.
    ASSERT_TRUE(config.createEmpty());
    EXPECT_EQ(countries(config), 0u);
    ASSERT_TRUE(config.load(config.path()));
    EXPECT_EQ(countries(config), 2u);
}

}  // namespace
}  // namespace lh
