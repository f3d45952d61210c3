/*
 * Checks that settings calls made through the accessor reach one store on the product key, and
 * that the accessor's derived calls are built on its own overridable ones. The tests share a user
 * hive below a home directory set up for the whole test program, so what one test writes is still
 * there for the next. They therefore use value names of their own, and a new test that expects an
 * absent value must pick a name no other test writes.
 */
#include "shared/settings/SettingsAccess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/Registry.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsStore.h"
#include "testsupport/Files.h"
#include "testsupport/IsolatedHome.h"

namespace lh {
namespace {

// The initializer runs before main, so the environment is registered before the first test starts.
// GoogleTest owns the object and deletes it; the pointer is kept only to read the home path.
test::IsolatedHome* const isolatedHome =
    static_cast<test::IsolatedHome*>(::testing::AddGlobalTestEnvironment(new test::IsolatedHome));

TEST(SettingsAccess, OneStoreOnTheProductKeyInTheUserHive) {
    SettingsStore* store = openSettingsStore(kProductKeyString);
    ASSERT_NE(store, nullptr);
    // A second request for the same key string must return the very same object, not another store
    // on the same key.
    EXPECT_EQ(openSettingsStore(kProductKeyString), store);
    EXPECT_TRUE(store->isOpen());
    EXPECT_EQ(store->keyPath(), "Software\\Lumenhaven\\Lumenhaven Image Companion");

    SettingsAccess settings;
    ASSERT_EQ(settings.writeString("LastAlbumName", "Summer"), 0);
    std::string path = isolatedHome->home + "/config/lumenhaven/user.reg";
    // The value has to follow its key's header directly, so this match also depends on no other
    // value being listed before it under that key.
    EXPECT_NE(readFile(path).find(
                  "[HKEY_CURRENT_USER\\Software\\Lumenhaven\\Lumenhaven Image Companion]\n"
                  "\"LastAlbumName\"=\"Summer\"\n"),
              std::string::npos)
        << readFile(path);
    EXPECT_EQ(store->readString("LastAlbumName"), "Summer");
}

TEST(SettingsAccess, ForwardsEveryOperation) {
    SettingsAccess settings;
    EXPECT_FALSE(settings.exists("ViewFolder"));
    // An absent value shows differently in each read: -1 from readDword, 0 from readDwordOrZero
    // and false from readBool.
    EXPECT_EQ(settings.readDword("ViewFolder"), -1);
    EXPECT_EQ(settings.readDwordOrZero("ViewFolder"), 0);
    EXPECT_FALSE(settings.readBool("ViewFolder"));
    ASSERT_EQ(settings.writeBool("ViewFolder", true), 0);
    EXPECT_TRUE(settings.exists("ViewFolder"));
    EXPECT_TRUE(settings.readBool("ViewFolder"));
    ASSERT_EQ(settings.writeInt("ImageOrderBy", 4), 0);
    EXPECT_EQ(settings.readDword("ImageOrderBy"), 4);
    ASSERT_EQ(settings.writeDword("ImageOrderBy", 5), 0);
    EXPECT_EQ(settings.readDwordOrZero("ImageOrderBy"), 5);
    const char bytes[] = "xyz";
    ASSERT_EQ(settings.writeBinary("Blob", bytes, 3), 0);
    char buffer[3] = {};
    // The size goes in as the room in the buffer. Three bytes leave out the terminating NUL of
    // "xyz", which is why the string below is built with an explicit length.
    uint32_t size = 3;
    EXPECT_TRUE(settings.readBinary("Blob", buffer, size));
    EXPECT_EQ(std::string(buffer, 3), "xyz");
}

// The derived operations run on the accessor's own readDword and writeDword.
TEST(SettingsAccess, DerivedOperationsUseTheAccessorsOwnDwordCalls) {
    // Replaces just the two DWORD calls: every read gives 7, and a write is kept as text without
    // reaching a store. Only the last write is remembered.
    struct Recording : SettingsAccess {
        int32_t readDword(const std::string&) override { return 7; }
        int32_t writeDword(const std::string& name, int32_t value) override {
            written = name + "=" + std::to_string(value);
            return 0;
        }
        std::string written;
    };
    Recording settings;
    // 7 is neither 0 nor the -1 of an absent value, so it counts as true and passes through
    // readDwordOrZero unchanged.
    EXPECT_TRUE(settings.readBool("Anything"));
    EXPECT_EQ(settings.readDwordOrZero("Anything"), 7);
    settings.writeBool("Flag", true);
    EXPECT_EQ(settings.written, "Flag=1");
    settings.writeInt("Count", 12);
    EXPECT_EQ(settings.written, "Count=12");
    // A plain accessor looks into the real store, where the recorded write of "Flag" must have
    // left no trace.
    EXPECT_FALSE(SettingsAccess().exists("Flag")) << "nothing reached the real store";
}

TEST(SettingsAccess, StoreOnAMissingStringStaysClosed) {
    // No string belongs to this number, so the store has no key to open. Reads then give their
    // fallback and writes return a nonzero status.
    SettingsStore store(7u);
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.readString("anything"), "");
    EXPECT_NE(store.writeDword("anything", 1), 0);
}

TEST(SettingsAccess, SeesWhatAnotherProgramWrote) {
    // Another program has its own registry object on the same hive.
    Registry other({Registry::defaultUserHivePath(), 0600},
                   {Registry::defaultMachineHivePath(), 0600});
    SettingsAccess settings;
    ASSERT_EQ(
        other.setDword(RegRoot::CurrentUser, "Software\\Lumenhaven\\Lumenhaven Image Companion",
                       "AutoStartWithCamera", 0),
        RegStatus::Ok);
    // A stored 0 and an absent value both read as false, so exists is what proves that the other
    // program's write was seen.
    EXPECT_TRUE(settings.exists("AutoStartWithCamera"));
    EXPECT_FALSE(settings.readBool("AutoStartWithCamera"));
}

}  // namespace
}  // namespace lh
