/*
 * Loads the built resource library and checks its strings, layouts, pictures, cursors and pages by
 * number, then runs the packer tool that turns tables into source. Library tests share a fixture
 * that loads the library anew for each test; others build their own ResourceLibrary to follow
 * failed loads, replacement and unloading. The packer tests write small tables to a temporary
 * folder, run the tool as a child process and judge its exit code, and for pictures also its
 * output. The last test serves resources from a table compiled into the test.
 */
#include "resources/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "testsupport/ChildProcess.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

namespace fs = std::filesystem;

const std::string kLibrary = std::string(LH_BINARY_DIR) + "/bin/libLumenhavenRes.so";
const char kProductKey[] = "Software\\Lumenhaven\\Lumenhaven Image Companion";

class ResourceLibraryTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running, so the tests below can rely on
    // a loaded library.
    void SetUp() override { ASSERT_TRUE(library_.load(kLibrary)) << library_.loadError(); }
    ResourceLibrary library_;
};

TEST_F(ResourceLibraryTest, StringsReadAsWritten) {
    struct Case {
        uint32_t id;
        std::string text;
    };
    // One text may stand under several numbers, as the product key does here. The line break in
    // 461 is a real newline, the one that separates caption from tooltip.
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
        // findString must agree with string(). Unlike string(), it can tell a missing entry from
        // an empty text.
        EXPECT_TRUE(library_.findString(c.id, found)) << c.id;
        EXPECT_EQ(found, c.text) << c.id;
    }
}

TEST_F(ResourceLibraryTest, TheWaitDialogLayoutNamesItsTextControl) {
    const std::string layout = library_.dialog(892);
    // The layout is looked at as text: it must be a Qt Designer form, and the control's number
    // must appear as its object name.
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
        // Two missing strings would both read as empty and compare equal, so the main program's
        // string has to exist first.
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
    // Text after the first break is kept whole, further breaks included: the first case yields
    // "Crop" and a tooltip of two lines. A break at the very start or end leaves that side empty.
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
    // On a miss, findString returns false and leaves the caller's string as it was, while the
    // lookups that return text answer with an empty one.
    EXPECT_FALSE(library_.findString(7, found));
    EXPECT_EQ(found, "untouched");
    EXPECT_EQ(library_.string(7), "");
    EXPECT_FALSE(library_.bitmap(7).has_value());
    EXPECT_FALSE(library_.cursor(7).has_value());
    EXPECT_FALSE(library_.icon(7).has_value());
    EXPECT_EQ(library_.html(7), "");
    EXPECT_EQ(library_.dialog(7), "");
    EXPECT_EQ(library_.menu(7), "");
    // Number 231 exists as a string, but a lookup goes by type and number together, so no bitmap
    // is found under it.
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
        // Frame 1 starts at column 40, so its pixel (20, 20) is the strip's (60, 20). Masking may
        // change alpha but must leave the picture's colours alone.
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
        // The hotspot must fall on a drawn pixel, or the cursor would point with an empty spot.
        // The far corner checks that transparency survived the packing.
        EXPECT_GT(cursor->image.alpha(c.hotspotX, c.hotspotY), 0)
            << "hotspot on the drawing, " << c.id;
        EXPECT_EQ(cursor->image.alpha(31, 31), 0) << "cursor background is clear, " << c.id;
    }
    auto icon = library_.icon(1);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width(), 48);
    EXPECT_NE(library_.html(758).find("<html>"), std::string::npos);
}

// The buttons the build draws from the icon theme: on every face of the strip
// a white icon (grey on the disabled face) fills part of the middle square,
// the corners are the chroma key, and no two buttons of a size share a drawing.
// The library also holds each at twice its size, for high-DPI screens.
TEST_F(ResourceLibraryTest, TheIconThemeButtonsShowTheirIconOnEveryFace) {
    struct Case {
        uint32_t id;
        const char* file;
        int width, height, frames, icon;
    };
    const Case cases[] = {
        {458, "tray-prints", 56, 44, 3, 32},         {501, "tray-email", 56, 44, 3, 32},
        {504, "tray-web", 56, 44, 3, 32},            {478, "tray-projects", 56, 44, 3, 32},
        {502, "tray-home-print", 56, 44, 3, 32},     {507, "tray-collections", 56, 44, 3, 32},
        {281, "photo-fullscreen", 28, 28, 4, 16},    {280, "photo-previous", 28, 28, 4, 16},
        {278, "photo-next", 28, 28, 4, 16},          {727, "photo-rotate-left", 28, 28, 4, 16},
        {285, "photo-rotate-right", 28, 28, 4, 16},  {270, "photo-delete", 28, 28, 3, 16},
        {6003, "photo-remove", 28, 28, 3, 16},       {268, "photo-tray-prints", 28, 28, 3, 16},
        {273, "photo-tray-email", 28, 28, 3, 16},    {264, "photo-tray-web", 28, 28, 3, 16},
        {283, "photo-tray-projects", 28, 28, 3, 16}, {279, "photo-tray-home-print", 28, 28, 3, 16},
        {277, "photo-collections", 28, 28, 3, 16},   {276, "photo-help", 28, 28, 3, 16},
        {509, "photo-back", 28, 28, 3, 16},          {286, "photo-pause", 28, 28, 4, 16},
        {323, "photo-fs-previous", 28, 28, 4, 16},   {324, "photo-fs-next", 28, 28, 4, 16},
    };
    // Which pixels of a frame's middle square are ink: light in every
    // channel, where each face is dark in one (the disabled face is mid grey
    // under a light grey icon).
    auto inkOf = [](const ResourceBitmap& frame, int icon, bool disabled) {
        std::vector<bool> ink;
        // A 32-pixel icon on a 56 x 44 face starts at (12, 6), and a 16-pixel icon on a 28 x 28
        // face at (6, 6).
        const int left = (frame.width() - icon) / 2, top = (frame.height() - icon) / 2;
        for (int y = top; y < top + icon; ++y)
            for (int x = left; x < left + icon; ++x) {
                const uint32_t c = frame.colour(x, y);
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                // The disabled face is itself mid grey, so it takes a higher limit to tell the
                // icon from the face behind it.
                const int floor = disabled ? 200 : 150;
                ink.push_back(r >= floor && g >= floor && b >= floor);
            }
        return ink;
    };
    // Maps each drawing to the name of the first button that used it. Sizes are kept apart because
    // drawings are compared within one size.
    std::map<int, std::map<std::vector<bool>, std::string>> drawings;  // by icon size
    for (const Case& c : cases) {
        auto strip = library_.bitmap(c.id);
        ASSERT_TRUE(strip.has_value()) << c.file;
        EXPECT_EQ(strip->width(), c.width * c.frames) << c.file;
        EXPECT_EQ(strip->height(), c.height) << c.file;
        for (int f = 0; f < c.frames; ++f) {
            const ResourceBitmap frame =
                strip->frame(f, c.frames).masked(int32_t(ResourceBitmap::kChromaKey));
            EXPECT_EQ(frame.alpha(0, 0), 0) << c.file << " frame " << f;
            EXPECT_EQ(frame.alpha(c.width - 1, c.height - 1), 0) << c.file << " frame " << f;
            // Frame 3 is the disabled face. Strips of three frames have none, so all their frames
            // use the lower limit.
            const std::vector<bool> ink = inkOf(frame, c.icon, f == 3);
            const auto inked = std::count(ink.begin(), ink.end(), true);
            const auto square = static_cast<long>(ink.size());
            // For a 32-pixel icon the square has 1024 pixels, so more than 51 and fewer than 768
            // must be ink. For 16 pixels the limits are 12 and 192.
            EXPECT_GT(inked, square / 20) << c.file << " frame " << f << ": an icon is drawn";
            EXPECT_LT(inked, square * 3 / 4) << c.file << " frame " << f << ": not a filled face";
            // One face per button is enough to compare drawings, since a button's other faces
            // carry the same icon.
            if (f != 0) continue;
            // emplace does not replace an existing entry: on a repeated drawing, `fresh` is false
            // and `at` points to the earlier button, so the message can name both.
            auto [at, fresh] = drawings[c.icon].emplace(ink, c.file);
            EXPECT_TRUE(fresh) << c.file << " draws what " << at->second << " draws";
        }
        // A strip of three 56 x 44 frames is 168 x 44, so its twice-size picture must be 336 x 88.
        const auto big = library_.bitmapAtTwice(c.id);
        ASSERT_TRUE(big.has_value()) << c.file << "@2x";
        EXPECT_EQ(big->width(), 2 * strip->width()) << c.file << "@2x";
        EXPECT_EQ(big->height(), 2 * strip->height()) << c.file << "@2x";
    }
    // Artwork drawn once, at its own size only, has no twice-size picture.
    EXPECT_FALSE(library_.bitmapAtTwice(139).has_value());
    // Shows that 139 does exist at its own size, so the empty answer above is not merely that of
    // an unknown number.
    EXPECT_TRUE(library_.bitmap(139).has_value());
}

TEST(ResourceLibraryMissing, EveryLookupIsEmptyWithoutTheLibrary) {
    TempDir dir;
    const std::string folder = dir.path();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. The two paths cover a file that is absent and one that is present but cannot be
    // loaded.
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
    // The same object held a working library a moment ago. After the failure it must answer as
    // empty, not go on serving the old strings.
    EXPECT_FALSE(library.load(paths[0])) << "a failed load drops the earlier library";
    EXPECT_EQ(library.string(231), "");
}

// The packer stops the build on a faulty table instead of shipping it.
class ResourcePackerTest : public ::testing::Test {
protected:
    // A resource list holding just a comment adds no entries, so the exit code in the table tests
    // depends on strings.txt alone.
    void SetUp() override {
        folder_ = dir_.path();
        std::ofstream(folder_ + "/resources.list") << "# nothing\n";
    }

    // Writes the given string table over the previous one, runs the packer on the folder and
    // returns its exit code. Cases can therefore follow one another in the same folder.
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
    // The first table is valid: a comment, a blank line and the escapes for newline, backslash and
    // tab. The others each hold one fault: a repeated number, the unknown escape \T in a path, a
    // number that is not one, a missing tab, and a carriage return.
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

// Pictures the build draws are listed as rendered/<name> and read from the
// folder the build rendered them into, never from the source tree; a picture's
// twice-size sibling is packed with it, and one of another size stops the build.
TEST_F(ResourcePackerTest, TakesRenderedPicturesFromTheRenderedFolder) {
    std::ofstream(folder_ + "/strings.txt") << "1\tone\n";
    std::ofstream(folder_ + "/resources.list") << "BITMAP 458 rendered/tray-prints.png\n";
    const std::string built = std::string(LH_BINARY_DIR) + "/resources/rendered";
    const std::string empty = dir_.file("empty");
    fs::create_directories(empty);
    // `plain` gets the picture without a twice-size sibling, which is allowed. In `wrong` the
    // sibling is a copy of the normal picture, so its size is not doubled and the packer must
    // refuse it.
    const std::string plain = dir_.file("plain"), wrong = dir_.file("wrong");
    for (const std::string& folder : {plain, wrong}) {
        fs::create_directories(folder);
        fs::copy_file(built + "/tray-prints.png", folder + "/tray-prints.png");
    }
    fs::copy_file(built + "/tray-prints.png", wrong + "/tray-prints@2x.png");
    const std::string tool = std::string(LH_BINARY_DIR) + "/bin/lh_respack";
    const std::string out = folder_ + "/out.cpp";
    struct Case {
        std::vector<std::string> extra;
        int exitCode;
        bool twice;
    };
    // The rendered folder is an optional last argument. With an empty folder or none at all the
    // listed picture cannot be found, and the packer exits with 1.
    const Case cases[] = {{{built}, 0, true}, {{plain}, 0, false}, {{wrong}, 1, false},
                          {{empty}, 1, false}, {{}, 1, false}};
    for (const Case& c : cases) {
        // Removes the output of the case before, so that a run which writes nothing cannot pass on
        // an older file. Removing a file that does not exist is no error.
        fs::remove(out);
        std::vector<std::string> args = {tool, folder_, out};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const std::string name = c.extra.empty() ? "none" : c.extra[0];
        EXPECT_EQ(ChildProcess::run(args), c.exitCode) << name;
        if (c.exitCode != 0) continue;
        std::ifstream in(out);
        const std::string packed((std::istreambuf_iterator<char>(in)), {});
        // The closing quote after BITMAP keeps this search from matching a BITMAP2X entry, which
        // the next line looks for separately.
        EXPECT_NE(packed.find("{\"BITMAP\", 458u"), std::string::npos) << name;
        EXPECT_EQ(packed.find("{\"BITMAP2X\", 458u") != std::string::npos, c.twice) << name;
    }
}

}  // namespace
}  // namespace lh

namespace lh {
namespace {

// There is no closing zero byte, so a reader has to go by the size in the entry. That size is 4
// here, and "mine" must come back without anything after it.
const unsigned char kOwnText[] = {'m', 'i', 'n', 'e'};
const LhResourceEntry kOwnEntries[] = {
    {"STRING", 1151, kOwnText, sizeof kOwnText, 0, 0},
    {"DIALOG", 1249, kOwnText, sizeof kOwnText, 0, 0},
};
// The form useTable expects: the number of entries goes out through `count` and the first entry is
// returned. The array is static, so the pointer stays valid for as long as the library object uses
// it.
const LhResourceEntry* ownTable(uint32_t* count) {
    *count = sizeof kOwnEntries / sizeof kOwnEntries[0];
    return kOwnEntries;
}

// Follows one object through its sources: a failed load, then the built-in table, then the real
// library, then nothing. String 1151 exists in both sources with different texts, so its value
// shows which one is answering.
TEST(ResourceLibraryOwnTable, ABuiltInTableServesInPlaceOfTheLibrary) {
    ResourceLibrary library;
    EXPECT_FALSE(library.load("/nonexistent/libLumenhavenRes.so"));
    EXPECT_FALSE(library.isLoaded());
    library.useTable(&ownTable);
    EXPECT_TRUE(library.isLoaded());
    EXPECT_TRUE(library.usesOwnTable());
    EXPECT_EQ(library.string(1151), "mine");
    EXPECT_EQ(library.dialog(1249), "mine");
    // While the table is in use, a number it lacks is simply missing and reads as empty.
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
