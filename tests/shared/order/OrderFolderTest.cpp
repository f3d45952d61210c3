#include "shared/order/OrderFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/PosixFileSystem.h"
#include "shared/crypto/FileEncrypt.h"
#include "shared/order/OrderDefinition.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

CipherSetup fixedKey() {
    return {
        .containers = nullptr, .ui = nullptr, .passphrase = [] { return std::string("0123abcd"); }};
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Sees every temporary file before it is placed, and may take the target first.
class WatchedFileSystem : public PosixFileSystem {
public:
    std::function<int(const std::string&, const std::string&)> beforePlace;
    std::vector<std::string> temporaries;

protected:
    int renameNoReplace(const std::string& temporary, const std::string& target) override {
        temporaries.push_back(temporary);
        if (beforePlace) {
            if (int error = beforePlace(temporary, target)) return error;
        }
        return PosixFileSystem::renameNoReplace(temporary, target);
    }
};

CipherSetup watched(WatchedFileSystem& fs) {
    CipherSetup setup = fixedKey();
    setup.fileSystem = &fs;
    return setup;
}

struct OrderFolderTest : ::testing::Test {
    TempDir dir;
    WatchedFileSystem files;
    OrderFolder folder{dir.path(), "Order.XML", watched(files)};
};

TEST_F(OrderFolderTest, NamesFilesAfterTheModelName) {
    EXPECT_EQ(folder.fileName(1), "Order1.xml");
    EXPECT_EQ(folder.fileName(12), "Order12.xml");
    EXPECT_EQ(folder.filePath(3), dir.path() + "/Order3.xml");
}

TEST_F(OrderFolderTest, TakesTheFirstFreeNumberAndReusesFreedOnes) {
    int32_t n = 0;
    EXPECT_EQ(folder.nextFree(&n), dir.file("Order1.xml"));
    EXPECT_EQ(n, 1);
    writeFile(dir.file("Order1.xml"), "x");
    writeFile(dir.file("Order3.xml"), "x");
    folder.nextFree(&n);
    EXPECT_EQ(n, 2);

    OrderDefinition doc;
    EXPECT_EQ(folder.publish(doc), 2);
    EXPECT_EQ(doc.fileId().value(), 2);
    EXPECT_EQ(folder.publish(doc), 4);
    EXPECT_TRUE(folder.remove(2));
    EXPECT_FALSE(folder.remove(2));  // already gone
    EXPECT_EQ(folder.publish(doc), 2);
}

TEST_F(OrderFolderTest, WritesThroughATemporaryNameTheScanNeverTakes) {
    files.beforePlace = [&](const std::string& temporary, const std::string&) {
        // The whole text is there before the order file appears.
        EXPECT_EQ(namesIn(dir.path()).size(), 1u);
        EXPECT_NE(readFile(temporary).find("</orderDefinition>"), std::string::npos);
        return 0;
    };
    OrderDefinition doc;
    ASSERT_EQ(folder.publish(doc), 1);
    ASSERT_EQ(files.temporaries.size(), 1u);
    const std::string name = fs::path(files.temporaries[0]).filename();
    EXPECT_EQ(fs::path(files.temporaries[0]).parent_path(), fs::path(dir.path()));
    EXPECT_EQ(name[0], '.');
    EXPECT_NE(fs::path(name).extension(), ".xml");
    EXPECT_NE(fs::path(name).extension(), ".XML");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Order1.xml"});
    EXPECT_EQ(readFile(dir.file("Order1.xml")), doc.text());
}

TEST_F(OrderFolderTest, NumberTakenMeanwhileMovesOnAndRewritesTheNumber) {
    int raced = 0;
    files.beforePlace = [&](const std::string&, const std::string& target) {
        if (raced++ == 0) writeFile(target, "another writer's order");
        return 0;
    };
    OrderDefinition doc;
    ASSERT_EQ(folder.publish(doc), 2);
    EXPECT_EQ(readFile(dir.file("Order1.xml")), "another writer's order");
    OrderDefinition back;
    ASSERT_TRUE(folder.read(2, back));
    EXPECT_EQ(back.fileId().value(), 2);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Order1.xml", "Order2.xml"}));
}

TEST_F(OrderFolderTest, FailedPublishLeavesNothingBehind) {
    files.beforePlace = [](const std::string&, const std::string&) { return EIO; };
    OrderDefinition doc;
    EXPECT_EQ(folder.publish(doc), 0);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST_F(OrderFolderTest, PlainUnlessTheDocumentCarriesCredentials) {
    OrderDefinition plain;
    plain.setStatus("NEW");
    ASSERT_EQ(folder.publish(plain), 1);
    EXPECT_EQ(readFile(dir.file("Order1.xml")).rfind("<orderDefinition ", 0), 0u);

    struct Case {
        const char* key;
        const char* login;
        const char* password;
    };
    const Case cases[] = {{"K", "", ""}, {"", "ada", ""}, {"", "", "pw"}};
    for (const auto& c : cases) {
        OrderDefinition doc;
        doc.header().authentication().authenticationKey().setValue(c.key);
        doc.header().authentication().login().setValue(c.login);
        doc.header().authentication().password().setValue(c.password);
        const int32_t n = folder.publish(doc);
        ASSERT_GT(n, 0);
        const std::string bytes = readFile(folder.filePath(n));
        EXPECT_EQ(bytes.find("orderDefinition"), std::string::npos) << n;
        EXPECT_EQ(bytes.find("ada"), std::string::npos);
        OrderDefinition back;
        ASSERT_TRUE(folder.read(n, back)) << n;
        EXPECT_EQ(back.header().authentication().login().value(), c.login);
        EXPECT_EQ(back.header().authentication().password().value(), c.password);
    }
}

TEST_F(OrderFolderTest, ReadsFilesAsTheWizardWritesThem) {
    OrderDefinition doc;
    doc.setStatus("SCHEDULED");
    doc.header().authentication().login().setValue("ada");
    const std::string text = doc.text();

    writeFile(dir.file("Order1.xml"), text + "\n");  // plain, with a line feed
    // Enciphered under the wizard's own key container.
    FileEncrypt wizard("tidewater");
    std::vector<uint8_t> cipher;
    ASSERT_TRUE(wizard.encryptBuffer(text, cipher, "0123abcd"));
    writeFile(dir.file("Order2.xml"), std::string(cipher.begin(), cipher.end()));

    for (int32_t n : {1, 2}) {
        OrderDefinition back;
        ASSERT_TRUE(folder.read(n, back)) << n;
        EXPECT_EQ(back.status(), "SCHEDULED");
        EXPECT_EQ(back.header().authentication().login().value(), "ada");
    }
}

TEST_F(OrderFolderTest, MissingForeignAndOtherComputersFilesReadAsFalse) {
    OrderDefinition doc;
    doc.header().authentication().login().setValue("ada");
    ASSERT_EQ(folder.publish(doc), 1);
    writeFile(dir.file("Order2.xml"), "<html>a foreign file</html>");
    writeFile(dir.file("Order3.xml"), "");
    OrderFolder elsewhere(dir.path(), "Order.xml",
                          {.passphrase = [] { return std::string("another computer"); }});
    for (int32_t n : {2, 3, 4}) {
        OrderDefinition back;
        EXPECT_FALSE(folder.read(n, back)) << n;
        EXPECT_EQ(back.status(), "");
    }
    OrderDefinition back;
    EXPECT_FALSE(elsewhere.read(1, back));
}

// An order written before the passphrase came from the installation's id
// (one still waiting over an upgrade) opens with the former passphrase.
TEST_F(OrderFolderTest, AnOrderOfTheFormerPassphraseStillOpens) {
    OrderDefinition doc;
    doc.setStatus("SCHEDULED");
    doc.header().authentication().login().setValue("ada");
    ASSERT_EQ(folder.publish(doc), 1);

    CipherSetup upgraded = fixedKey();
    upgraded.passphrase = [] { return std::string("the installation's id"); };
    upgraded.formerPassphrase = fixedKey().passphrase;
    OrderDefinition back;
    ASSERT_TRUE(OrderFolder(dir.path(), "Order.XML", upgraded).read(1, back));
    EXPECT_EQ(back.status(), "SCHEDULED");
    EXPECT_EQ(back.header().authentication().login().value(), "ada");

    upgraded.formerPassphrase = nullptr;
    OrderDefinition none;
    EXPECT_FALSE(OrderFolder(dir.path(), "Order.XML", upgraded).read(1, none));
}

TEST_F(OrderFolderTest, ANameTakenByAnythingIsSkipped) {
    // A folder and a link to nowhere hold a name as well as an order does.
    fs::create_directory(dir.file("Order1.xml"));
    fs::create_symlink(dir.file("nowhere"), dir.file("Order2.xml"));
    int32_t n = 0;
    EXPECT_EQ(folder.nextFree(&n), dir.file("Order3.xml"));
    EXPECT_EQ(n, 3);
    OrderDefinition doc;
    EXPECT_EQ(folder.publish(doc), 3);
    EXPECT_EQ(folder.publish(doc), 4);

    // A folder that appears under the number meanwhile is passed by too.
    int raced = 0;
    files.beforePlace = [&](const std::string&, const std::string& target) {
        if (raced++ > 0) return 0;
        fs::create_directory(target);
        return EEXIST;
    };
    EXPECT_EQ(folder.publish(doc), 6);
    files.beforePlace = nullptr;
    EXPECT_TRUE(fs::is_directory(dir.file("Order5.xml")));
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

TEST_F(OrderFolderTest, AnOrderFileThatCannotBeReadIsAnAnswerNotACrash) {
    fs::create_directory(dir.file("Order1.xml"));
    fs::create_symlink(dir.file("Order1.xml"), dir.file("Order2.xml"));
    for (int32_t n : {1, 2}) {
        OrderDefinition back;
        EXPECT_FALSE(folder.read(n, back)) << n;
        EXPECT_EQ(back.status(), "") << n;
    }
    EXPECT_FALSE(folder.remove(1));  // a folder is never deleted as an order
    EXPECT_TRUE(fs::is_directory(dir.file("Order1.xml")));
}

}  // namespace
}  // namespace lh
