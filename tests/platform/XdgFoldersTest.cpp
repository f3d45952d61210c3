/*
 * Checks how base folders are derived from the environment and how user folders are read from
 * user-dirs.dirs. The fixture gives each test a home in a temporary folder and clears the XDG
 * variables, so the machine's own settings play no part. Tests then set variables or write the
 * file, and compare the returned paths with ones built from that home.
 */
#include "platform/XdgFolders.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

namespace lh {
namespace {

namespace fs = std::filesystem;

class XdgFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = temp_.path();
        env_.set("HOME", home_.c_str());
        env_.set("XDG_CONFIG_HOME", nullptr);
        env_.set("XDG_DATA_HOME", nullptr);
        env_.set("XDG_RUNTIME_DIR", nullptr);
    }

    void writeUserDirs(const std::string& text) {
        // With XDG_CONFIG_HOME unset, the lookup falls back to .config under HOME, so the file has
        // to be there.
        fs::create_directories(home_ + "/.config");
        std::ofstream(home_ + "/.config/user-dirs.dirs") << text;
    }

    TempDir temp_;

    std::string home_;
    ScopedEnv env_;
};

TEST_F(XdgFoldersTest, BaseFoldersFollowTheEnvironment) {
    struct Case {
        const char* configValue;
        const char* dataValue;
        std::string config;
        std::string data;
    };
    // A leading '!' marks an expected path as complete; otherwise home_ is put in front. A
    // trailing slash is dropped, and a relative or empty value counts as unset.
    const Case cases[] = {
        {nullptr, nullptr, "/.config", "/.local/share"},
        {"/elsewhere/cfg/", "/elsewhere/data", "!/elsewhere/cfg", "!/elsewhere/data"},
        {"relative/cfg", "", "/.config", "/.local/share"},
    };
    for (const auto& c : cases) {
        env_.set("XDG_CONFIG_HOME", c.configValue);
        env_.set("XDG_DATA_HOME", c.dataValue);
        auto expected = [&](const std::string& e) { return e[0] == '!' ? e.substr(1) : home_ + e; };
        EXPECT_EQ(XdgFolders::configHome(), expected(c.config))
            << (c.configValue ? c.configValue : "unset");
        EXPECT_EQ(XdgFolders::dataHome(), expected(c.data))
            << (c.dataValue ? c.dataValue : "unset");
    }
}

TEST_F(XdgFoldersTest, UserDirectoriesComeFromUserDirsFile) {
    // "music" is neither absolute nor below $HOME, and $HOMEVIDEOS lacks the slash that ends the
    // variable's name, so both give an empty result. Escaped quotes lose their backslashes, and of
    // the two DOWNLOAD lines the later one wins.
    writeUserDirs(
        "# written by the desktop\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n"
        "XDG_PICTURES_DIR=\"/media/photos/\"\n"
        "XDG_MUSIC_DIR=\"music\"\n"
        "XDG_VIDEOS_DIR=\"$HOMEVIDEOS\"\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desk \\\"top\\\"\"\n"
        "XDG_DOWNLOAD_DIR=\"$HOME/old\"\n"
        "XDG_DOWNLOAD_DIR=\"$HOME/new\"\n");
    struct Case {
        const char* name;
        std::string expected;  // "~" stands for the home folder
    };
    const Case cases[] = {
        {"DOCUMENTS", "~/My Docs"},
        {"PICTURES", "/media/photos"},
        {"MUSIC", ""},
        {"VIDEOS", ""},
        {"DESKTOP", "~/Desk \"top\""},
        {"DOWNLOAD", "~/new"},
        {"TEMPLATES", ""},
    };
    for (const auto& c : cases) {
        std::string expected = c.expected;
        if (!expected.empty() && expected[0] == '~') expected = home_ + expected.substr(1);
        EXPECT_EQ(XdgFolders::userDir(c.name), expected) << c.name;
    }
}

TEST_F(XdgFoldersTest, MissingUserDirsFileGivesEmpty) {
    EXPECT_EQ(XdgFolders::userDir("PICTURES"), "");
}

}  // namespace
}  // namespace lh
