/*
 * Checks which SOAP traffic reaches the log file and in what form. The masking tests call the
 * static mask() on bare text, while the file test goes through write(), which masks the messages
 * and appends them if the registry's log level allows it. A log reads that level once, so the
 * registry must be set before its first write. The last test sets an environment variable of the
 * whole process and removes it again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/Registry.h"
#include "testsupport/TempDir.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/SoapLog.h"

namespace lh {
namespace {

// A file that cannot be opened gives an empty string, so a missing log fails the search for its
// text and not the reading.
std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SoapLog, MasksSecretsAndPersonalDataAsElementsAndAttributes) {
    // Mixes the forms a value can take: with and without a namespace prefix, in single or double
    // quotes, with a blank before the closing bracket, and inside CDATA.
    const std::string text =
        "<m:AuthenticationKey>K-123</m:AuthenticationKey>\n<m:SysInfoMD5>abcdef</m:SysInfoMD5>\n"
        "<m:TextCredentials m:LogonName=\"ann\" m:LogonPassword=\"pw1\" >"
        "<m:CreateNewUser NameFirst=\"Ann\" AddressLine1=\"1 Way\" EmailAddress=\"a@b.c\" "
        "TelephoneNumber='555' RequestedLogonPassword=\"pw2\" >"
        "<m:EncryptedCreditCardNumber >QUJD</m:EncryptedCreditCardNumber>"
        "<m:NameOnCard>Ann Lee</m:NameOnCard><m:City>Oslo</m:City><m:Line1>Road 1</m:Line1>"
        "<m:EncryptedData><![CDATA[secret]]></m:EncryptedData>"
        "<m:OrderReference>R-9</m:OrderReference>";
    const std::string masked = SoapLog::mask(text);
    // The search is case-sensitive, so the login ann and the name Ann need separate entries; the
    // latter also covers Ann Lee on the card.
    for (const char* secret : {"K-123", "abcdef", "ann", "pw1", "Ann", "1 Way", "a@b.c", "555",
                               "pw2", "QUJD", "Oslo", "Road 1", "secret"})
        EXPECT_EQ(masked.find(secret), std::string::npos) << secret << " in " << masked;
    // The order reference is not personal and must stay readable, or the log would be of little
    // use.
    EXPECT_NE(masked.find("<m:OrderReference>R-9</m:OrderReference>"), std::string::npos);
    EXPECT_NE(masked.find("<m:AuthenticationKey>********</m:AuthenticationKey>"),
              std::string::npos);
    EXPECT_NE(masked.find("m:LogonPassword=\"********\""), std::string::npos) << masked;
}

TEST(SoapLog, MaskingLeavesOtherMarkupAlone) {
    struct Case {
        const char* text;
        const char* masked;
    };
    // The whole name must match, so Cityname and City2 stay. An empty element is masked too, which
    // hides that it was empty, while a self-closing one has no value to mask. Masked attributes
    // always come out in double quotes, with the blanks around the equals sign kept.
    const Case cases[] = {
        {"<City/><City></City>", "<City/><City>********</City>"},
        {"<Cityname>x</Cityname><m:Order City2=\"y\">",
         "<Cityname>x</Cityname><m:Order City2=\"y\">"},
        {"<City><Part>x</Part></City>", "<City><Part>x</Part></City>"},  // not a plain value
        {"<City a=\"1\">x", "<City a=\"1\">x"},                          // never closed
        {"<a City = 'z'/>", "<a City = \"********\"/>"},
    };
    for (const auto& c : cases) EXPECT_EQ(SoapLog::mask(c.text), c.masked) << c.text;
}

TEST(SoapLog, MasksVeryLongValues) {
    // A reply may carry any length; masking must not recurse per character.
    const std::string text = "<m:City>" + std::string(400000, 'x') + "</m:City><m:Note " +
                             "LogonPassword=\"" + std::string(400000, 'p') + "\"/>";
    // The mask has eight asterisks whatever the length, so it does not give away how long a value
    // was.
    EXPECT_EQ(SoapLog::mask(text), "<m:City>********</m:City><m:Note LogonPassword=\"********\"/>");
}

TEST(SoapLog, WritesOnlyAtLevelTwoToAPrivateFile) {
    struct Case {
        int level;  // -1: no value
        bool written;
    };
    // Level 3 writes nothing: the level must equal 2, not merely reach it.
    const Case cases[] = {{-1, false}, {0, false}, {1, false}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        TempDir folder;
        Registry registry({folder.file("user.reg")}, {folder.file("machine.reg")});
        if (c.level >= 0)
            registry.setDword(RegRoot::CurrentUser, ApplicationProperties::kProductKey, "log",
                              static_cast<uint32_t>(c.level));
        // The two folders do not exist yet, so the log has to create them before it can open the
        // file.
        const std::string path = folder.file("state/lumenhaven/soap.log");
        SoapLog log(registry, path);
        log.write("<Req><AuthenticationKey>k</AuthenticationKey></Req>", "<Reply/>");
        struct stat info {};
        const bool exists = ::stat(path.c_str(), &info) == 0;
        EXPECT_EQ(exists, c.written) << c.level;
        if (!exists) continue;
        // Only the owner may read or write the file, as even masked messages describe a customer's
        // orders.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        const std::string text = contents(path);
        // Pins the layout of an entry: three line feeds before the request, a blank line between
        // it and the reply, and another after the reply.
        EXPECT_NE(text.find("\n\n\n<Req><AuthenticationKey>********</AuthenticationKey></Req>\n\n"
                            "<Reply/>\n\n"),
                  std::string::npos)
            << text;
        // The level is read once: a later change is not seen by this log.
        registry.setDword(RegRoot::CurrentUser, ApplicationProperties::kProductKey, "log", 0);
        log.write("<Second/>", "<Reply/>");
        EXPECT_NE(contents(path).find("<Second/>"), std::string::npos);
    }
}

TEST(SoapLog, TheDefaultFileIsPerUserUnderTheStateFolder) {
    TempDir folder;
    ::setenv("XDG_STATE_HOME", folder.path().c_str(), 1);
    // Must run while the variable is set; it is removed right after so that later tests do not see
    // a deleted folder.
    EXPECT_EQ(SoapLog::defaultPath(), folder.path() + "/lumenhaven/soap.log");
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace lh
