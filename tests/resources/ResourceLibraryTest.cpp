#include "resources/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

const std::string kLibrary = std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so";
const char kProductKey[] = "Software\\Lumenhaven\\Lumenhaven Image Companion";

class ResourceLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library_.load(kLibrary)) << library_.loadError(); }
    ResourceLibrary library_;
};

TEST_F(ResourceLibraryTest, StringsReadAsWritten) {
    struct Case {
        uint32_t id;
        std::string text;
    };
    const Case cases[] = {
        {231, kProductKey},
        {855, kProductKey},
        {1155, kProductKey},
        {165, "Lumenhaven Image Companion"},
        {461, "Help\nGet help on this page"},
        {6003, "libLumenhavenAP.so"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(library_.string(c.id), c.text) << c.id;
        std::string found;
        EXPECT_TRUE(library_.findString(c.id, found)) << c.id;
        EXPECT_EQ(found, c.text) << c.id;
    }
}

TEST_F(ResourceLibraryTest, TheWaitDialogLayoutNamesItsTextControl) {
    const std::string layout = library_.dialog(892);
    EXPECT_NE(layout.find("<ui version="), std::string::npos);
    EXPECT_NE(layout.find("name=\"1056\""), std::string::npos);
}

// The order wizard keeps its own numbers for names the main program also
// uses; each pair must name the same folder and files.
TEST_F(ResourceLibraryTest, TheWizardsNamesAreTheMainProgramsNames) {
    struct Case {
        uint32_t wizard, main;
    };
    const Case cases[] = {{804, 154}, {857, 269}, {1132, 248}};
    for (const auto& c : cases) {
        EXPECT_FALSE(library_.string(c.main).empty()) << c.main;
        EXPECT_EQ(library_.string(c.wizard), library_.string(c.main)) << c.wizard;
    }
}

TEST_F(ResourceLibraryTest, CaptionAndTooltipSplitAtTheFirstLineBreak) {
    EXPECT_EQ(library_.caption(461), "Help");
    EXPECT_EQ(library_.tooltip(461), "Get help on this page");
    EXPECT_EQ(library_.caption(165), "Lumenhaven Image Companion");
    EXPECT_EQ(library_.tooltip(165), "");
    struct Case {
        std::string text, caption, tooltip;
    };
    const Case cases[] = {
        {"Crop\nCrop the photo\nto a size", "Crop", "Crop the photo\nto a size"},
        {"\nOnly a tooltip", "", "Only a tooltip"},
        {"Only a caption\n", "Only a caption", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResourceLibrary::captionOf(c.text), c.caption) << c.text;
        EXPECT_EQ(ResourceLibrary::tooltipOf(c.text), c.tooltip) << c.text;
    }
}

TEST_F(ResourceLibraryTest, MissingResourcesAnswerEmpty) {
    std::string found = "untouched";
    EXPECT_FALSE(library_.findString(7, found));
    EXPECT_EQ(found, "untouched");
    EXPECT_EQ(library_.string(7), "");
    EXPECT_FALSE(library_.bitmap(7).has_value());
    EXPECT_FALSE(library_.cursor(7).has_value());
    EXPECT_FALSE(library_.icon(7).has_value());
    EXPECT_EQ(library_.html(7), "");
    EXPECT_EQ(library_.dialog(7), "");
    EXPECT_EQ(library_.menu(7), "");
    EXPECT_EQ(library_.data("BITMAP", 231).first, nullptr) << "types are kept apart";
}

TEST_F(ResourceLibraryTest, DragImageStripHasTwoMaskedFrames) {
    auto strip = library_.bitmap(331);
    ASSERT_TRUE(strip.has_value());
    ASSERT_EQ(strip->frameWidth(2), 40);
    ASSERT_EQ(strip->height(), 40);
    for (int f = 0; f < 2; ++f) {
        ResourceBitmap frame = strip->frame(f, 2).masked(int32_t(ResourceBitmap::kChromaKey));
        EXPECT_EQ(frame.alpha(0, 0), 0) << "frame " << f << " corner is background";
        EXPECT_EQ(frame.alpha(20, 20), 255) << "frame " << f << " middle is picture";
        EXPECT_EQ(frame.colour(20, 20), strip->colour(f * 40 + 20, 20)) << f;
    }
}

TEST_F(ResourceLibraryTest, CursorsAndIconArePresent) {
    struct Case {
        uint32_t id;
        int hotspotX, hotspotY;
    };
    const Case cases[] = {{472, 9, 1}, {508, 15, 15}};
    for (const auto& c : cases) {
        auto cursor = library_.cursor(c.id);
        ASSERT_TRUE(cursor.has_value()) << c.id;
        EXPECT_EQ(cursor->image.width(), 32) << c.id;
        EXPECT_EQ(cursor->hotspotX, c.hotspotX) << c.id;
        EXPECT_EQ(cursor->hotspotY, c.hotspotY) << c.id;
        EXPECT_GT(cursor->image.alpha(c.hotspotX, c.hotspotY), 0)
            << "hotspot on the drawing, " << c.id;
        EXPECT_EQ(cursor->image.alpha(31, 31), 0) << "cursor background is clear, " << c.id;
    }
    auto icon = library_.icon(1);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width(), 48);
    EXPECT_NE(library_.html(758).find("<html>"), std::string::npos);
}

TEST(ResourceLibraryMissing, EveryLookupIsEmptyWithoutTheLibrary) {
    TempDir dir;
    const std::string folder = dir.path();
    std::ofstream(folder + "/libLumenhavenRes.so") << "not a library";
    const std::string paths[] = {folder + "/nothing-here.so", folder + "/libLumenhavenRes.so"};
    for (const auto& path : paths) {
        ResourceLibrary library;
        EXPECT_FALSE(library.load(path)) << path;
        EXPECT_FALSE(library.loadError().empty()) << path;
        EXPECT_FALSE(library.isLoaded());
        EXPECT_EQ(library.string(231), "");
        EXPECT_EQ(library.caption(461), "");
        EXPECT_EQ(library.tooltip(461), "");
        EXPECT_FALSE(library.bitmap(331).has_value());
        EXPECT_FALSE(library.cursor(472).has_value());
    }
    ResourceLibrary library;
    ASSERT_TRUE(library.load(kLibrary));
    EXPECT_FALSE(library.load(paths[0])) << "a failed load drops the earlier library";
    EXPECT_EQ(library.string(231), "");
}

// The packer stops the build on a faulty table instead of shipping it.
class ResourcePackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_.path();
        std::ofstream(folder_ + "/resources.list") << "# nothing\n";
    }

    int pack(const std::string& strings) {
        std::ofstream(folder_ + "/strings.txt") << strings;
        std::string tool = std::string(LH_BINARY_DIR) + "/bin/lh_respack";
        std::string out = folder_ + "/out.cpp";
        return ChildProcess::run({tool, folder_, out});
    }
    TempDir dir_;
    std::string folder_;
};

TEST_F(ResourcePackerTest, RejectsFaultyTables) {
    struct Case {
        const char* table;
        int exitCode;
    };
    const Case cases[] = {
        {"# comment\n\n1\tone\\ntwo \\\\ \\t\n", 0},
        {"1\tone\n1\tagain\n", 1},
        {"1\tC:\\Temp\n", 1},
        {"x\tnot a number\n", 1},
        {"1 no tab\n", 1},
        {"1\tcarriage\r\n", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(pack(c.table), c.exitCode) << c.table;
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

const unsigned char kOwnText[] = {'m', 'i', 'n', 'e'};
const LhResourceEntry kOwnEntries[] = {
    {"STRING", 1151, kOwnText, sizeof kOwnText, 0, 0},
    {"DIALOG", 1249, kOwnText, sizeof kOwnText, 0, 0},
};
const LhResourceEntry* ownTable(uint32_t* count) {
    *count = sizeof kOwnEntries / sizeof kOwnEntries[0];
    return kOwnEntries;
}

TEST(ResourceLibraryOwnTable, ABuiltInTableServesInPlaceOfTheLibrary) {
    ResourceLibrary library;
    EXPECT_FALSE(library.load("/nonexistent/libLumenhavenRes.so"));
    EXPECT_FALSE(library.isLoaded());
    library.useTable(&ownTable);
    EXPECT_TRUE(library.isLoaded());
    EXPECT_TRUE(library.usesOwnTable());
    EXPECT_EQ(library.string(1151), "mine");
    EXPECT_EQ(library.dialog(1249), "mine");
    EXPECT_EQ(library.string(1154), "");
    // Loading the library replaces the table.
    ASSERT_TRUE(library.load(std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so"));
    EXPECT_FALSE(library.usesOwnTable());
    EXPECT_EQ(library.string(1151), "Lumenhaven Acquire");
    library.unload();
    EXPECT_FALSE(library.isLoaded());
}

}  // namespace
}  // namespace lh
