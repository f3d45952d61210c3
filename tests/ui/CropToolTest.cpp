/*
 * Drives a crop tool through an image view with synthetic mouse messages and checks the mask,
 * cursor and painted pixels that result. The fixture joins view, picture, command log and tool; a
 * test presses, moves and releases in view pixels, then reads the tool's mask back through
 * shown(). The mask holds fractions of the picture, so tests compare either view pixels, within
 * one pixel, or the fractions themselves. Mask and picture are set before the tool is attached.
 * The later tests take away what the tool leans on: the picture, the display copy, a tintable
 * image, and a picture rectangle with any area.
 */
#include "ui/CropTool.h"

#include <gtest/gtest.h>

#include "ArtFixtures.h"
#include "ImageViewFixtures.h"
#include "imaging/CropOp.h"
#include "imaging/DibSection.h"
#include "imaging/MemoryDib.h"
#include "imaging/TintOp.h"

namespace lh {
namespace {

using test::view::ViewFrame;

constexpr Color kOrange = rgb(220, 120, 40);

// Copies the edges one for one; view and imaging code use separate rectangle types, and
// toPixelRect() takes the imaging one.
DibRect toDib(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// The mask's rectangle in view pixels.
Rect shown(const CropTool& tool, const ImageView& view) {
    // Scales the mask's fractions to the picture's place in the view: left 0.1 of a picture 400
    // wide at x 50 gives 50 + 40 = 90.
    const DibRect r = tool.mask().toPixelRect(toDib(view.pictureRect()));
    return {r.left, r.top, r.right, r.bottom};
}

::testing::AssertionResult within1(const Rect& actual, const Rect& expected) {
    // An edge may be one pixel out either way, since a trip from pixels to fractions and back can
    // round. On failure the actual rectangle is printed.
    auto off = [](int32_t a, int32_t b) { return a - b > 1 || b - a > 1; };
    if (off(actual.left, expected.left) || off(actual.top, expected.top) ||
        off(actual.right, expected.right) || off(actual.bottom, expected.bottom))
        return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", "
                                             << actual.right << ", " << actual.bottom << ")";
    return ::testing::AssertionSuccess();
}

// An 800 x 600 photo in a 500 x 300 view: the picture at (50, 0)-(450, 300),
// and a crop rectangle of free ratio at (90, 30)-(410, 270).
struct CropFixture : ::testing::Test {
    // The two zeros in the DibMask ask for a free ratio; 800 and 600 are the photo's size. The
    // photo is scaled by one half to 400 x 300, so one view pixel stands for two photo pixels. A
    // tenth is left free on each side, hence 90 = 50 + 40 and 30 = 0 + 30.
    CropFixture() : frame(500, 300) {
        picture = test::view::pictureOf(test::view::flatPhoto(800, 600, kOrange), true);
        frame.view->setPicture(picture.get());
        frame.view->addCommandHandler(&commands);
        tool->setMask(DibMask(0, 0, 800, 600));
        frame.view->setTool(tool.get());
    }
    ViewFrame frame;
    RefPtr<Picture> picture;
    test::view::CommandLog commands;
    RefPtr<CropTool> tool = makeRef<CropTool>();
};

TEST_F(CropFixture, StartsWithItsParameters) {
    // A tool made with no arguments, apart from the fixture's, whose mask has already been
    // replaced. Its defaults are a 4:6 ratio and an image width of 100.
    RefPtr<CropTool> fresh = makeRef<CropTool>();
    EXPECT_EQ(fresh->kind(), EditTool::kCropTool);
    EXPECT_EQ(fresh->minSize(), 50);
    EXPECT_EQ(fresh->margin(), 10);
    EXPECT_EQ(fresh->mask().aspectShort, 4);
    EXPECT_EQ(fresh->mask().aspectLong, 6);
    EXPECT_EQ(fresh->mask().imageWidth, 100);
    // The pixel coordinates used throughout these tests depend on this placement, so the test
    // stops here if it is wrong.
    ASSERT_EQ(frame.view->pictureRect(), (Rect{50, 0, 450, 300}));
    EXPECT_TRUE(within1(shown(*tool, *frame.view), {90, 30, 410, 270}));
}

TEST_F(CropFixture, DragsFollowTheGrabbedEdges) {
    struct Case {
        const char* what;
        Point press, to;
        Rect expected;
    };
    // The expected rectangles follow from the start (90, 30)-(410, 270). The first move asks for
    // 50 to the right, but 410 + 50 passes the border at 450, so only 40 is granted and left
    // becomes 130. An edge dragged past its opposite stops 50 view pixels from it: 410 - 50 = 360
    // on the left, 90 + 50 = 140 on the right and 30 + 50 = 80 at the bottom.
    const Case cases[] = {
        {"move, stopped by the right border, size kept",
         {250, 150},
         {300, 170},
         {130, 50, 450, 290}},
        {"move up and left", {250, 150}, {230, 140}, {70, 20, 390, 260}},
        {"left edge", {90, 150}, {150, 150}, {150, 30, 410, 270}},
        {"left edge past the right edge stops 50 short",
         {90, 150},
         {440, 150},
         {360, 30, 410, 270}},
        {"right edge", {410, 150}, {300, 150}, {90, 30, 300, 270}},
        {"right edge past the left edge", {410, 150}, {60, 150}, {90, 30, 140, 270}},
        {"top edge", {250, 30}, {250, 100}, {90, 100, 410, 270}},
        {"bottom edge", {250, 270}, {250, 200}, {90, 30, 410, 200}},
        {"bottom edge past the top edge", {250, 270}, {250, 10}, {90, 30, 410, 80}},
        {"top-left corner", {90, 30}, {120, 60}, {120, 60, 410, 270}},
        {"bottom-right corner", {410, 270}, {380, 250}, {90, 30, 380, 250}},
        {"top-right corner", {410, 30}, {380, 60}, {90, 60, 380, 270}},
        {"bottom-left corner", {90, 270}, {120, 250}, {120, 30, 410, 250}},
        {"press in the dimmed border above", {250, 15}, {250, 5}, {90, 5, 410, 270}},
    };
    for (const auto& c : cases) {
        // Each case starts from the same rectangle; without this the drags would add up.
        tool->setMask(DibMask(0, 0, 800, 600));
        frame.press(c.press);
        EXPECT_TRUE(tool->isDragging()) << c.what;
        frame.send(kMsgMouseMove, c.to);
        EXPECT_TRUE(within1(shown(*tool, *frame.view), c.expected)) << c.what;
        frame.release(c.to);
        EXPECT_FALSE(tool->isDragging()) << c.what;
        // Anchors are held only during a drag, so a release must clear them or the next press
        // would start from stale ones.
        EXPECT_EQ(tool->mask().anchors, 0) << c.what;
    }
    // One entry for each case: the tool's drag does not swallow the press, and the release adds no
    // entry of its own.
    EXPECT_EQ(commands.entries.size(), std::size(cases)) << "every press is still the view's click";
}

// No move is sent. The press at x 70, outside the left edge at 90, already pulls that edge to the
// pointer. The anchor names the edge that stays put, so grabbing the left one gives kRight.
TEST_F(CropFixture, PressLeftOfTheRectangleMovesTheLeftEdgeAtOnce) {
    frame.press({70, 150});
    EXPECT_TRUE(within1(shown(*tool, *frame.view), {70, 30, 410, 270}));
    EXPECT_EQ(tool->mask().anchors, DibMask::kRight);
    frame.release({70, 150});
}

TEST_F(CropFixture, FreeRatioNeverAdjustsAnEdge) {
    frame.press({410, 150});
    // The pointer also goes down by 50, which must not touch top or bottom while the right edge is
    // held. The new right edge is (330 - 50) / 400 = 0.7. The comparison is nearly exact because a
    // free ratio leaves no room for rounding corrections.
    frame.send(kMsgMouseMove, {330, 200});
    // The right edge follows the pointer; top and bottom stay where the drag began.
    const DibMask& mask = tool->mask();
    EXPECT_DOUBLE_EQ(mask.left, 0.1);
    EXPECT_DOUBLE_EQ(mask.top, 0.1);
    EXPECT_DOUBLE_EQ(mask.right, 280.0 / 400);
    EXPECT_DOUBLE_EQ(mask.bottom, 0.9);
    frame.release({330, 200});
}

TEST_F(CropFixture, RatioIsKeptAndTheOtherAxisRecentred) {
    // With a ratio the height has to change along with the width. The centre is taken before the
    // drag, because the new height is meant to spread evenly above and below it.
    tool->setMask(DibMask(4, 6, 800, 600));
    const double centre = (tool->mask().top + tool->mask().bottom) / 2;
    const Rect c = shown(*tool, *frame.view);
    frame.press({c.right, (c.top + c.bottom) / 2});
    frame.send(kMsgMouseMove, {330, 150});
    const DibMask& mask = tool->mask();
    // The fractions are turned into photo pixels first, since the ratio holds there and not
    // between fractions of unequal sides. The photo is wider than high, so the long 6 goes to the
    // width: w / h = 6 / 4. The allowance of 12 is one view pixel of height, two photo pixels,
    // times 6.
    const double w = (mask.right - mask.left) * 800, h = (mask.bottom - mask.top) * 600;
    EXPECT_NEAR(w * 4, h * 6, 12.0) << w << " x " << h;
    // Recentred on the start's edges as shown, which lie on whole view pixels.
    EXPECT_NEAR((mask.top + mask.bottom) / 2, centre, 1.0 / 300);
    // Back from the fraction to view pixels: the dragged edge must still be under the pointer, so
    // the ratio is met by the other axis.
    EXPECT_NEAR(mask.right * 400 + 50, 330, 1.0);
    frame.release({330, 150});
}

TEST_F(CropFixture, SmallFrameAtTheBottomStaysInsideThePicture) {
    // A 4:6 frame made small, moved against the bottom of the picture, then
    // its bottom edge grabbed in the border: the minimum height takes the edge
    // to the picture's last row. Fitted to the ratio from truncated pixels,
    // the frame came out a pixel long and ran past the bottom, where the
    // crop refused it.
    const int32_t heights[] = {1905, 1517, 1333, 997};
    for (int32_t height : heights) {
        RefPtr<Picture> photo =
            test::view::pictureOf(test::view::flatPhoto(1143, height, kOrange), true);
        frame.view->setPicture(photo.get());
        tool->setMask(DibMask(4, 6, 1143, height));
        const Rect p = frame.view->pictureRect();
        Rect c = shown(*tool, *frame.view);
        // Narrow it from the right, then drag it down to the bottom.
        frame.press({c.right + 2, (c.top + c.bottom) / 2});
        // Asks for a width of about one pixel, so the drag ends at the minimum size and not at the
        // pointer.
        frame.send(kMsgMouseMove, {c.left + 1, (c.top + c.bottom) / 2});
        frame.release({c.left + 1, (c.top + c.bottom) / 2});
        // The rectangle is read again after each drag, because the next press has to land on where
        // it is now.
        c = shown(*tool, *frame.view);
        const Point middle{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
        frame.press(middle);
        frame.send(kMsgMouseMove, {middle.x, p.bottom - 1});
        frame.release({middle.x, p.bottom - 1});
        c = shown(*tool, *frame.view);
        // Grabs the bottom edge: the top is then the anchor, as the next check confirms. No move
        // follows, so the press alone does the resizing.
        frame.press({(c.left + c.right) / 2, p.bottom - 2});
        EXPECT_EQ(tool->mask().anchors, DibMask::kTop) << height;
        frame.release({(c.left + c.right) / 2, p.bottom - 2});
        const DibMask& mask = tool->mask();
        EXPECT_GE(mask.top, 0.0) << height;
        EXPECT_LE(mask.bottom, 1.0) << height;
        EXPECT_GE(mask.left, 0.0) << height;
        EXPECT_LE(mask.right, 1.0) << height;
        RefPtr<CropOp> crop(new CropOp(mask));
        // The crop is run on the real photo because a rounding error shows up in its pixels. The
        // nested checks catch both ways of refusing, an exception and an empty result.
        EXPECT_NO_THROW(EXPECT_TRUE(crop->apply(photo->getDib(), nullptr))) << height;
    }
}

TEST_F(CropFixture, CursorNamesTheGrabbedEdges) {
    struct Case {
        Point at;
        CursorShape shape;
    };
    // The points are chosen against (90, 30)-(410, 270): inside it the cursor offers a move,
    // beside one edge a resize along one axis, beyond two edges a diagonal. Opposite corners share
    // a shape. No button is down, so hovering alone picks the cursor.
    const Case cases[] = {
        {{250, 150}, CursorShape::SizeAll},  {{250, 10}, CursorShape::SizeNS},
        {{250, 290}, CursorShape::SizeNS},   {{60, 150}, CursorShape::SizeWE},
        {{440, 150}, CursorShape::SizeWE},   {{60, 10}, CursorShape::SizeNWSE},
        {{440, 290}, CursorShape::SizeNWSE}, {{440, 10}, CursorShape::SizeNESW},
        {{60, 290}, CursorShape::SizeNESW},
    };
    for (const auto& c : cases) {
        frame.send(kMsgMouseMove, c.at);
        EXPECT_EQ(Window::currentCursor(), Cursor::standard(c.shape)) << c.at.x << ", " << c.at.y;
    }
    // The picture begins at x 50, so x 20 is in the view but off the picture, where no cursor is
    // set.
    frame.send(kMsgMouseMove, {20, 150});
    EXPECT_FALSE(frame.view->currentCursor()) << "beside the picture";
}

TEST_F(CropFixture, PaintsTheDimmedBackdropTheOutlineAndTheHandles) {
    ASSERT_TRUE(tool->backdrop());
    const PixelImage shot = frame.shot();
    // What the tint makes of the photo's colour.
    RefPtr<Dib> one(new DibSection(1, 1, 3));
    // The sample is the middle of the 400 x 300 display copy and not kOrange itself, so that any
    // change made by scaling is in the expected colour too.
    DibWalker(*one).setPixel(DibWalker(*frame.view->displayPicture()->getDib()).getPixel(200, 150),
                             0, 0);
    RefPtr<TintOp> tint(new TintOp(0.9, 0.9, 0.92));
    const Color dimmed = DibWalker(*tint->apply(one.get(), nullptr)).getPixel(0, 0);
    // If the tint barely changed the colour, the dimmed and the clear probes could not be told
    // apart and would prove nothing.
    ASSERT_FALSE(test::view::near(dimmed, kOrange, 30));

    const Color black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    struct Probe {
        const char* what;
        Point at;
        Color colour;
        int tolerance;
    };
    // The rectangle is (90, 30)-(410, 270); its outline (88, 28)-(412, 272).
    const Probe probes[] = {
        {"dimmed left of the rectangle", {70, 150}, dimmed, 3},
        {"dimmed below it", {250, 290}, dimmed, 3},
        {"the photo inside", {250, 150}, kOrange, 12},
        {"the photo's first row inside", {250, 30}, kOrange, 12},
        {"black outline, top", {250, 28}, black, 0},
        {"white line inside it", {250, 29}, white, 0},
        {"black outline, left", {88, 150}, black, 0},
        {"white line, left", {89, 150}, white, 0},
        {"black outline, right", {411, 150}, black, 0},
        {"black outline, bottom", {250, 271}, black, 0},
        {"top-left handle frame", {86, 29}, black, 0},
        {"top-left handle fill", {89, 31}, white, 0},
        {"top-left handle frame, far corner", {92, 32}, black, 0},
        {"top-right handle frame", {413, 26}, black, 0},
        {"top-right handle fill", {410, 29}, white, 0},
        {"bottom-left handle frame", {86, 273}, black, 0},
        {"bottom-right handle fill", {410, 270}, white, 0},
        {"bottom-right handle frame", {413, 273}, black, 0},
        {"beside the picture: the view's background", {20, 150}, rgb(128, 128, 128), 0},
    };
    for (const auto& p : probes)
        EXPECT_TRUE(test::view::near(shot.pixel(p.at.x, p.at.y), p.colour, p.tolerance))
            << p.what << ": " << test::view::colourText(shot.pixel(p.at.x, p.at.y));
}

TEST_F(CropFixture, BackdropFollowsTheViewAndGoesOnDetach) {
    frame.view->setAlignment(kAlignLeft, kAlignTop);
    // At 250 x 150 the photo fits as 200 x 150, half its former size. A backdrop kept from the old
    // size would fail the comparison with the new display copy.
    frame.view->setSize(250, 150);
    ASSERT_TRUE(tool->backdrop());
    EXPECT_EQ(tool->backdrop()->getSize(), frame.view->displayPicture()->getSize());
    EXPECT_EQ(tool->backdrop()->getSize(), (DibSize{200, 150}));
    EXPECT_FALSE(tool->backdrop()->getDib()->isEditable());
    frame.view->setTool(nullptr);
    EXPECT_FALSE(tool->backdrop());
}

TEST_F(CropFixture, ViewWithoutAPictureGivesNoBackdropAndPaints) {
    // The tool is detached, the picture removed and the tool attached again, so that attaching
    // itself meets a view with no picture. Painting and a whole drag must then pass without one.
    frame.view->setTool(nullptr);
    frame.view->setPicture(nullptr);
    frame.view->setTool(tool.get());
    EXPECT_FALSE(tool->backdrop());
    const PixelImage shot = frame.shot();
    EXPECT_EQ(shot.width(), 500);
    frame.press({250, 150});
    frame.send(kMsgMouseMove, {260, 150});
    frame.release({260, 150});
    // This view belongs to no frame, so it has had no layout and has nothing to make a backdrop
    // from.
    RefPtr<ImageView> unplaced = makeRef<ImageView>(false);
    unplaced->setTool(tool.get());
    EXPECT_FALSE(tool->backdrop()) << "not laid out yet: no display copy";
    unplaced->setTool(nullptr);
}

// A view that shows a grey copy of its picture: the tint refuses grey images.
class GreyView : public ImageView {
public:
    void rebuildDisplay() override {
        // The base class builds the display copy first; it is then replaced by a grey one of the
        // same size, so the layout stays valid. With no display copy there is nothing to replace.
        // The fill 0x40 is the 64 that the test below looks for.
        ImageView::rebuildDisplay();
        if (!displayPicture()) return;
        const DibSize size = displayPicture()->getSize();
        RefPtr<Dib> grey(new MemoryDib(size.width, size.height));
        DibWalker(*grey).fill(0x40);
        setDisplayPicture(makeRef<Picture>(grey.get(), false).get());
    }
};

TEST(CropTool, DisplayCopyThatCannotBeTintedGivesNoBackdrop) {
    test::Frame frame(500, 300);
    RefPtr<GreyView> view = makeRef<GreyView>();
    view->setBackgroundColor(rgb(128, 128, 128));
    frame.root->addChild(view.get());
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(800, 600, kOrange), true);
    view->setPicture(picture.get());
    RefPtr<CropTool> tool = makeRef<CropTool>(DibMask(0, 0, 800, 600), 50, 10);
    view->setTool(tool.get());
    EXPECT_FALSE(tool->backdrop());
    const PixelImage shot = frame.top->grab();
    // Without a backdrop the tool still paints the picture inside the rectangle and the outline.
    // At x 70 the point is on the picture, which begins at 50, but left of the rectangle, which
    // begins at 90; it shows the background's 128 and not the picture's 64.
    EXPECT_EQ(shot.pixel(250, 150), rgb(64, 64, 64)) << "the picture inside the rectangle";
    EXPECT_EQ(shot.pixel(70, 150), rgb(128, 128, 128)) << "nothing dimmed outside it";
    EXPECT_EQ(shot.pixel(250, 28), rgb(0, 0, 0)) << "the outline";
    view->setTool(nullptr);
    frame.root->removeChild(view.get());
}

TEST_F(CropFixture, EmptyPictureRectangleIgnoresTheMouse) {
    test::InstalledBitmaps art;
    art.table.add(800, test::nineCells(10));
    frame.view->setFrameBitmap(800);
    frame.view->setAlignment(kAlignLeft, kAlignTop);
    // The frame's border uses up the whole 20 x 20 view, so no area is left for the picture.
    // Turning a pointer position into a fraction would then mean dividing by zero.
    frame.view->setSize(20, 20);
    ASSERT_TRUE(frame.view->pictureRect().isEmpty());
    // A copy, so that the later comparison is with the mask as it was before the mouse messages.
    const DibMask before = tool->mask();
    frame.press({10, 10});
    frame.send(kMsgMouseMove, {12, 12});
    frame.release({12, 12});
    EXPECT_FALSE(tool->isDragging());
    EXPECT_EQ(tool->mask().left, before.left);
    EXPECT_EQ(tool->mask().bottom, before.bottom);
    EXPECT_FALSE(tool->cursor());
    // Called directly as well, so the tool's own handling of an empty rectangle is tested whatever
    // the view passes on.
    EXPECT_NO_THROW(tool->onClick(kClickLeftDown));
    EXPECT_NO_THROW(tool->onMouseState(kMouseMoved));
    (void)frame.shot();
}

}  // namespace
}  // namespace lh
