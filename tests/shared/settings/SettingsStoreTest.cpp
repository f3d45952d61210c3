/*
 * Checks the settings store against hive files in a directory of its own, with both the store and
 * a plain registry object looking at the same key. The fixture's helpers go round the store: one
 * plants bytes of a chosen type for the store to read, the other fetches what the store has
 * written. That way reading and writing are tested apart, and a mistake made the same way in both
 * cannot cancel itself out. The remaining tests cover key creation, letter case, a store that did
 * not open and a damaged hive file.
 */
#include "shared/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/Registry.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

const char kKey[] = "Software\\Lumenhaven\\Lumenhaven Image Companion";

class SettingsStoreTest : public ::testing::Test {
protected:
    // Runs before each test, so each one starts with a new registry on hive files in its own
    // temporary directory.
    void SetUp() override {
        dir_ = temp_.path();
        registry_ = std::make_unique<Registry>(Registry::Hive{dir_ + "/user.reg", 0600},
                                               Registry::Hive{dir_ + "/machine.reg", 0600});
    }

    // Writes type and bytes as given, which allows values the store itself would not write, such
    // as a DWORD of two bytes. A failed ASSERT returns from this helper only; the calling test
    // goes on.
    void putRaw(const std::string& name, RegType type, const std::string& bytes) {
        ASSERT_EQ(
            registry_->setValue(RegRoot::CurrentUser, kKey, name, type, bytes.data(), bytes.size()),
            RegStatus::Ok);
    }
    // Uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
    // returns one. After a failed query the caller gets a default RegValue.
    RegValue raw(const std::string& name) {
        RegValue v;
        EXPECT_EQ(registry_->queryValue(RegRoot::CurrentUser, kKey, name, v), RegStatus::Ok)
            << name;
        return v;
    }

    // Declared before the registry and so destroyed after it: the directory object outlives the
    // registry whose hive files lie in it.
    TempDir temp_;

    std::string dir_;
    std::unique_ptr<Registry> registry_;
};

TEST_F(SettingsStoreTest, TypedReadsFollowTheStoredType) {
    struct Case {
        const char* why;
        RegType type;  // None: the value is absent
        std::string bytes;
        std::string readString;
        int32_t readDword;
        bool readBool;
        int32_t readDwordOrZero;
    };
    // DWORD bytes are stored lowest first, so FE FF FF FF is 0xFFFFFFFE, or -2. The lengths are
    // spelled out because a literal would otherwise end at its first NUL byte.
    const Case cases[] = {
        {"absent value gives every fallback", RegType::None, "", "", -1, false, 0},
        {"DWORD 2 is true", RegType::Dword, std::string("\2\0\0\0", 4), "", 2, true, 2},
        {"DWORD 0 is false", RegType::Dword, std::string("\0\0\0\0", 4), "", 0, false, 0},
        {"negative DWORD reads back", RegType::Dword, std::string("\xFE\xFF\xFF\xFF", 4), "", -2,
         true, -2},
        // A stored 0xFFFFFFFF cannot be told from an absent value, so it is not
        // "true because non-zero".
        {"DWORD 0xFFFFFFFF reads as absent", RegType::Dword, std::string("\xFF\xFF\xFF\xFF", 4), "",
         -1, false, 0},
        {"DWORD of 2 bytes is no DWORD", RegType::Dword, std::string("\1\0", 2), "", -1, false, 0},
        // A boolean is never read from a string.
        {"string \"1\" is not a DWORD", RegType::String, std::string("1\0", 2), "1", -1, false, 0},
        {"string is cut at its first NUL", RegType::String, std::string("ab\0cd\0", 6), "ab", -1,
         false, 0},
        {"string without its NUL", RegType::String, "abc", "abc", -1, false, 0},
        {"binary is neither text nor number", RegType::Binary, std::string("\1\0\0\0", 4), "", -1,
         false, 0},
        {"expandable string is another type", RegType::ExpandString, std::string("$HOME\0", 6), "",
         -1, false, 0},
    };
    for (const auto& c : cases) {
        // Each case gets a value name of its own, since the values of earlier rounds stay in the
        // same key.
        const std::string name = std::string("V ") + c.why;
        if (c.type != RegType::None) putRaw(name, c.type, c.bytes);
        SettingsStore store(*registry_, kKey);
        ASSERT_TRUE(store.isOpen());
        // exists asks only whether there is a value, whatever its type. The two-byte DWORD
        // therefore exists although each typed read of it gives a fallback.
        EXPECT_EQ(store.exists(name), c.type != RegType::None) << c.why;
        EXPECT_EQ(store.readString(name), c.readString) << c.why;
        EXPECT_EQ(store.readDword(name), c.readDword) << c.why;
        EXPECT_EQ(store.readBool(name), c.readBool) << c.why;
        EXPECT_EQ(store.readDwordOrZero(name), c.readDwordOrZero) << c.why;
    }
}

TEST_F(SettingsStoreTest, WritesStoreTheirTypes) {
    SettingsStore store(*registry_, kKey);
    EXPECT_EQ(store.writeString("Text", "hello"), 0);
    EXPECT_EQ(store.writeDword("Number", -5), 0);
    // 70000 does not fit into 16 bits. It is 0x00011170, so the bytes expected below are 70 11 01
    // 00.
    EXPECT_EQ(store.writeInt("Int", 70000), 0);
    EXPECT_EQ(store.writeBool("On", true), 0);
    EXPECT_EQ(store.writeBool("Off", false), 0);
    const uint8_t bytes[] = {9, 8, 7};
    EXPECT_EQ(store.writeBinary("Bytes", bytes, 3), 0);
    struct Case {
        const char* name;
        RegType type;
        std::string bytes;
    };
    const Case cases[] = {
        {"Text", RegType::String, std::string("hello\0", 6)},  // length + 1 bytes
        {"Number", RegType::Dword, std::string("\xFB\xFF\xFF\xFF", 4)},
        {"Int", RegType::Dword, std::string("\x70\x11\x01\x00", 4)},
        {"On", RegType::Dword, std::string("\1\0\0\0", 4)},
        {"Off", RegType::Dword, std::string("\0\0\0\0", 4)},
        {"Bytes", RegType::Binary, std::string("\x09\x08\x07", 3)},
    };
    for (const auto& c : cases) {
        RegValue v = raw(c.name);
        EXPECT_EQ(v.type, c.type) << c.name;
        EXPECT_EQ(std::string(v.data.begin(), v.data.end()), c.bytes) << c.name;
    }
    EXPECT_EQ(store.readString("Text"), "hello");
    EXPECT_EQ(store.readDword("Number"), -5);
    EXPECT_EQ(store.readDword("Int"), 70000);
}

// The size argument works both ways: it goes in as the room in the buffer and comes out as the
// length of the value. A false result with a nonzero size means that a larger buffer would do;
// false with size 0 means an absent value or one of another type.
TEST_F(SettingsStoreTest, ReadBinaryReportsTheRoomItNeeds) {
    putRaw("Sixteen", RegType::Binary, "0123456789abcdef");
    putRaw("Empty", RegType::Binary, "");
    putRaw("Number", RegType::Dword, std::string("\1\0\0\0", 4));
    struct Case {
        const char* name;
        uint32_t room;
        bool result;
        uint32_t sizeAfter;
        std::string buffer;  // the first `room` bytes afterwards
    };
    const Case cases[] = {
        // Too small: nothing is copied and the size says how much is needed
        // (not 0, which would look like an absent value).
        {"Sixteen", 4, false, 16, "...."},
        {"Sixteen", 16, true, 16, "0123456789abcdef"},
        {"Sixteen", 20, true, 16, "0123456789abcdef...."},
        {"Empty", 4, true, 0, "...."},
        {"Missing", 4, false, 0, "...."},
        {"Number", 4, false, 0, "...."},
    };
    SettingsStore store(*registry_, kKey);
    for (const auto& c : cases) {
        // The dots show which bytes were left alone. With room for 20, the sixteen-byte value must
        // leave the last four dots standing.
        std::string buffer(c.room, '.');
        uint32_t size = c.room;
        EXPECT_EQ(store.readBinary(c.name, buffer.data(), size), c.result)
            << c.name << " in " << c.room;
        EXPECT_EQ(size, c.sizeAfter) << c.name << " in " << c.room;
        EXPECT_EQ(buffer, c.buffer) << c.name << " in " << c.room;
    }
}

TEST_F(SettingsStoreTest, NamesIgnoreCase) {
    SettingsStore store(*registry_, kKey);
    ASSERT_EQ(store.writeDword("ViewList", 3), 0);
    EXPECT_EQ(store.readDword("VIEWLIST"), 3);
    EXPECT_TRUE(store.exists("viewlist"));
    // The key path ignores letter case too, so this second store reads the value written through
    // the first.
    SettingsStore other(*registry_, "software\\LUMENHAVEN\\lumenhaven image companion");
    EXPECT_EQ(other.readDword("viewList"), 3);
}

// Merely opening a store writes its key to the hive file, before a value is stored.
TEST_F(SettingsStoreTest, CreatesItsKeyWhenOpened) {
    SettingsStore store(*registry_, kKey);
    EXPECT_EQ(registry_->openKey(RegRoot::CurrentUser, kKey), RegStatus::Ok);
    EXPECT_NE(readFile(dir_ + "/user.reg").find(std::string("[HKEY_CURRENT_USER\\") + kKey + "]"),
              std::string::npos);
}

TEST_F(SettingsStoreTest, ClosedStoreGivesFallbacksAndRefusesWrites) {
    SettingsStore store(*registry_, "");
    EXPECT_FALSE(store.isOpen());
    // Writes to a closed store report failure through a nonzero status, while reads answer as they
    // do for an absent value. No hive file may appear as a side effect.
    EXPECT_NE(store.writeDword("x", 1), 0);
    EXPECT_NE(store.writeString("x", "y"), 0);
    EXPECT_NE(store.writeBinary("x", "y", 1), 0);
    EXPECT_FALSE(store.exists("x"));
    EXPECT_EQ(store.readDword("x"), -1);
    EXPECT_FALSE(fs::exists(dir_ + "/user.reg")) << "nothing may land in the root of the hive";
}

TEST_F(SettingsStoreTest, DamagedHiveKeepsItsBytesAndReadsFallBack) {
    SettingsStore good(*registry_, kKey);
    ASSERT_EQ(good.writeDword("Kept", 5), 0);
    // "zz" is no hexadecimal number, so the appended line cannot be parsed, while the lines before
    // it remain well formed.
    std::string damaged = readFile(dir_ + "/user.reg") + "\"Broken\"=dword:zz\n";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the next store opens it.
    std::ofstream(dir_ + "/user.reg", std::ios::binary | std::ios::trunc) << damaged;
    SettingsStore store(*registry_, kKey);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.readDword("Kept"), -1);
    // One bad line makes the whole hive unreadable, so even the well-formed "Kept" falls back. The
    // store opened before the damage gives -1 as well, which shows that it does not go on
    // answering from what it read earlier.
    EXPECT_EQ(good.readDword("Kept"), -1);
    // The store hands the registry's status back as a plain integer, so a caller can tell damage
    // from other failures.
    EXPECT_EQ(good.writeDword("New", 1), int32_t(RegStatus::DamagedFile));
    EXPECT_NE(Registry::lastError().find("user.reg"), std::string::npos);
    // The refused write must leave the damaged file as it is, byte for byte. Rewriting it from
    // what could be parsed would lose the rest.
    EXPECT_EQ(readFile(dir_ + "/user.reg"), damaged);
}

}  // namespace
}  // namespace lh
