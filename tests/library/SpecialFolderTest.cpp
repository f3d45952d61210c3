/*
 * Checks where the documents, data and pictures folders are found: from the XDG settings if there
 * are some, otherwise in fixed places below the home folder. The fixture points HOME at a
 * temporary folder and unsets both XDG variables, so the machine's own settings cannot leak in. A
 * test then sets what it needs before it asks for a path.
 */
#include "library/SpecialFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

class SpecialFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = temp_.path();
        set("HOME", home_.c_str());
        set("XDG_CONFIG_HOME", nullptr);
        set("XDG_DATA_HOME", nullptr);
    }
    // The environment belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override { env_.restore(); }
    void set(const char* name, const char* value) { env_.set(name, value); }
    TempDir temp_;
    std::string home_;
    ScopedEnv env_;
};

TEST_F(SpecialFolderTest, DefaultsUnderHome) {
    struct Case {
        int kind;
        std::string path;  // below home; "" for none
    };
    // Numbers other than the three named kinds, negative ones included, give an empty path.
    const Case cases[] = {
        {kMyDocuments, "/Documents"},
        {kApplicationData, "/.local/share"},
        {kMyPictures, "/Pictures"},
        {3, ""},
        {-1, ""},
        {0x27, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(specialFolderPath(c.kind), c.path.empty() ? "" : home_ + c.path) << c.kind;
}

TEST_F(SpecialFolderTest, DesktopSettingsWin) {
    fs::create_directories(home_ + "/cfg");
    // One entry has $HOME, which must be expanded; the other is absolute with a trailing slash,
    // which the answer drops.
    std::ofstream(home_ + "/cfg/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                                    "XDG_PICTURES_DIR=\"/srv/photos/\"\n";
    set("XDG_CONFIG_HOME", (home_ + "/cfg").c_str());
    set("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(specialFolderPath(kMyDocuments), home_ + "/Papers");
    EXPECT_EQ(specialFolderPath(kApplicationData), "/srv/data");
    EXPECT_EQ(specialFolderPath(kMyPictures), "/srv/photos");
}

TEST_F(SpecialFolderTest, PicturesWithoutADesktopEntryFallBackToHome) {
    fs::create_directories(home_ + "/.config");
    std::ofstream(home_ + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    EXPECT_EQ(specialFolderPath(kMyPictures), home_ + "/Pictures");
}

}  // namespace
}  // namespace lh
