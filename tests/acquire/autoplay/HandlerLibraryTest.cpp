/*
 * Drives the built handler library through its exported entry points, as a COM host would, and
 * checks what registration leaves in a hive on disk. The fixture copies the library into a
 * temporary installation and opens that copy; the registry checks then read the installation's own
 * hive through a separate Registry object. Tests that call the library must first assert loaded(),
 * because the function pointers stay null when opening or looking up a symbol fails. The last test
 * needs no library and checks the text form of Guid alone.
 */
#include <gtest/gtest.h>

#include "AutoPlayTestSupport.h"
#include "acquire/autoplay/Component.h"
#include "platform/XdgFolders.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace test;

const std::string kClassId = "{314FD219-64D7-475A-9081-F2E55E45EE3F}";
const std::string kAutoplay =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AutoplayHandlers\\";
const std::string kClasses = "Software\\Classes\\";

// A second interface id that the class answers besides that of the drop target; the pointer it
// yields is used as a DropTarget further down.
const com::Guid kIidMediaArrival = {
    0x7E173D98, 0x627D, 0x4411, {0x8D, 0x54, 0x27, 0x38, 0x5D, 0xC4, 0x84, 0x6A}};

// Reads a value of the machine hive as text. A value that cannot be read gives "<missing>", so a
// comparison with an expected empty string still fails when the value is absent. Callers that care
// only about presence pass `present` and ignore the text.
std::string stringValue(const Registry& registry, const std::string& path, const std::string& name,
                        bool* present = nullptr) {
    RegValue value;
    const bool found =
        registry.queryValue(RegRoot::LocalMachine, path, name, value) == RegStatus::Ok;
    if (present) *present = found;
    if (!found) return "<missing>";
    std::string text(value.data.begin(), value.data.end());
    // Only one terminating null is taken off: the stored bytes of "open" plus one null compare
    // equal to "open", while a doubled terminator would still show up as a difference.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// Every status but Ok counts as absence, so false does not tell a missing key from another failure
// to open it.
bool keyExists(const Registry& registry, const std::string& path) {
    return registry.openKey(RegRoot::LocalMachine, path) == RegStatus::Ok;
}

class HandlerLibraryTest : public ::testing::Test {
protected:
    HandlerLibraryTest()
        : install_(dir_.path() + "/prefix"),
          library_(install_.place(LH_HANDLER_LIBRARY, "libLumenhavenAP.so")),
          handler_(library_) {}

    // The order of these members is the order of construction and must stay: place() needs the
    // folder that Installation creates, and the handler opens the path that place() returned.
    // Destruction runs backwards, so the library is closed before its directory goes.
    TempDir dir_;
    Installation install_;
    std::string library_;
    LoadedHandler handler_;
};

TEST_F(HandlerLibraryTest, RegistrationWritesBothScriptsIntoItsOwnInstallation) {
    ASSERT_TRUE(handler_.loaded());
    ASSERT_EQ(handler_.registerServer(), com::kOk);
    const Registry registry = install_.registry();
    struct Case {
        std::string key;
        std::string name;
        std::string value;
    };
    const std::string handler = kAutoplay + "Handlers\\LumenhavenEventHandler";
    const std::string clsidKey = kClasses + "CLSID\\" + kClassId;
    // An empty name stands for the default value of the key. Text is compared with case, so the
    // lower-case "mediaarrival" in InvokeProgId is the exact text expected, although the class key
    // itself is spelled "MediaArrival".
    const Case cases[] = {
        {kAutoplay + "EventHandlers\\ShowPicturesOnArrival", "LumenhavenEventHandler", ""},
        {handler, "Action", "Copy pictures to your machine"},
        {handler, "DefaultIcon", library_ + ",0"},
        {handler, "InvokeProgId", "Lumenhaven.mediaarrival"},
        {handler, "InvokeVerb", "open"},
        {handler, "Provider", "Lumenhaven Image Companion"},
        {kClasses + "Lumenhaven.MediaArrival.1", "", "MediaArrival2 Class"},
        {kClasses + "Lumenhaven.MediaArrival.1\\CLSID", "", kClassId},
        {kClasses + "Lumenhaven.MediaArrival", "", "MediaArrival2 Class"},
        {kClasses + "Lumenhaven.MediaArrival\\CLSID", "", kClassId},
        {kClasses + "Lumenhaven.MediaArrival\\CurVer", "", "Lumenhaven.MediaArrival.1"},
        {kClasses + "Lumenhaven.MediaArrival\\shell\\open\\DropTarget", "Clsid", kClassId},
        {clsidKey, "", "MediaArrival2 Class"},
        {clsidKey + "\\ProgID", "", "Lumenhaven.MediaArrival.1"},
        {clsidKey + "\\VersionIndependentProgID", "", "Lumenhaven.MediaArrival"},
        {clsidKey + "\\InprocServer32", "", library_},
        {clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {clsidKey + "\\TypeLib", "", "{3EFD5B66-216E-430B-A185-517C17033001}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringValue(registry, c.key, c.name), c.value) << c.key << " " << c.name;
    EXPECT_TRUE(keyExists(registry, clsidKey + "\\Programmable"));
    // The test program's own machine hive got nothing.
    EXPECT_EQ(readFile(XdgFolders::configHome() + "/lumenhaven/machine.reg").find("MediaArrival"),
              std::string::npos);

    // The class the drop target entry names is the class the library serves.
    com::Guid named;
    // The id is parsed from the registry text rather than from kClassId, so the check follows the
    // path a desktop takes from the drop target entry to the class object.
    ASSERT_TRUE(com::Guid::parse(
        stringValue(registry, kClasses + "Lumenhaven.MediaArrival\\shell\\open\\DropTarget",
                    "Clsid"),
        named));
    void* factory = nullptr;
    ASSERT_EQ(handler_.getClassObject(&named, &com::kIidClassFactory, &factory), com::kOk);
    ASSERT_NE(factory, nullptr);
    void* target = nullptr;
    auto* classFactory = static_cast<com::ClassFactory*>(factory);
    // The cast of the result below is valid only because the drop target interface is the one
    // requested here. Target and factory each carry a reference that the test has to release.
    ASSERT_EQ(classFactory->createInstance(nullptr, com::kIidDropTarget, &target), com::kOk);
    static_cast<com::DropTarget*>(target)->release();
    classFactory->release();

    // Registering again changes nothing.
    const std::string before = readFile(install_.hive);
    ASSERT_EQ(handler_.registerServer(), com::kOk);
    // The whole file is compared byte for byte, so a second registration may neither add
    // duplicates nor reorder what is there.
    EXPECT_EQ(readFile(install_.hive), before);
}

// Uses canUnloadNow as a probe for the library's count of what is in use: it answers kFalse while
// a factory, a drop target or a lock remains, and kOk once the last of them is gone.
TEST_F(HandlerLibraryTest, ClassObjectsAndDropTargetAnswerByTheRules) {
    ASSERT_TRUE(handler_.loaded());
    com::Guid classId;
    ASSERT_TRUE(com::Guid::parse(kClassId, classId));
    com::Guid other = classId;
    // Flips the lowest bit of the last byte, 0x3F to 0x3E, giving an id that differs from the
    // served class by a single bit.
    other.data4[7] ^= 1;
    // Starts as a non-null pointer so that the check below proves the refused call cleared it.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler_.getClassObject(&other, &com::kIidClassFactory, &out),
              com::kClassNotAvailable);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(handler_.getClassObject(&classId, &com::kIidClassFactory, nullptr), com::kPointer);
    EXPECT_EQ(handler_.getClassObject(&classId, &com::kIidDataObject, &out), com::kNoInterface);

    // The refused calls above must not have left a reference behind, or the library would already
    // count as in use here.
    EXPECT_EQ(handler_.canUnloadNow(), com::kOk);
    void* factoryPointer = nullptr;
    ASSERT_EQ(handler_.getClassObject(&classId, &com::kIidClassFactory, &factoryPointer), com::kOk);
    auto* factory = static_cast<com::ClassFactory*>(factoryPointer);
    EXPECT_EQ(handler_.canUnloadNow(), com::kFalse);

    void* aggregated = nullptr;
    EXPECT_EQ(factory->createInstance(reinterpret_cast<com::Unknown*>(factory), com::kIidDropTarget,
                                      &aggregated),
              com::kNoAggregation);
    void* targetPointer = nullptr;
    ASSERT_EQ(factory->createInstance(nullptr, kIidMediaArrival, &targetPointer), com::kOk);
    auto* target = static_cast<com::DropTarget*>(targetPointer);
    // Giving up the factory first shows that the target holds its own place in the count.
    factory->release();
    EXPECT_EQ(handler_.canUnloadNow(), com::kFalse);  // the drop target still lives

    uint32_t effect = 1;
    // dragEnter puts up with a missing data object but not with a missing effect pointer; drop,
    // further down, refuses a missing data object even when the effect pointer is valid.
    EXPECT_EQ(target->dragEnter(nullptr, 0, {}, nullptr), com::kPointer);
    EXPECT_EQ(target->dragEnter(nullptr, 0, {}, &effect), com::kOk);
    EXPECT_EQ(effect, 1u);  // left as the desktop set it
    EXPECT_EQ(target->dragOver(0, {}, nullptr), com::kPointer);
    EXPECT_EQ(target->dragLeave(), com::kOk);
    EXPECT_EQ(target->drop(nullptr, 0, {}, &effect), com::kPointer);

    void* again = nullptr;
    ASSERT_EQ(target->queryInterface(com::kIidUnknown, &again), com::kOk);
    EXPECT_EQ(target->queryInterface(com::kIidClassFactory, &out), com::kNoInterface);
    // queryInterface added a reference, so this release leaves the object alive; only the release
    // through `again` is the last one.
    target->release();
    EXPECT_EQ(handler_.canUnloadNow(), com::kFalse);
    static_cast<com::Unknown*>(again)->release();
    EXPECT_EQ(handler_.canUnloadNow(), com::kOk);

    ASSERT_EQ(handler_.getClassObject(&classId, &com::kIidUnknown, &factoryPointer), com::kOk);
    factory = static_cast<com::ClassFactory*>(factoryPointer);
    // A lock counts like a live object, so the library stays in use even after the reference to
    // the factory is given back.
    factory->lockServer(true);
    factory->release();
    EXPECT_EQ(handler_.canUnloadNow(), com::kFalse);
    factory->lockServer(false);
    EXPECT_EQ(handler_.canUnloadNow(), com::kOk);
}

TEST_F(HandlerLibraryTest, UnregistrationKeepsSharedKeysAndOtherHandlers) {
    ASSERT_TRUE(handler_.loaded());
    ASSERT_EQ(handler_.registerServer(), com::kOk);
    Registry registry = install_.registry();
    const std::string show = kAutoplay + "EventHandlers\\ShowPicturesOnArrival";
    // Another program's handler for the same event and one for another event.
    registry.setString(RegRoot::LocalMachine, show, "OtherEventHandler", "");
    registry.setString(RegRoot::LocalMachine, kAutoplay + "EventHandlers\\PlayMusicFilesOnArrival",
                       "OtherEventHandler", "");
    registry.setString(RegRoot::LocalMachine, kAutoplay + "Handlers\\OtherEventHandler", "Action",
                       "Something else");

    ASSERT_EQ(handler_.unregisterServer(), com::kOk);
    EXPECT_FALSE(keyExists(registry, kAutoplay + "Handlers\\LumenhavenEventHandler"));
    EXPECT_FALSE(keyExists(registry, kClasses + "CLSID\\" + kClassId));
    EXPECT_FALSE(keyExists(registry, kClasses + "Lumenhaven.MediaArrival"));
    EXPECT_FALSE(keyExists(registry, kClasses + "Lumenhaven.MediaArrival.1"));
    // Starts as true, so the check passes only if the lookup really reported the value as gone.
    bool present = true;
    stringValue(registry, show, "LumenhavenEventHandler", &present);
    EXPECT_FALSE(present);

    EXPECT_TRUE(keyExists(registry, show));
    EXPECT_EQ(stringValue(registry, show, "OtherEventHandler"), "");
    EXPECT_EQ(stringValue(registry, kAutoplay + "EventHandlers\\PlayMusicFilesOnArrival",
                          "OtherEventHandler"),
              "");
    EXPECT_EQ(stringValue(registry, kAutoplay + "Handlers\\OtherEventHandler", "Action"),
              "Something else");
    // The hive held no other class, so this shows that a shared parent key stays even when nothing
    // of another program is left below it.
    EXPECT_TRUE(keyExists(registry, kClasses + "CLSID"));
    EXPECT_TRUE(keyExists(registry, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"));

    // Unregistering what is gone already is no failure.
    EXPECT_EQ(handler_.unregisterServer(), com::kOk);
}

// The text lacks the REGEDIT4 header that a fresh hive starts with. Both calls have to fail, and
// the file must keep its bytes instead of being replaced by a new hive.
TEST_F(HandlerLibraryTest, RegistrationFailsOnADamagedHiveAndLeavesIt) {
    ASSERT_TRUE(handler_.loaded());
    writeFile(install_.hive, "this is no registry file\n");
    EXPECT_NE(handler_.registerServer(), com::kOk);
    EXPECT_NE(handler_.unregisterServer(), com::kOk);
    EXPECT_EQ(readFile(install_.hive), "this is no registry file\n");
}

// Parsing wants both braces, dashes at their places, the full number of digits and only
// hexadecimal ones. Lower case is accepted, but text() writes upper case, so both valid rows end
// in the same string.
TEST(ComponentIdentifiers, GuidTextRoundTrip) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"{314FD219-64D7-475A-9081-F2E55E45EE3F}", true},
        {"{314fd219-64d7-475a-9081-f2e55e45ee3f}", true},
        {"314FD219-64D7-475A-9081-F2E55E45EE3F", false},
        {"{314FD219-64D7-475A-9081-F2E55E45EE3}", false},
        {"{314FD219_64D7-475A-9081-F2E55E45EE3F}", false},
        {"{314FD219-64D7-475A-9081-F2E55E45EE3G}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        com::Guid guid;
        EXPECT_EQ(com::Guid::parse(c.text, guid), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(guid.text(), "{314FD219-64D7-475A-9081-F2E55E45EE3F}");
        }
    }
}

}  // namespace
}  // namespace lh
