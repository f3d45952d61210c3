/*
 * Drives Registry through its two hive files in a temporary folder, from calls with a root, key
 * path and value name to REGEDIT4 text on disk and back. Some tests write through the store and
 * check the file or read it with another store; others place a file by hand and check how it is
 * parsed. Outcomes come back as RegStatus, with the words for a failure in the static
 * Registry::lastError. The later tests cover what surrounds the text: file modes, writers in
 * separate processes, folders that refuse a write, and the choice of the machine hive's path.
 */
#include "platform/Registry.h"
#include "testsupport/Files.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"
#include "testsupport/WriteFaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lh {
namespace {

namespace fs = std::filesystem;

// Three levels deep with spaces in the last name, so writing here also has to create the parent
// keys.
const char kKey[] = "Software\\Lumenhaven\\Lumenhaven Image Companion";

class RegistryTest : public ::testing::Test {
protected:
    // The folders in these paths do not exist yet. A first write through the store must make them,
    // and a test that places a file by hand has to create them itself.
    void SetUp() override {
        dir_ = temp_.path();
        userPath_ = dir_ + "/cfg/lumenhaven/user.reg";
        machinePath_ = dir_ + "/etc/lumenhaven/machine.reg";
    }

    // Each call gives a separate store on the same two files, so a second one can know only what
    // reached the disk.
    Registry make() const { return Registry({userPath_, 0600}, {machinePath_, 0644}); }

    TempDir temp_;

    std::string dir_;
    std::string userPath_;
    std::string machinePath_;
};

// Keeps NUL bytes, terminators included; expected texts therefore need an explicit length.
std::string asText(const RegValue& v) {
    return std::string(v.data.begin(), v.data.end());
}

TEST_F(RegistryTest, ValuesKeepTypeAndBytesThroughTheFile) {
    struct Case {
        const char* name;
        RegType type;
        // A string with its own length, since several cases hold NUL bytes that would cut a C
        // string short.
        std::string bytes;
    };
    // Lengths count the terminator: "hello world" is 11 letters and so 12 bytes. NoTerminator has
    // none and must not gain one, ShortDword has fewer bytes than a number needs, and the case
    // with an empty name is the key's unnamed value.
    const Case cases[] = {
        {"Plain", RegType::String, std::string("hello world\0", 12)},
        {"Quotes \"and\" \\slashes\\", RegType::String, std::string("C:\\Temp \"x\"\0", 12)},
        {"Empty", RegType::String, std::string("\0", 1)},
        {"TwoLines", RegType::String, std::string("one\ntwo\0", 8)},
        {"NoTerminator", RegType::String, std::string("abc", 3)},
        {"Utf8", RegType::String, std::string("caf\xC3\xA9\0", 6)},
        {"Number", RegType::Dword, std::string("\x78\x56\x34\x12", 4)},
        {"AllOnes", RegType::Dword, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"ShortDword", RegType::Dword, std::string("\x01\x02", 2)},
        {"Blob", RegType::Binary, std::string("\x00\x01\xFE\xFF", 4)},
        {"EmptyBlob", RegType::Binary, std::string()},
        {"LongBlob", RegType::Binary, std::string(100, '\x5A')},
        {"Expand", RegType::ExpandString, std::string("%HOME%\0", 7)},
        {"", RegType::String, std::string("default\0", 8)},
    };
    {
        // Gone before the reader is made, so nothing can be answered from the writer's memory.
        Registry writer = make();
        for (const auto& c : cases)
            ASSERT_EQ(writer.setValue(RegRoot::CurrentUser, kKey, c.name, c.type, c.bytes.data(),
                                      c.bytes.size()),
                      RegStatus::Ok)
                << c.name;
    }
    Registry reader = make();
    for (const auto& c : cases) {
        RegValue v;
        ASSERT_EQ(reader.queryValue(RegRoot::CurrentUser, kKey, c.name, v), RegStatus::Ok)
            << c.name;
        // The type is checked apart from the bytes, because a text or number stored in an unusual
        // form could come back with the right bytes under another type.
        EXPECT_EQ(v.type, c.type) << c.name;
        EXPECT_EQ(asText(v), c.bytes) << c.name;
    }
}

// Pins the exact text, including the order of keys and values, so any change to the format shows
// here.
TEST_F(RegistryTest, WritesTheRegedit4Form) {
    Registry r = make();
    ASSERT_EQ(r.setString(RegRoot::CurrentUser, kKey, "Name", "a\"b\\c"), RegStatus::Ok);
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, kKey, "Count", 0xFFFFFFFF), RegStatus::Ok);
    const uint8_t blob[] = {1, 0xAB};
    ASSERT_EQ(r.setValue(RegRoot::CurrentUser, kKey, "Blob", RegType::Binary, blob, 2),
              RegStatus::Ok);
    ASSERT_EQ(r.setString(RegRoot::CurrentUser, "Software\\Other", "", "x"), RegStatus::Ok);
    // Parents that were never written to get sections of their own, and a blank line ends each
    // section. Quotes and backslashes gain a backslash, so a"b\c is stored as a\"b\\c; the unnamed
    // value is written as @.
    EXPECT_EQ(readFile(userPath_),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Lumenhaven]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Lumenhaven\\Lumenhaven Image Companion]\n"
              "\"Name\"=\"a\\\"b\\\\c\"\n"
              "\"Count\"=dword:ffffffff\n"
              "\"Blob\"=hex:01,ab\n\n"
              "[HKEY_CURRENT_USER\\Software\\Other]\n"
              "@=\"x\"\n\n");
}

TEST_F(RegistryTest, ReadsFilesWrittenByHand) {
    fs::create_directories(fs::path(userPath_).parent_path());
    // Uses forms the store's own output above does not show: CRLF line ends, a comment, a root in
    // small letters, spaces around the equals sign, bytes continued after a backslash, a number
    // with two digits and a name given twice.
    writeFile(userPath_,
              "REGEDIT4\r\n"
              "\r\n"
              "; a comment\r\n"
              "[hkey_current_user\\SOFTWARE\\Test]\r\n"
              "\"Text\" = \"value\"\r\n"
              "\"Blob\"=hex:00,01,02,\\\r\n"
              "  03,04\r\n"
              "\"Short\"=dword:1f\r\n"
              "\"Kind\"=hex(7):61,00,00\r\n"
              "\"Text\"=\"second wins\"\r\n");
    Registry r = make();
    RegValue v;
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Software\\Test", "Blob", v), RegStatus::Ok);
    // The continued line joins the first without a gap: three bytes and then two.
    EXPECT_EQ(asText(v), std::string("\0\1\2\3\4", 5));
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Software\\Test", "Short", v), RegStatus::Ok);
    // The digits 1f are padded to 32 bits and stored lowest byte first.
    EXPECT_EQ(asText(v), std::string("\x1F\0\0\0", 4));
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Software\\Test", "Kind", v), RegStatus::Ok);
    // The number in hex(7) is kept as the type.
    EXPECT_EQ(uint32_t(v.type), 7u);
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Software\\Test", "Text", v), RegStatus::Ok);
    // The later line replaces the earlier one. The file holds no terminator for a text, so reading
    // adds it: 11 letters make 12 bytes.
    EXPECT_EQ(asText(v), std::string("second wins\0", 12));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    Registry r = make();
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, "Software\\MixedCase", "ViewList", 1),
              RegStatus::Ok);
    // Differs from the first write in case alone, so it must reach the same value and not add a
    // second one.
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, "SOFTWARE\\mixedcase", "VIEWLIST", 2),
              RegStatus::Ok);
    RegValue v;
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "software\\MIXEDCASE", "viewlist", v),
              RegStatus::Ok);
    // The lowest byte comes first, so this is the number from the second write.
    EXPECT_EQ(v.data[0], 2);
    std::vector<std::string> names;
    ASSERT_EQ(r.valueNames(RegRoot::CurrentUser, "Software\\MixedCase", names), RegStatus::Ok);
    // One name in its first spelling shows that the second write changed the number only.
    EXPECT_EQ(names, std::vector<std::string>{"ViewList"});
    std::vector<std::string> keys;
    ASSERT_EQ(r.subkeys(RegRoot::CurrentUser, "software", keys), RegStatus::Ok);
    EXPECT_EQ(keys, std::vector<std::string>{"MixedCase"});
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
    Registry r = make();
    RegValue v;
    // The same status covers a missing key here and, further down, a missing value in a key that
    // exists.
    EXPECT_EQ(r.queryValue(RegRoot::CurrentUser, kKey, "Nothing", v), RegStatus::NotFound);
    EXPECT_EQ(r.openKey(RegRoot::CurrentUser, kKey), RegStatus::NotFound);
    EXPECT_FALSE(fs::exists(userPath_)) << "reading must not create the hive";
    ASSERT_EQ(r.createKey(RegRoot::CurrentUser, kKey), RegStatus::Ok);
    EXPECT_EQ(r.openKey(RegRoot::CurrentUser, kKey), RegStatus::Ok);
    EXPECT_EQ(r.queryValue(RegRoot::CurrentUser, kKey, "Nothing", v), RegStatus::NotFound);
    // Deleting what is not there is reported, so a caller for whom that is fine has to accept
    // NotFound as well as Ok.
    EXPECT_EQ(r.deleteValue(RegRoot::CurrentUser, kKey, "Nothing"), RegStatus::NotFound);
}

TEST_F(RegistryTest, DeletesValuesAndWholeKeys) {
    Registry r = make();
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, "Software\\A\\B", "x", 1), RegStatus::Ok);
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, "Software\\A", "y", 2), RegStatus::Ok);
    // The name is matched without regard to case here too: Y removes y.
    ASSERT_EQ(r.deleteValue(RegRoot::CurrentUser, "Software\\A", "Y"), RegStatus::Ok);
    std::vector<std::string> names;
    ASSERT_EQ(r.valueNames(RegRoot::CurrentUser, "Software\\A", names), RegStatus::Ok);
    // Losing its last value does not remove the key, which still lists its names with Ok.
    EXPECT_TRUE(names.empty());
    // Takes B along with A but leaves the parent Software in place.
    ASSERT_EQ(r.deleteKey(RegRoot::CurrentUser, "software\\a"), RegStatus::Ok);
    EXPECT_EQ(r.openKey(RegRoot::CurrentUser, "Software\\A\\B"), RegStatus::NotFound);
    EXPECT_EQ(r.openKey(RegRoot::CurrentUser, "Software"), RegStatus::Ok);
    EXPECT_EQ(r.deleteKey(RegRoot::CurrentUser, "Software\\A"), RegStatus::NotFound);
}

TEST_F(RegistryTest, RejectsPathsAndNamesTheFileCannotHold) {
    Registry r = make();
    // The first two contain an empty key name, one at the start and one in the middle; the third
    // has a line break, which would cut a section line in two.
    const char* badPaths[] = {"\\Software", "Software\\\\X", "Soft\nware"};
    for (const char* path : badPaths)
        EXPECT_EQ(r.setDword(RegRoot::CurrentUser, path, "v", 1), RegStatus::InvalidParameter)
            << path;
    // A line break is refused in a name only; the data of a text may hold one, as the TwoLines
    // case shows.
    EXPECT_EQ(r.setDword(RegRoot::CurrentUser, kKey, "two\nlines", 1), RegStatus::InvalidParameter);
    // An empty path would mean the root itself, which cannot be deleted.
    EXPECT_EQ(r.deleteKey(RegRoot::CurrentUser, ""), RegStatus::InvalidParameter);
    // A single backslash at the end is accepted, unlike one at the start.
    EXPECT_EQ(r.setDword(RegRoot::CurrentUser, "Software\\Trailing\\", "v", 1), RegStatus::Ok);
}

TEST_F(RegistryTest, DamagedFileIsReportedAndLeftUntouched) {
    // In turn: no header, a value before any key, bad digits in a number and in bytes, a text left
    // open, the form that asks for a deletion, a root belonging to the other hive, a bracket left
    // open, and nine digits where eight fit.
    const std::string cases[] = {
        "not a registry file\n",
        "REGEDIT4\n\"Orphan\"=dword:1\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Bad\"=dword:xyz\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Bad\"=hex:0g\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Open\"=\"no end\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Gone\"=-\n",
        "REGEDIT4\n[HKEY_LOCAL_MACHINE\\X]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Long\"=dword:123456789\n",
    };
    fs::create_directories(fs::path(userPath_).parent_path());
    for (const auto& text : cases) {
        writeFile(userPath_, text);
        Registry r = make();
        RegValue v;
        // Most of these files hold no readable "Bad", yet the answer is DamagedFile and not
        // NotFound: one bad line makes the whole hive unreadable.
        EXPECT_EQ(r.queryValue(RegRoot::CurrentUser, "X", "Bad", v), RegStatus::DamagedFile)
            << text;
        EXPECT_NE(Registry::lastError().find(userPath_), std::string::npos)
            << Registry::lastError();
        EXPECT_NE(Registry::lastError().find("line"), std::string::npos) << Registry::lastError();
        // A write must fail as well, since saving what could be read would throw away the rest of
        // the user's file.
        EXPECT_EQ(r.setDword(RegRoot::CurrentUser, "X", "New", 1), RegStatus::DamagedFile) << text;
        EXPECT_EQ(r.deleteKey(RegRoot::CurrentUser, "X"), RegStatus::DamagedFile) << text;
        EXPECT_EQ(readFile(userPath_), text);
    }
}

// Joins depth names with backslashes, so 3 gives k\k\k; 0 gives a single k, the same as 1.
std::string keyPath(size_t depth) {
    std::string path = "k";
    for (size_t i = 1; i < depth; ++i) path += "\\k";
    return path;
}

TEST_F(RegistryTest, KeysNestDownToTheDepthLimitAndNoDeeper) {
    Registry r = make();
    // The limit itself is still allowed; one name more is refused below.
    const std::string deepest = keyPath(Registry::kMaxKeyDepth);
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, deepest, "v", 7), RegStatus::Ok);
    RegValue v;
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, deepest, "v", v), RegStatus::Ok);
    EXPECT_EQ(v.data, (std::vector<uint8_t>{7, 0, 0, 0}));
    const std::string tooDeep = keyPath(Registry::kMaxKeyDepth + 1);
    EXPECT_EQ(r.createKey(RegRoot::CurrentUser, tooDeep), RegStatus::InvalidParameter);
    EXPECT_EQ(r.setDword(RegRoot::CurrentUser, tooDeep, "v", 1), RegStatus::InvalidParameter);
    // Even a lookup answers InvalidParameter and not NotFound, because the path is refused before
    // it matters whether such a key exists.
    EXPECT_EQ(r.openKey(RegRoot::CurrentUser, tooDeep), RegStatus::InvalidParameter);
}

TEST_F(RegistryTest, HiveWithAKeyTooDeepIsDamagedAndKept) {
    // Deep enough to overflow the stack of a parser that recursed per level.
    const std::string cases[] = {
        "REGEDIT4\n[HKEY_CURRENT_USER\\" + keyPath(400000) + "]\n\"v\"=dword:1\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Keep\"=\"me\"\n[HKEY_CURRENT_USER\\" +
            keyPath(Registry::kMaxKeyDepth + 1) + "]\n",
    };
    fs::create_directories(fs::path(userPath_).parent_path());
    for (const auto& text : cases) {
        writeFile(userPath_, text);
        Registry r = make();
        RegValue v;
        // In the second file Keep is well formed and comes before the bad key, and still it is not
        // served.
        EXPECT_EQ(r.queryValue(RegRoot::CurrentUser, "X", "Keep", v), RegStatus::DamagedFile);
        EXPECT_NE(Registry::lastError().find("key path too deep"), std::string::npos)
            << Registry::lastError();
        EXPECT_EQ(r.setDword(RegRoot::CurrentUser, "X", "New", 1), RegStatus::DamagedFile);
        // A plain comparison, because EXPECT_EQ would print both texts on failure, and the first
        // is about 800,000 characters long.
        EXPECT_TRUE(readFile(userPath_) == text);
    }
}

TEST_F(RegistryTest, ManySubkeysAndValuesAreAllFoundInFileOrder) {
    // Enough that looking names up by scanning their siblings would show.
    const int count = 20000;
    std::string text = "REGEDIT4\n[HKEY_CURRENT_USER\\Wide]\n";
    for (int i = 0; i < count; ++i) text += "\"Value" + std::to_string(i) + "\"=dword:1\n";
    for (int i = 0; i < count; ++i)
        text += "[HKEY_CURRENT_USER\\Wide\\Key" + std::to_string(i) + "]\n";
    // A repeated key adds to the one already read, whatever its case.
    text += "[HKEY_CURRENT_USER\\wide\\KEY17]\n\"late\"=\"x\"\n";
    // Names a key and a value that were already read, so the counts below stay at 20000 while the
    // number becomes 2.
    text += "[HKEY_CURRENT_USER\\Wide]\n\"value5\"=dword:2\n";
    fs::create_directories(fs::path(userPath_).parent_path());
    writeFile(userPath_, text);
    Registry r = make();
    std::vector<std::string> names;
    ASSERT_EQ(r.subkeys(RegRoot::CurrentUser, "Wide", names), RegStatus::Ok);
    ASSERT_EQ(names.size(), size_t(count));
    EXPECT_EQ(names.front(), "Key0");
    EXPECT_EQ(names.back(), "Key" + std::to_string(count - 1));
    // The list still holds the 20000 subkeys, so the size check passes only if the call replaces
    // its contents.
    ASSERT_EQ(r.valueNames(RegRoot::CurrentUser, "Wide", names), RegStatus::Ok);
    ASSERT_EQ(names.size(), size_t(count));
    EXPECT_EQ(names[5], "Value5");  // the first spelling stays
    RegValue v;
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Wide", "VALUE5", v), RegStatus::Ok);
    EXPECT_EQ(v.data[0], 2);
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Wide\\Key17", "late", v), RegStatus::Ok);
    // Removing from the middle keeps every other name reachable.
    ASSERT_EQ(r.deleteValue(RegRoot::CurrentUser, "Wide", "value100"), RegStatus::Ok);
    // Names behind a removed entry move up by one place, so an index that remembers places must be
    // corrected. The next neighbour and the last value are looked up to show that.
    ASSERT_EQ(r.deleteKey(RegRoot::CurrentUser, "Wide\\key100"), RegStatus::Ok);
    EXPECT_EQ(r.queryValue(RegRoot::CurrentUser, "Wide", "Value100", v), RegStatus::NotFound);
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Wide", "Value101", v), RegStatus::Ok);
    ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, "Wide", "Value19999", v), RegStatus::Ok);
    EXPECT_EQ(r.openKey(RegRoot::CurrentUser, "Wide\\Key100"), RegStatus::NotFound);
    EXPECT_EQ(r.openKey(RegRoot::CurrentUser, "Wide\\Key101"), RegStatus::Ok);
    // A value that was removed and set again is a new one: it goes to the end, not back to its old
    // place.
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, "Wide", "Value100", 3), RegStatus::Ok);
    ASSERT_EQ(r.valueNames(RegRoot::CurrentUser, "Wide", names), RegStatus::Ok);
    EXPECT_EQ(names.back(), "Value100");
}

TEST_F(RegistryTest, BlankFileIsAnEmptyStore) {
    fs::create_directories(fs::path(userPath_).parent_path());
    // White space alone counts as empty although the header is missing, while other text without
    // the header is damage.
    writeFile(userPath_, "\n  \n");
    Registry r = make();
    EXPECT_EQ(r.setDword(RegRoot::CurrentUser, kKey, "v", 1), RegStatus::Ok);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // file begins with the header.
    EXPECT_EQ(readFile(userPath_).rfind("REGEDIT4\n", 0), 0u);
}

TEST_F(RegistryTest, HivesGetTheirModesAndSeparateFiles) {
    Registry r = make();
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, kKey, "u", 1), RegStatus::Ok);
    ASSERT_EQ(r.setDword(RegRoot::LocalMachine, kKey, "m", 2), RegStatus::Ok);
    struct stat st;
    ASSERT_EQ(stat(userPath_.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(fs::path(userPath_).parent_path().c_str(), &st), 0);
    // The folder made for the user's hive is closed to others too, not just the file.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(machinePath_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_NE(readFile(machinePath_).find("[HKEY_LOCAL_MACHINE\\Software"), std::string::npos);
    RegValue v;
    // Both roots use the same key path, so a value showing up under the other root would mean the
    // hives are mixed.
    EXPECT_EQ(r.queryValue(RegRoot::CurrentUser, kKey, "m", v), RegStatus::NotFound);
    EXPECT_EQ(r.queryValue(RegRoot::LocalMachine, kKey, "u", v), RegStatus::NotFound);
}

TEST_F(RegistryTest, ReadsSeeWhatAnotherStoreWrote) {
    Registry first = make();
    // Both stores stay alive, so from the second round on this one has old contents that it must
    // not answer from.
    Registry second = make();
    RegValue v;
    for (uint32_t i = 1; i <= 3; ++i) {
        // The number is written with eight digits, so the file keeps its size from round to round;
        // a change in size cannot be what tells the other store to read again.
        ASSERT_EQ(first.setDword(RegRoot::CurrentUser, kKey, "Shared", i), RegStatus::Ok);
        ASSERT_EQ(second.queryValue(RegRoot::CurrentUser, kKey, "Shared", v), RegStatus::Ok);
        EXPECT_EQ(v.data[0], i);
    }
}

// Each write reads the hive, changes it and saves it whole. Unless the processes take turns, one
// would save over what the other has just added.
TEST_F(RegistryTest, TwoProcessesWritingOneKeyLoseNothing) {
    const int kPerProcess = 40;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            // The child holds a copy of the write end from the fork; if it kept it open, its own
            // read would never see the end of the pipe.
            close(gate[1]);
            char go;
            // Both writers start together once the parent closes the pipe.
            bool started = read(gate[0], &go, 1) == 0;
            // Made after the fork, so the two processes share the files but no store.
            Registry r = make();
            bool good = started;
            for (int i = 0; i < kPerProcess; ++i) {
                std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
                // The call stands left of && so that it runs even after an earlier write has
                // failed.
                good = r.setDword(RegRoot::CurrentUser, kKey, name, uint32_t(i)) == RegStatus::Ok &&
                       good;
            }
            // Leaves at once, so the child does not return into the test runner and carry on with
            // the remaining tests.
            _exit(good ? 0 : 1);
        }
    }
    close(gate[0]);
    // The last open write end in the parent; closing it gives both children end of file and lets
    // them start.
    close(gate[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Registry r = make();
    std::vector<std::string> names;
    ASSERT_EQ(r.valueNames(RegRoot::CurrentUser, kKey, names), RegStatus::Ok);
    // 40 names from each process make 80; a lost update would leave fewer.
    EXPECT_EQ(names.size(), size_t(2 * kPerProcess));
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kPerProcess; ++i) {
            RegValue v;
            std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
            ASSERT_EQ(r.queryValue(RegRoot::CurrentUser, kKey, name, v), RegStatus::Ok) << name;
            EXPECT_EQ(v.data[0], uint8_t(i)) << name;
        }
    }
    // Only the hive and its lock file may remain, so a temporary file from any of the 80 writes
    // has to be gone.
    for (const auto& entry : fs::directory_iterator(fs::path(userPath_).parent_path()))
        EXPECT_TRUE(entry.path().filename() == "user.reg" ||
                    entry.path().filename() == "user.reg.lock")
            << "left behind: " << entry.path();
}

TEST_F(RegistryTest, UnwritableFolderFailsAndKeepsTheOldFile) {
    Registry r = make();
    ASSERT_EQ(r.setDword(RegRoot::CurrentUser, kKey, "Keep", 7), RegStatus::Ok);
    // Taken after a good write, so there is real content to lose.
    std::string before = readFile(userPath_);
    std::string folder = fs::path(userPath_).parent_path();
    {
        // Lives in its own block so that it has ended before the old contents are compared.
        test::ReadOnlyFolder readOnly(folder);
        // Skipping returns from the whole test, so the comparison at the end is not reached
        // either.
        if (!readOnly.binds()) GTEST_SKIP() << "this thread keeps the power to ignore permissions";
        EXPECT_EQ(r.setDword(RegRoot::CurrentUser, kKey, "New", 1), RegStatus::AccessDenied);
        EXPECT_FALSE(Registry::lastError().empty());
    }
    EXPECT_EQ(readFile(userPath_), before);
}

TEST_F(RegistryTest, FolderThatCannotBeMadeFailsClearly) {
    // A plain file occupies the name of the parent folder, so the lumenhaven folder cannot be
    // created beneath it.
    writeFile(dir_ + "/cfg", "a file where the folder should be");
    Registry r = make();
    // Reported as CannotWrite, where a folder without write permission gives AccessDenied; callers
    // can tell the two apart.
    EXPECT_EQ(r.setDword(RegRoot::CurrentUser, kKey, "v", 1), RegStatus::CannotWrite);
    EXPECT_NE(Registry::lastError().find("cfg"), std::string::npos) << Registry::lastError();
    EXPECT_EQ(readFile(dir_ + "/cfg"), "a file where the folder should be");
}

TEST_F(RegistryTest, MachineHiveBelongsToTheInstallationOfAProgramFolder) {
    // A system hive exists for the prefix "<dir>/sys" only.
    const std::string sys = dir_ + "/sys";
    fs::create_directories(sys + "/etc/lumenhaven");
    writeFile(sys + "/etc/lumenhaven/machine.reg", "REGEDIT4\n");
    // Has an etc folder but no hive in it, so programs under this prefix fall back to the per-user
    // file.
    const std::string user = dir_ + "/usr";
    fs::create_directories(user + "/etc");
    // Steers that fallback into the temporary folder, away from the configuration of whoever runs
    // the test.
    ScopedEnv config("XDG_CONFIG_HOME", dir_ + "/cfg");
    const std::string perUser = dir_ + "/cfg/lumenhaven/machine.reg";
    // The folder /bin/ has an empty prefix and leads to the real /etc, so its expected result
    // depends on the host and is worked out here.
    const bool rootHasHive = fs::exists("/etc/lumenhaven/machine.reg");
    struct Case {
        std::string folder;
        std::string path;
        mode_t mode;
    };
    // Taking /bin or /lib/lumenhaven off the folder leaves the prefix, with or without a slash at
    // the end: <sys>/bin/ gives <sys>/etc/lumenhaven/machine.reg. The mode follows the file
    // chosen, 0644 for the system hive and 0600 for the per-user one.
    const Case cases[] = {
        {sys + "/bin/", sys + "/etc/lumenhaven/machine.reg", 0644},
        {sys + "/bin", sys + "/etc/lumenhaven/machine.reg", 0644},
        {sys + "/lib/lumenhaven/", sys + "/etc/lumenhaven/machine.reg", 0644},
        {user + "/bin/", perUser, 0600},
        {user + "/lib/lumenhaven/", perUser, 0600},
        // A folder of another form has no system hive, even beside one.
        {sys + "/lib/", perUser, 0600},
        {sys + "/lib/lumenhaven/plugins/", perUser, 0600},
        {sys + "/", perUser, 0600},
        {"", perUser, 0600},
        {"relative/bin/", perUser, 0600},
        {"/bin/", rootHasHive ? "/etc/lumenhaven/machine.reg" : perUser,
         mode_t(rootHasHive ? 0644 : 0600)},
    };
    for (const Case& c : cases) {
        const Registry::Hive hive = Registry::machineHiveFor(c.folder);
        EXPECT_EQ(hive.path, c.path) << c.folder;
        EXPECT_EQ(hive.mode, c.mode) << c.folder;
    }
    // A folder named like the hive's file is no hive.
    fs::create_directories(user + "/etc/lumenhaven/machine.reg");
    // The path now exists, but as a folder, so a check for existence alone would wrongly choose
    // it.
    EXPECT_EQ(Registry::machineHiveFor(user + "/bin/").path, perUser);
}

}  // namespace
}  // namespace lh
