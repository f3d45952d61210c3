// The elements' artwork on a screen of two device pixels a pixel: this
// program's tests run with QT_SCALE_FACTOR=2, so its windows are real windows
// at ratio 2 and a grab holds two device pixels for each pixel of the layout.
// A button whose strip the library also holds at twice its size draws that
// picture pixel for device pixel; the others draw their own picture enlarged;
// every size of the layout stays the plain picture's.

#include <gtest/gtest.h>

#include <string>

#include "ArtFixtures.h"
#include "UiTestSupport.h"
#include "platform/qt/Color.h"
#include "platform/qt/PixelImage.h"
#include "resources/ResourceBitmap.h"
#include "resources/ResourceLibrary.h"
#include "ui/ImageButton.h"

namespace lh {
namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr Color kRed = rgb(200, 0, 0);
constexpr Color kGreen = rgb(0, 200, 0);
constexpr Color kBlue = rgb(0, 0, 200);
constexpr Color kYellow = rgb(230, 220, 0);

// How a button's face came out in a grab of its window.
struct Face {
    int32_t fromTwice = 0;     // device pixels as the twice-size picture has them
    int32_t fromEnlarged = 0;  // as the plain picture enlarged two times has them
    int32_t compared = 0;      // device pixels the picture paints (not the key)
};

// Compares the device pixels of `button` in `shot` with frame 0 of the
// plain strip and of its twice-size picture.
Face faceOf(const PixelImage& shot, const ImageButton& button, const ResourceBitmap& plain,
            const ResourceBitmap& twice) {
    Face face;
    const Rect at = button.getRect();
    for (int y = 0; y < twice.height(); ++y)
        for (int x = 0; x < twice.width(); ++x) {
            const uint32_t big = twice.colour(x, y);
            if (big == ResourceBitmap::kChromaKey) continue;
            const Color seen = shot.pixel(2 * at.left + x, 2 * at.top + y);
            ++face.compared;
            face.fromTwice += seen == big;
            face.fromEnlarged += seen == plain.colour(x / 2, y / 2);
        }
    return face;
}

struct HighDpiArt : ::testing::Test {
    static void SetUpTestSuite() {
        ASSERT_TRUE(ResourceLibrary::instance().load(std::string(LH_BINARY_DIR) +
                                                     "/bin/libLumenhavenRes.so"));
    }
    static void TearDownTestSuite() { ResourceLibrary::instance().unload(); }

    RefPtr<ImageButton> place(int32_t id, int32_t frames) {
        auto button = makeRef<ImageButton>(id, id, nullptr, 0, frames, kMask);
        button->setAlignment(kAlignLeft, kAlignTop);
        button->setMargin(7, kSideLeft | kSideTop);
        frame.root->addChild(button.get());
        return button;
    }

    test::Frame frame{160, 120};
};

// The buttons of the tray panel and of the photo pane's toolbar, as the
// build renders them from the icon theme.
TEST_F(HighDpiArt, ThemeButtonsDrawTheirTwiceSizePicture) {
    struct Case {
        int32_t id;
        int32_t frames;
        const char* name;
    };
    const Case cases[] = {
        {458, 3, "tray prints"},
        {507, 3, "tray collections"},
        {281, 4, "full screen"},
        {727, 4, "rotate left"},
        {278, 4, "next"},
        {270, 3, "delete"},
        {324, 4, "slide show next"},
    };
    const ResourceLibrary& library = ResourceLibrary::instance();
    for (const Case& c : cases) {
        const auto strip = library.bitmap(static_cast<uint32_t>(c.id));
        const auto big = library.bitmapAtTwice(static_cast<uint32_t>(c.id));
        ASSERT_TRUE(strip && big) << c.name;
        const ResourceBitmap plain = strip->frame(0, c.frames);
        const ResourceBitmap twice = big->frame(0, c.frames);
        RefPtr<ImageButton> button = place(c.id, c.frames);
        EXPECT_EQ(button->getSize(), (Size{plain.width(), plain.height()}))
            << c.name << ": the layout keeps the plain size";
        const PixelImage shot = frame.top->grab();
        ASSERT_EQ(shot.width(), 2 * 160) << "the screen has two device pixels a pixel";
        const Face face = faceOf(shot, *button, plain, twice);
        ASSERT_GT(face.compared, 0) << c.name;
        EXPECT_EQ(face.fromTwice, face.compared) << c.name << ": drawn from the twice-size picture";
        EXPECT_LT(face.fromEnlarged, face.compared * 95 / 100)
            << c.name << ": the icon's edges are finer than the plain picture's";
        frame.root->removeChild(button.get());
    }
}

// Pictures made for the test: a strip with a twice-size picture unlike its
// plain one enlarged, and strips without a fitting one.
TEST_F(HighDpiArt, OnlyAFittingTwiceSizePictureIsDrawn) {
    test::InstalledBitmaps art;
    const ResourceBitmap plain = test::colourStrip(12, 10, {kRed, kGreen, kBlue});
    // Twice the size, a yellow and blue checkerboard of device pixels.
    ResourceBitmap checkers(72, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 72; ++x) checkers.setPixel(x, y, (x + y) % 2 ? kYellow : kBlue);
    art.table.add(900, plain);
    art.table.addAtTwice(900, checkers);
    art.table.add(901, plain);
    art.table.add(902, plain);
    art.table.addAtTwice(902, test::colourStrip(12, 10, {kYellow, kYellow, kYellow}));
    struct Case {
        int32_t id;
        bool twiceDrawn;
        const char* name;
    };
    const Case cases[] = {
        {900, true, "with its twice-size picture"},
        {901, false, "without one"},
        {902, false, "with one of the plain size"},
    };
    for (const Case& c : cases) {
        RefPtr<ImageButton> button = place(c.id, 3);
        EXPECT_EQ(button->getSize(), (Size{12, 10})) << c.name;
        const PixelImage shot = frame.top->grab();
        const Face face = faceOf(shot, *button, plain.frame(0, 3), checkers.frame(0, 3));
        EXPECT_EQ(face.compared, 24 * 20) << c.name;
        if (c.twiceDrawn) {
            EXPECT_EQ(face.fromTwice, face.compared) << c.name;
        } else {
            // The plain picture, each pixel a square of four device pixels;
            // the key pixel at its corner shows the window behind.
            EXPECT_EQ(face.fromEnlarged, face.compared - 4) << c.name;
        }
        frame.root->removeChild(button.get());
    }
}

}  // namespace
}  // namespace lh
