// The setup's own resources and the small readers it relies on: the install
// list, the version notes of the build's files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SetupTestSupport.h"
#include "setup/InstallList.h"
#include "setup/SetupStrings.h"
#include "setup/VersionNote.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh::test {
namespace {

// The whole vector is compared in order, so moving a name fails just as removing one does. A new
// file has to be added here at its exact place.
TEST(InstallList, KeepsItsPositions) {
    EXPECT_EQ(splitInstallList(installListText()),
              (std::vector<std::string>{"Lumenhaven", "LumenhavenWiz", "LumenhavenSetup",
                                        "LumenhavenAPHost", "readme.txt", "LumenhavenHelp.html",
                                        "eula.txt", "Acquire", "libLumenhavenAP.so",
                                        "libLumenhavenRes.so"}));
    // Checked on the raw text, because splitting drops the carriage returns and would hide a
    // change of line endings.
    EXPECT_NE(installListText().find("Lumenhaven\r\nLumenhavenWiz\r\n"), std::string::npos);
}

// A carriage return is dropped wherever it stands, so "a\rb" becomes "ab" and a line holding
// nothing else counts as empty. The last name needs no line end.
TEST(InstallList, SplittingDropsCarriageReturnsAndEmptyLines) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}}, {"a\n\n\r\nb", {"a", "b"}}, {"a\rb\n", {"ab"}}, {"", {}},
        {"\r\n\r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitInstallList(c.text), c.names) << c.text;
}

// Program files include libraries; programs are the narrower group, so libLumenhavenAP.so is the
// first but not the second. A bare ".so" has no name before the ending and is neither.
TEST(InstallList, ProgramFilesAreProgramsAndLibraries) {
    struct Case {
        const char* name;
        bool programFile, program;
    };
    const Case cases[] = {{"Lumenhaven", true, true},
                          {"libLumenhavenAP.so", true, false},
                          {"readme.txt", false, false},
                          {"LumenhavenHelp.html", false, false},
                          {".so", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(isProgramFile(c.name), c.programFile) << c.name;
        EXPECT_EQ(isProgram(c.name), c.program) << c.name;
    }
}

TEST(SetupStrings, KeepTheirExactTexts) {
    EXPECT_EQ(setupString(kStrExistingInstall),
              "Setup has detected an existing Lumenhaven Image Companion installation.\r\nClick "
              "OK to overwrite the existing installation with this version, or\nclick Cancel to "
              "exit Setup.");
    EXPECT_EQ(setupString(kStrInstallingPrefix), "Installing: ");
    // Two identifiers share one text, so an edit to either must be made to both.
    EXPECT_EQ(setupString(kStrTooLittleSpace), setupString(kStrTooLittleSpaceAtFinish));
    EXPECT_EQ(setupString(kStrTooLittleSpace).substr(0, 21), "Lumenhave Image Compa");
    // 85 characters come before the line break, so a change of length in the first sentence shows
    // up here.
    EXPECT_EQ(setupString(kStrRestartQuestion).find("\r\nWould"), 85u);
    EXPECT_EQ(setupString(kStrOptionsValue), "optionsData");
    for (int32_t id = 129; id <= 235; ++id) {
        // Checks 129 and 206 to 235 without 229, thirty identifiers in all. The others in the
        // range are passed over without any demand on them.
        if (id == 129 || (id >= 206 && id != 229)) {
            EXPECT_FALSE(setupString(id).empty()) << id;
        }
    }
}

TEST(VersionNote, EveryFileOfTheBuildCarriesTheProjectVersion) {
    for (const std::string& file : {std::string(LH_SETUP_PROGRAM), std::string(LH_SETUP_STUB),
                                    std::string(LH_BINARY_DIR) + "/bin/libLumenhavenAP.so",
                                    std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"})
        EXPECT_EQ(readFileVersion(file), (FileVersion{0x10000, 0})) << file;
}

// The damaged cases start from the stub, which carries a valid version, so the damage alone
// accounts for the empty result.
TEST(VersionNote, DamagedOrForeignFilesCountAsNoVersion) {
    TempDir dir;
    const std::string program = readFile(LH_SETUP_STUB);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string wrongOwner = program;
    // The length 12 is given because the text holds two zero bytes, at which a plain literal would
    // end. The replacement has the same ten characters, so nothing after it in the file moves.
    wrongOwner.replace(wrongOwner.find(std::string("Lumenhaven\0\0", 12)), 10, "Lumenhavex");
    std::string hugeSectionTable = program;
    // The table's offset is the eight bytes from 0x28, lowest first, so byte 7 is the highest.
    // Setting it to 0x7f makes the offset huge yet still positive if read as signed.
    hugeSectionTable[0x28 + 7] = 0x7f;  // the section table lies far beyond the end
    const Case cases[] = {
        {"text", "just some text, no program"},   {"truncated", program.substr(0, 200)},
        {"header-only", program.substr(0, 64)},   {"wrong-owner", wrongOwner},
        {"huge-section-table", hugeSectionTable},
    };
    for (const Case& c : cases) {
        writeFile(dir.file(c.name), c.bytes);
        EXPECT_EQ(readFileVersion(dir.file(c.name)), FileVersion{}) << c.name;
    }
    EXPECT_EQ(readFileVersion(dir.file("missing")), FileVersion{});
}

// The second word counts only when the first words are equal: {1, 9} is older than {2, 0} despite
// its larger second word. Equal versions are not older.
TEST(VersionNote, ComparesMostSignificantWordFirst) {
    struct Case {
        FileVersion a, b;
        bool older;
    };
    const Case cases[] = {
        {{1, 9}, {2, 0}, true},
        {{2, 0}, {1, 9}, false},
        {{1, 1}, {1, 2}, true},
        {{1, 2}, {1, 2}, false},
        {{0x7fffffff, 0}, {0x80000000, 0}, true},  // unsigned
    };
    for (const Case& c : cases) EXPECT_EQ(c.a.olderThan(c.b), c.older);
    TempDir dir;
    // setVersionNote changes the file it is given, so it works on a copy and leaves the build's
    // stub as other tests expect it.
    std::filesystem::copy_file(LH_SETUP_STUB, dir.file("stub"));
    // All four half-words differ, so a swap of words or halves would show when the note is read
    // back.
    ASSERT_TRUE(setVersionNote(dir.file("stub"), {0x20003, 0x40005}));
    EXPECT_EQ(readFileVersion(dir.file("stub")), (FileVersion{0x20003, 0x40005}));
}

}  // namespace
}  // namespace lh::test
