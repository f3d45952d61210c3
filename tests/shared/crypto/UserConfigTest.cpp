/*
 * Tests a store of six account and card fields that save joins into one text record, enciphers and
 * writes, and that load reads, deciphers and parses back. Most tests pass a CipherSetup with a
 * fixed passphrase, so results do not depend on the computer. The LoadStatus of a failed load goes
 * with what happens to the file: it stays in place when it cannot be read or no key can be made,
 * and is moved to a name beside the store when its content does not decipher to a record. The
 * remaining tests cover the change of passphrase, the parser's rules and the choice of path.
 */
#include "shared/crypto/UserConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "CryptoTestSupport.h"
#include "resources/ResourceLibrary.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/crypto/SecretFile.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace std::string_literals;

constexpr const char* kHere = "0123456789abcdef0123456789abcdef";
constexpr const char* kElsewhere = "ffeeddccbbaa99887766554433221100";
const std::string kFixture = std::string(LH_TEST_DATA) + "/crypto/UserConfig.dat";

// The lambda keeps the pointer, not a copy of the text, so the passphrase must outlive the setup;
// the constants above do. formerPassphrase is left at its default, and tests that want none set it
// to null themselves.
CipherSetup machine(const char* passphrase, KeyContainers* containers = nullptr,
                    EncryptUi* ui = nullptr) {
    return {.containers = containers, .ui = ui, .passphrase = [passphrase] { return passphrase; }};
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file, so comparing
    // two results proves something only if one is known to have content.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store file holding `plain`, enciphered for this machine.
void writeRecord(const std::string& path, const std::string& plain) {
    std::vector<uint8_t> bytes;
    // Product name and passphrase must match those of the UserConfig that reads the file, or it
    // would be refused for the wrong reason. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    ASSERT_TRUE(FileEncrypt("Lumenhaven").encryptBuffer(plain, bytes, kHere));
    writeBytes(path, bytes);
}

// These values are also the content of the fixture file, so a change here needs a new fixture and
// the same change in expectFilled. The password holds an equals sign to show that one inside a
// value does no harm.
void fill(UserConfig& c) {
    c.authenticationKey = "7f3c9a1e";
    c.logonName = "ada@example.org";
    c.logonPassword = "s3cret=pw!";
    c.cardType = "VISA";
    c.cardNumber = "4111111111111111";
    c.cardExpiry = "12/09";
}

void expectFilled(const UserConfig& c) {
    EXPECT_EQ(c.authenticationKey, "7f3c9a1e");
    EXPECT_EQ(c.logonName, "ada@example.org");
    EXPECT_EQ(c.logonPassword, "s3cret=pw!");
    EXPECT_EQ(c.cardType, "VISA");
    EXPECT_EQ(c.cardNumber, "4111111111111111");
    EXPECT_EQ(c.cardExpiry, "12/09");
}

class UserConfigTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are initialised in the order they are declared: path needs dir, and aside needs
    // path. The product folder does not exist yet, so a test that places a file by hand has to
    // create it first, or let a save do so.
    std::string path = UserConfig::pathIn(dir.path(), "Lumenhaven");
    std::string aside = path + ".unreadable";
};

// The fixture was enciphered outside the project, with a textbook RC4.
TEST_F(UserConfigTest, ReadsAFileEncipheredElsewhere) {
    std::filesystem::create_directories(dir.file("Lumenhaven"));
    std::filesystem::copy_file(kFixture, path);
    UserConfig config(path, machine(kHere));
    UserConfig::LoadStatus status{};
    ASSERT_TRUE(config.load(&status));
    EXPECT_EQ(status, UserConfig::LoadStatus::Loaded);
    expectFilled(config);
}

TEST_F(UserConfigTest, SavesTheRecordByteForByte) {
    UserConfig config(path, machine(kHere));
    fill(config);
    ASSERT_TRUE(config.save());
    // Whole files can be compared because the same record and passphrase give the same bytes; a
    // random part in the format would break this test.
    EXPECT_EQ(fileBytes(path), fileBytes(kFixture));
}

TEST_F(UserConfigTest, SavesOwnerOnlyAndRoundTrips) {
    // Under this umask a file or folder created with the usual modes would end up as 0644 or 0755,
    // so the checks below show that save narrows them itself.
    test::UmaskGuard usual(022);
    UserConfig config(path, machine(kHere));
    fill(config);
    ASSERT_TRUE(config.save());

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(dir.file("Lumenhaven").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    UserConfig again(path, machine(kHere));
    ASSERT_TRUE(again.load());
    expectFilled(again);

    // A second save replaces the first.
    again.cardNumber = "5500000000000004";
    ASSERT_TRUE(again.save());
    UserConfig third(path, machine(kHere));
    ASSERT_TRUE(third.load());
    EXPECT_EQ(third.cardNumber, "5500000000000004");
    EXPECT_FALSE(std::filesystem::exists(aside));
}

TEST_F(UserConfigTest, EmptyValuesAreSixBareKeys) {
    UserConfig empty(path, machine(kHere));
    // The closing zero byte belongs to the record. The s suffix keeps it, where a conversion from
    // a plain literal would stop in front of it.
    const std::string bare =
        "AUTHENTICATIONKEY=LOGONNAME=LOGONPASSWORD=CREDITCARDTYPE=CREDITCARDNO=CREDITCARDEXP=\0"s;
    EXPECT_EQ(empty.record(), bare);
    ASSERT_TRUE(empty.save());
    // The file is a header of 4 bytes and the enciphered record, with no padding: 84 bytes of keys
    // and the zero make 85, so the file has 89.
    EXPECT_EQ(fileBytes(path).size(), 4 + bare.size());

    UserConfig loaded(path, machine(kHere));
    // Filled beforehand, so the empty values below must have been set by load and are not just the
    // initial state.
    fill(loaded);
    ASSERT_TRUE(loaded.load());
    for (const auto* field : {&loaded.authenticationKey, &loaded.logonName, &loaded.logonPassword,
                              &loaded.cardType, &loaded.cardNumber, &loaded.cardExpiry})
        EXPECT_EQ(*field, "");
}

TEST_F(UserConfigTest, ValueHoldingTheNextKeyComesBackCutShort) {
    UserConfig config(path, machine(kHere));
    fill(config);
    // A value ends where the next key with its equals sign first appears. Here that is inside the
    // number itself, so 4111 is all that comes back, while the fields before it are not affected.
    config.cardNumber = "4111CREDITCARDEXP=1111";
    ASSERT_TRUE(config.save());
    UserConfig loaded(path, machine(kHere));
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.cardNumber, "4111");
    EXPECT_EQ(loaded.logonPassword, "s3cret=pw!");
}

TEST_F(UserConfigTest, KeyNamesInsideValuesLeaveTheOtherFieldsAlone) {
    struct Case {
        const char* what;
        std::string UserConfig::*field;
        std::string value;
    };
    // None of these values holds the key that follows its own field complete with equals sign, so
    // all must come back whole. For example, the card type is stored as VISACREDITCARDNO followed
    // by CREDITCARDNO=, and only the second occurrence has the equals sign that ends the value.
    const Case cases[] = {
        // The password once came back as the card's expiry.
        {"password naming a later key", &UserConfig::logonPassword, "pwCREDITCARDEXP=01/99"},
        {"password naming every later key but the next", &UserConfig::logonPassword,
         "CREDITCARDNO=1CREDITCARDEXP=2LOGONPASSWORD=3"},
        {"name naming the first key", &UserConfig::logonName, "AUTHENTICATIONKEY=x"},
        {"key naming later keys", &UserConfig::authenticationKey,
         "LOGONPASSWORD=aCREDITCARDTYPE=bCREDITCARDNO=c"},
        {"expiry naming earlier keys", &UserConfig::cardExpiry,
         "AUTHENTICATIONKEY=LOGONNAME=CREDITCARDNO="},
        {"next key without its equals sign", &UserConfig::cardNumber, "4111CREDITCARDEXP1111"},
        {"next key at the value's end", &UserConfig::cardType, "VISACREDITCARDNO"},
    };
    for (const auto& c : cases) {
        UserConfig config(path, machine(kHere));
        fill(config);
        config.*c.field = c.value;
        ASSERT_TRUE(config.save()) << c.what;
        UserConfig loaded(path, machine(kHere));
        ASSERT_TRUE(loaded.load()) << c.what;
        // All six fields are compared, not just the changed one, because a boundary found in the
        // wrong place would also spoil a neighbour.
        for (auto field :
             {&UserConfig::authenticationKey, &UserConfig::logonName, &UserConfig::logonPassword,
              &UserConfig::cardType, &UserConfig::cardNumber, &UserConfig::cardExpiry})
            EXPECT_EQ(loaded.*field, config.*field) << c.what;
    }
}

TEST_F(UserConfigTest, MissingOrEmptyFileLeavesFieldsEmpty) {
    // The first round has no file, the second a file of zero bytes. Both count as Missing, and
    // load neither creates the file nor moves it aside.
    for (bool create : {false, true}) {
        if (create) {
            std::filesystem::create_directories(dir.file("Lumenhaven"));
            // The braces matter: with parentheses this line would declare a new variable named
            // path and create no file.
            std::ofstream{path};
        }
        UserConfig config(path, machine(kHere));
        UserConfig::LoadStatus status{};
        EXPECT_FALSE(config.load(&status)) << create;
        EXPECT_EQ(status, UserConfig::LoadStatus::Missing) << create;
        EXPECT_EQ(config.logonName, "") << create;
        EXPECT_EQ(std::filesystem::exists(path), create);
        EXPECT_FALSE(std::filesystem::exists(aside));
    }
}

// A file that does not decipher into a record is kept beside the store, not
// deleted: the user may yet get it back, and the caller learns what happened.
TEST_F(UserConfigTest, MovesAsideWhatDoesNotDecipherToARecord) {
    const std::string full =
        "AUTHENTICATIONKEY=kLOGONNAME=nLOGONPASSWORD=pCREDITCARDTYPE=tCREDITCARDNO=cCREDITCARDEXP=e\0"s;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        // Saved with another passphrase, the file is intact but cannot be opened with kHere. This
        // save also creates the product folder that the writes below need.
        UserConfig other(path, machine(kElsewhere));
        fill(other);
        ASSERT_TRUE(other.save());
        cases.push_back({"from another computer", fileBytes(path)});
    }
    writeRecord(path, full);
    auto cut = fileBytes(path);
    // A single lost byte must be enough to refuse the file, rather than load a record that lacks
    // its end.
    cut.pop_back();
    cases.push_back({"cut short", cut});
    cases.push_back({"zero length", {0, 0, 0, 0}});
    cases.push_back({"shorter than its header", {9, 0}});
    // This one deciphers correctly and fails only in parsing, as one key of the fixed sequence is
    // absent.
    writeRecord(path,
                "AUTHENTICATIONKEY=kLOGONNAME=nCREDITCARDTYPE=tCREDITCARDNO=cCREDITCARDEXP=e\0"s);
    cases.push_back({"without LOGONPASSWORD", fileBytes(path)});
    writeRecord(path, "no keys at all\0"s);
    cases.push_back({"without any key", fileBytes(path)});

    for (const auto& c : cases) {
        writeBytes(path, c.bytes);
        UserConfig config(path, machine(kHere));
        // Set before loading to show that a failed load changes no field: this one keeps its value
        // and the card number stays empty.
        config.logonName = "kept";
        UserConfig::LoadStatus status{};
        EXPECT_FALSE(config.load(&status)) << c.what;
        EXPECT_EQ(status, UserConfig::LoadStatus::MovedAside) << c.what;
        EXPECT_EQ(config.logonName, "kept") << c.what;
        EXPECT_EQ(config.cardNumber, "") << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        // One copy is kept: the latest one replaces an earlier one.
        EXPECT_EQ(fileBytes(aside), c.bytes) << c.what;
    }
}

// A store written while the passphrase came from the hardware opens once
// with that former passphrase and is written again with the current one, so
// that new memory or a grown disk later cost nothing.
TEST_F(UserConfigTest, AStoreOfTheFormerPassphraseIsReadOnceAndRewritten) {
    CipherSetup before = machine(kElsewhere);
    // With no former passphrase there is just one to try, so the result of a load says which one
    // the file was written with.
    before.formerPassphrase = nullptr;
    {
        UserConfig old(path, before);
        fill(old);
        ASSERT_TRUE(old.save());
    }
    const std::vector<uint8_t> oldBytes = fileBytes(path);

    CipherSetup now = machine(kHere);
    now.formerPassphrase = [] { return std::string(kElsewhere); };
    UserConfig config(path, now);
    UserConfig::LoadStatus status{};
    ASSERT_TRUE(config.load(&status));
    EXPECT_EQ(status, UserConfig::LoadStatus::Loaded);
    expectFilled(config);
    // Different bytes show that load itself wrote the store again, without a call to save.
    EXPECT_NE(fileBytes(path), oldBytes);
    EXPECT_FALSE(std::filesystem::exists(aside));

    // Now the current passphrase alone opens it, and the former one no longer does.
    CipherSetup onlyNow = machine(kHere);
    onlyNow.formerPassphrase = nullptr;
    UserConfig reread(path, onlyNow);
    ASSERT_TRUE(reread.load());
    expectFilled(reread);
    UserConfig withOld(path, before);
    // This comes last because a load that cannot decipher the store also moves it aside, after
    // which nothing is left at path.
    EXPECT_FALSE(withOld.load());
}

TEST_F(UserConfigTest, ParsesInTheFixedOrder) {
    struct Case {
        const char* what;
        std::string text;
        bool answer;
        std::vector<std::string> fields;  // key, name, password, type, number, expiry
    };
    const std::string before = "old";
    // The fields are assigned only once the whole text has been accepted, so a false answer leaves
    // all six at "old". A missing leading key is tolerated and its field keeps the old value,
    // whereas a later key that is missing or out of order fails the parse. The last key may stand
    // without its equals sign at the very end and then gives an empty value.
    const Case cases[] = {
        {"in order",
         "AUTHENTICATIONKEY=kLOGONNAME=nLOGONPASSWORD=pCREDITCARDTYPE=tCREDITCARDNO=c"
         "CREDITCARDEXP=e",
         true,
         {"k", "n", "p", "t", "c", "e"}},
        {"without the leading key keeps it",
         "LOGONNAME=nLOGONPASSWORD=pCREDITCARDTYPE=tCREDITCARDNO=cCREDITCARDEXP=e",
         true,
         {"old", "n", "p", "t", "c", "e"}},
        {"text after the zero is no part of it",
         "AUTHENTICATIONKEY=kLOGONNAME=nLOGONPASSWORD=pCREDITCARDTYPE=tCREDITCARDNO=cCREDITCARDEXP=e\0tail"s,
         true,
         {"k", "n", "p", "t", "c", "e"}},
        {"last key bare at the end",
         "AUTHENTICATIONKEY=kLOGONNAME=nLOGONPASSWORD=pCREDITCARDTYPE=tCREDITCARDNO=c"
         "CREDITCARDEXP",
         true,
         {"k", "n", "p", "t", "c", ""}},
        {"next key missing",
         "AUTHENTICATIONKEY=kLOGONNAME=n",
         false,
         {"old", "old", "old", "old", "old", "old"}},
        {"keys out of order",
         "LOGONNAME=nAUTHENTICATIONKEY=kLOGONPASSWORD=pCREDITCARDTYPE=tCREDITCARDNO=c"
         "CREDITCARDEXP=e",
         false,
         {"old", "old", "old", "old", "old", "old"}},
        {"empty", "", false, {"old", "old", "old", "old", "old", "old"}},
    };
    for (const auto& c : cases) {
        UserConfig config(path, machine(kHere));
        for (auto* f : {&config.authenticationKey, &config.logonName, &config.logonPassword,
                        &config.cardType, &config.cardNumber, &config.cardExpiry})
            *f = before;
        EXPECT_EQ(config.parse(c.text), c.answer) << c.what;
        const std::vector<std::string> got = {config.authenticationKey, config.logonName,
                                              config.logonPassword,     config.cardType,
                                              config.cardNumber,        config.cardExpiry};
        EXPECT_EQ(got, c.fields) << c.what;
    }
}

TEST_F(UserConfigTest, SaveFallsBackToTheSecondContainer) {
    test::FailingContainers store;
    test::RecordingUi ui;
    // Refusing the first container name forces the second one. No message box may appear, since
    // the save still succeeds.
    store.refuseOpen = {"Lumenhaven"};
    UserConfig config(path, machine(kHere, &store, &ui));
    fill(config);
    ASSERT_TRUE(config.save());
    EXPECT_TRUE(ui.boxes.empty());

    // Loading must use the fallback too, not take the file for damaged.
    UserConfig loaded(path, machine(kHere, &store, &ui));
    ASSERT_TRUE(loaded.load());
    expectFilled(loaded);
    // The file written through the fallback also opens with the ordinary setup, so the choice of
    // container must not influence the stored bytes.
    UserConfig plain(path, machine(kHere));
    ASSERT_TRUE(plain.load());
    expectFilled(plain);
}

TEST_F(UserConfigTest, WithoutAnyContainerTheFileStaysAsItWas) {
    UserConfig first(path, machine(kHere));
    fill(first);
    ASSERT_TRUE(first.save());
    const auto before = fileBytes(path);

    test::FailingContainers store;
    test::RecordingUi ui;
    // With both names refused no key can be made. The save has to fail before it touches the file,
    // and it tells the user once.
    store.refuseOpen = {"Lumenhaven", "tidewater"};
    UserConfig config(path, machine(kHere, &store, &ui));
    config.logonName = "changed";
    EXPECT_FALSE(config.save());
    EXPECT_EQ(fileBytes(path), before);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].first, "FileEncrypt");
    EXPECT_EQ(ui.boxes[0].second, "Could not create a new key container.\n");

    UserConfig::LoadStatus status{};
    EXPECT_FALSE(config.load(&status));
    // Having no key says nothing about the file's content, so this must not end as MovedAside: a
    // good store would vanish from its place over a passing problem.
    EXPECT_EQ(status, UserConfig::LoadStatus::NoKey);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(aside));
}

TEST_F(UserConfigTest, UnreadableOrUnmovableFilesAreLeftAlone) {
    // A folder in the store's place cannot be read.
    std::filesystem::create_directories(path);
    UserConfig config(path, machine(kHere));
    UserConfig::LoadStatus status{};
    EXPECT_FALSE(config.load(&status));
    EXPECT_EQ(status, UserConfig::LoadStatus::ReadFailed);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // Frees the name for a regular file. The product folder stays, so the write below has a place
    // to go.
    std::filesystem::remove(path);

    // A damaged file whose aside name is taken by a folder with content stays put.
    writeBytes(path, {0, 0, 0, 0});
    // A file cannot be renamed over a folder, so the move fails and the damaged file has to remain
    // where it is, reported as UnreadableKept.
    std::filesystem::create_directories(aside + "/inside");
    EXPECT_FALSE(config.load(&status));
    EXPECT_EQ(status, UserConfig::LoadStatus::UnreadableKept);
    EXPECT_EQ(fileBytes(path), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(UserConfig, PathIsInTheProductFolder) {
    struct Case {
        const char* folder;
        const char* product;
        const char* path;
    };
    // A slash at the end of the folder or of the product name must not be doubled in the path.
    const Case cases[] = {
        {"/home/a/.local/share", "Lumenhaven", "/home/a/.local/share/Lumenhaven/UserConfig.dat"},
        {"/home/a/.local/share/", "Lumenhaven", "/home/a/.local/share/Lumenhaven/UserConfig.dat"},
        {"/data", "Lumenhaven/", "/data/Lumenhaven/UserConfig.dat"},
    };
    for (const auto& c : cases) EXPECT_EQ(UserConfig::pathIn(c.folder, c.product), c.path);
}

TEST(UserConfig, StandardPathIsTheProductFolderInTheUserDataFolder) {
    TempDir dir;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid after setenv. The pointer
    // itself is used later only to tell an unset variable from an empty one, so that the right
    // state is restored.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);

    ResourceLibrary resources;
    // The product name comes from the resources, so before they are loaded there is no path to
    // give.
    EXPECT_EQ(UserConfig::standardPath(resources), "");
    ASSERT_TRUE(resources.load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
    const std::string path = UserConfig::standardPath(resources);
    EXPECT_EQ(path, dir.path() + "/Lumenhaven/UserConfig.dat");

    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    // Without a path nothing is read or written.
    UserConfig nowhere("", machine(kHere));
    UserConfig::LoadStatus status{};
    EXPECT_FALSE(nowhere.load(&status));
    EXPECT_EQ(status, UserConfig::LoadStatus::ReadFailed);
    EXPECT_FALSE(nowhere.save());
}

// The default setup uses this computer's passphrase.
TEST(UserConfig, RoundTripsWithTheMachinePassphrase) {
    TempDir dir;
    const std::string path = UserConfig::pathIn(dir.path(), "Lumenhaven");
    // No setup is passed, so this test uses the real passphrase and key containers.
    UserConfig config(path);
    fill(config);
    ASSERT_TRUE(config.save());
    UserConfig loaded(path);
    ASSERT_TRUE(loaded.load());
    expectFilled(loaded);

    std::vector<uint8_t> bytes;
    ASSERT_EQ(SecretFile::read(path, bytes), SecretFile::ReadResult::Read);
    std::string plain;
    // Deciphering the file by hand with the machine passphrase shows which one was used; the round
    // trip above would succeed with any passphrase that stays the same between the two objects.
    ASSERT_TRUE(FileEncrypt("Lumenhaven")
                    .decryptBuffer(bytes, plain, SystemFingerprint::machinePassphrase()));
    EXPECT_EQ(plain, config.record());
}

}  // namespace
}  // namespace lh
