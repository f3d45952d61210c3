/*
 * Checks ImageView from the outside: where it places the picture, its frame and its badges, what
 * it tells listeners and command handlers, and how it works with an edit tool. Most tests build a
 * ViewFrame, give its view a picture, send mouse messages in client coordinates and then compare
 * rectangles, logged codes or grabbed pixels. A 400 x 400 picture in a 200 x 100 view recurs
 * throughout and lands at (50, 0)-(150, 100), so (100, 50) is over the picture and (10, 50) is in
 * the view but beside it. Photos pass through a JPEG round trip and are compared with a tolerance,
 * while frame and badge pixels must match exactly.
 */
#include "ui/ImageView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ArtFixtures.h"
#include "ImageViewFixtures.h"
#include "imaging/MemoryDib.h"
#include "imaging/RotateOp.h"
#include "resources/ResourceLibrary.h"
#include "ui/CropTool.h"
#include "ui/RedEyeTool.h"
#include "ui/ResourceCursors.h"

namespace lh {
namespace {

using test::view::ViewFrame;

constexpr Color kOrange = rgb(220, 120, 40);
constexpr Color kBlue = rgb(30, 60, 200);
constexpr int32_t kFrameArt = 800;
constexpr int32_t kSmallFrameArt = 801;
constexpr int32_t kBadgeArt = 802;
constexpr int32_t kOtherBadgeArt = 803;

// A 30 x 30 frame bitmap: nine 10 x 10 tiles of their own colours, each tile
// marked black at its own top-left pixel and white at its bottom-right one,
// so that a tile drawn scaled or shifted shows.
ResourceBitmap markedFrame() {
    // The tile in column 2, row 1 gets black at (20, 10) and white at (29, 19). If it were scaled
    // or moved by one pixel, an exact probe of these marks would miss them.
    ResourceBitmap bitmap = test::nineCells(10);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            bitmap.setPixel(column * 10, row * 10, rgb(0, 0, 0));
            bitmap.setPixel(column * 10 + 9, row * 10 + 9, rgb(255, 255, 255));
        }
    return bitmap;
}

// Installs the artwork by number before a test body runs. Number 999 is left free, and one test
// uses it as a badge without artwork.
struct ViewFixture : ::testing::Test {
    ViewFixture() {
        art.table.add(kFrameArt, markedFrame());
        // A third of 2 pixels is 0 in whole numbers, so this bitmap yields tiles without any size.
        art.table.add(kSmallFrameArt, ResourceBitmap(2, 2));
        art.table.add(kBadgeArt, test::colourStrip(16, 16, {rgb(200, 0, 0)}));
        art.table.add(kOtherBadgeArt, test::colourStrip(16, 16, {rgb(0, 160, 0)}));
    }
    test::InstalledBitmaps art;
};

TEST_F(ViewFixture, PictureRectangleFitsCentresAndLeavesRoomForTheFrame) {
    struct Case {
        const char* name;
        Size view;
        Size picture;  // {0, 0}: no picture
        int32_t frame;
        Alignment alignment;
        Rect expected;
    };
    const Alignment stretched{kAlignStretch, kAlignStretch};
    // The picture keeps its proportions and takes the smaller of the two scales. For 50 x 40 in
    // 400 x 300 these are 8 and 7.5, giving 375 x 300; the 25 pixels left over are halved and
    // rounded down, so it starts at 12 and ends at 387. A frame first takes its tile size off each
    // side: 200 x 100 leaves 180 x 80, and the square picture becomes 80 x 80.
    const Case cases[] = {
        {"no frame, shrunk and centred", {200, 100}, {400, 400}, 0, stretched, {50, 0, 150, 100}},
        {"30 x 30 frame: 80 x 80 inside 100 x 100",
         {200, 100},
         {400, 400},
         kFrameArt,
         stretched,
         {60, 10, 140, 90}},
        {"small picture enlarged", {400, 300}, {50, 40}, 0, stretched, {12, 0, 387, 300}},
        {"frame bitmap of 2 pixels: tiles of 0",
         {200, 100},
         {400, 400},
         kSmallFrameArt,
         stretched,
         {50, 0, 150, 100}},
        {"aligned left and top",
         {200, 100},
         {400, 400},
         0,
         {kAlignLeft, kAlignTop},
         {0, 0, 100, 100}},
        {"aligned right",
         {200, 100},
         {400, 400},
         0,
         {kAlignRight, kAlignCenter},
         {100, 0, 200, 100}},
        {"no picture: the inner rectangle",
         {200, 100},
         {0, 0},
         kFrameArt,
         stretched,
         {0, 0, 200, 100}},
    };
    for (const auto& c : cases) {
        ViewFrame frame(c.view.width, c.view.height);
        frame.view->setAlignment(c.alignment.h, c.alignment.v);
        frame.view->setFrameBitmap(c.frame);
        // Stays null for the case without a picture, so that setPicture below is also run with a
        // null pointer.
        RefPtr<Picture> picture;
        if (c.picture.width > 0)
            picture = test::view::pictureOf(
                test::view::flatPhoto(c.picture.width, c.picture.height, kOrange), false);
        frame.view->setPicture(picture.get());
        // The alignment moves the picture inside the view; the view itself covers the whole frame
        // window in each case, also when aligned left or right.
        EXPECT_EQ(frame.view->getRect(), (Rect{0, 0, c.view.width, c.view.height})) << c.name;
        const Rect r = frame.view->pictureRect();
        EXPECT_EQ(r, c.expected) << c.name;
        if (!picture) {
            EXPECT_FALSE(frame.view->displayPicture()) << c.name;
            continue;
        }
        ASSERT_TRUE(frame.view->displayPicture()) << c.name;
        EXPECT_EQ(frame.view->displayPicture()->getSize(), (DibSize{r.width(), r.height()}))
            << c.name << ": the display copy is the picture rectangle's size";
        // The layout area follows the picture and not the view's own rectangle, which is wider in
        // several of the cases.
        EXPECT_EQ(frame.view->getLayoutArea(), r) << c.name;
    }
}

TEST_F(ViewFixture, PictureRectangleOfAViewWithoutSizeIsEmpty) {
    // This view has no parent, so nothing lays it out and its size stays empty until setSize is
    // called.
    RefPtr<ImageView> view = makeRef<ImageView>(false);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(40, 30, kOrange), false);
    view->setPicture(picture.get());
    EXPECT_EQ(view->pictureRect(), (Rect{0, 0, 0, 0}));
    EXPECT_FALSE(view->displayPicture()) << "nothing to scale to";
    // 80 x 60 is exactly twice 40 x 30, so the picture fills the view with no border to allow for.
    view->setSize(80, 60);
    EXPECT_EQ(view->pictureRect(), (Rect{0, 0, 80, 60}));
    ASSERT_TRUE(view->displayPicture()) << "made on the size change";
    view->setPicture(nullptr);
    EXPECT_FALSE(view->displayPicture()) << "the old copy is not shown without a picture";
}

TEST_F(ViewFixture, FrameTilesAreCopiedUnscaledAroundThePicture) {
    // 400 x 300 in 200 x 100 with tiles of 10: the picture 107 x 80 at
    // (46, 10), the frame (36, 0)-(163, 100). 107 is no multiple of 10, so the
    // last top and bottom edge tiles run under the right corners.
    ViewFrame frame(200, 100);
    // The inner area is 180 x 80. Scaled by 80/300, the width 400 becomes 106.7, rounded to 107,
    // and the 73 pixels left over put the picture at 10 + 36 = 46. Top edge tiles start at 46, 56
    // and so on up to 146; the last one would end at 156, three pixels into the corner that starts
    // at 153.
    frame.view->setFrameBitmap(kFrameArt);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 300, kBlue), false);
    frame.view->setPicture(picture.get());
    ASSERT_EQ(frame.view->pictureRect(), (Rect{46, 10, 153, 90}));
    const PixelImage shot = frame.shot();
    struct Probe {
        const char* what;
        Point at;
        Color colour;
    };
    const Color black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    // Black and white probes hit the marks that markedFrame puts on each tile, which fixes the
    // position to the pixel. The one at (153, 0) also fixes the drawing order: an edge tile
    // painted after the corner would cover its black mark.
    const Probe probes[] = {
        {"top-left corner, its first pixel", {36, 0}, black},
        {"top-left corner", {40, 4}, test::cellColour(0, 0)},
        {"top-left corner, its last pixel", {45, 9}, white},
        {"top edge", {100, 4}, test::cellColour(1, 0)},
        {"top edge, a tile's first pixel", {56, 0}, black},
        {"top-right corner drawn over the last edge tile", {153, 0}, black},
        {"top-right corner", {158, 4}, test::cellColour(2, 0)},
        {"top-right corner, its last pixel", {162, 9}, white},
        {"left edge", {40, 50}, test::cellColour(0, 1)},
        {"left edge, second row's first pixel", {36, 10}, black},
        {"right edge", {158, 50}, test::cellColour(2, 1)},
        {"bottom-left corner", {40, 95}, test::cellColour(0, 2)},
        {"bottom-left corner, its first pixel", {36, 90}, black},
        {"bottom edge", {100, 95}, test::cellColour(1, 2)},
        {"bottom-right corner", {158, 95}, test::cellColour(2, 2)},
        {"bottom-right corner, its first pixel", {153, 90}, black},
        {"bottom-right corner, its last pixel", {162, 99}, white},
        {"outside the frame: the view's background", {20, 50}, rgb(128, 128, 128)},
    };
    for (const auto& p : probes)
        EXPECT_EQ(shot.pixel(p.at.x, p.at.y), p.colour)
            << p.what << ": " << test::view::colourText(shot.pixel(p.at.x, p.at.y));
    EXPECT_TRUE(test::view::near(shot.pixel(100, 50), kBlue))
        << "the centre tile is never drawn over the picture";
    EXPECT_TRUE(test::view::near(shot.pixel(47, 11), kBlue))
        << "the picture starts inside the frame";
}

TEST_F(ViewFixture, FrameBitmapOfTwoPixelsPaintsNoFrameAndReturns) {
    ViewFrame frame(200, 100);
    frame.view->setFrameBitmap(kSmallFrameArt);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
    frame.view->setPicture(picture.get());
    // That the grab comes back at all is part of the check, since a loop stepping by a tile size
    // of 0 would not end.
    const PixelImage shot = frame.shot();
    EXPECT_EQ(frame.view->pictureRect(), (Rect{50, 0, 150, 100}));
    EXPECT_TRUE(test::view::near(shot.pixel(50, 0), kBlue));
    // Right and bottom of a rectangle are exclusive, so (149, 99) is the last pixel of (50,
    // 0)-(150, 100).
    EXPECT_TRUE(test::view::near(shot.pixel(149, 99), kBlue));
}

TEST_F(ViewFixture, OverlayBadgesSitMaskedInTheCornerOfThePicture) {
    ViewFrame frame(200, 100);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
    frame.view->setPicture(picture.get());
    // Two badges of 16 x 16 make the overlay 32 x 16. Three pixels in from the picture's corner
    // (150, 100) it ends at (147, 97) and therefore starts at (115, 81).
    frame.view->setOverlayMargin(3, kSidesAll);
    ASSERT_TRUE(frame.view->addImage(10001, kBadgeArt, static_cast<int32_t>(kMaskKey)));
    ASSERT_TRUE(frame.view->addImage(10002, kOtherBadgeArt, static_cast<int32_t>(kMaskKey)));
    // The refused badge must not leave an empty place either: the count stays at 2 and the overlay
    // rectangle is exactly two badges wide.
    EXPECT_FALSE(frame.view->addImage(10003, 999, static_cast<int32_t>(kMaskKey)))
        << "a badge without artwork is left out";
    ContainerElement* overlay = frame.view->overlay();
    EXPECT_EQ(overlay->childCount(), 2);
    EXPECT_FALSE(overlay->isHidden());
    // The picture is (50, 0)-(150, 100); badges run from its bottom-right
    // corner leftwards, 3 pixels in.
    EXPECT_EQ(overlay->getRect(), (Rect{115, 81, 147, 97}));
    const PixelImage shot = frame.shot();
    EXPECT_EQ(shot.pixel(140, 90), rgb(200, 0, 0)) << "the first badge";
    EXPECT_EQ(shot.pixel(120, 90), rgb(0, 160, 0)) << "the second one left of it";
    // (131, 81) is the top-left pixel of the first badge, which spans 131 to 147. The artwork has
    // its key colour there, and it must not be painted.
    EXPECT_TRUE(test::view::near(shot.pixel(131, 81), kBlue))
        << "the key pixel shows the picture: " << test::view::colourText(shot.pixel(131, 81));
    EXPECT_TRUE(test::view::near(shot.pixel(148, 98), kBlue)) << "the margin shows the picture";
}

TEST_F(ViewFixture, OverlayIsKeptForTheSamePictureAndClearedForANewOne) {
    ViewFrame frame(200, 100);
    RefPtr<Picture> first = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
    RefPtr<Picture> second = test::view::pictureOf(test::view::flatPhoto(300, 200, kOrange), false);
    frame.view->setPicture(first.get());
    frame.view->addImage(10001, kBadgeArt, static_cast<int32_t>(kMaskKey));
    frame.view->setImageTooltip(10001, "In the tray Prints");
    // Fetched once and used across all the picture changes below, so the view has to keep this one
    // container and change only its children.
    ContainerElement* overlay = frame.view->overlay();
    ASSERT_EQ(overlay->childCount(), 1);
    // The tooltip given to the view by badge number is stored with the badge itself, under the
    // same number.
    EXPECT_EQ(overlay->childAt(0)->tooltips().at(10001).text, "In the tray Prints");

    // Sameness goes by the Picture object. Setting it again must not run the clearing that a
    // different picture brings.
    frame.view->setPicture(first.get());
    EXPECT_EQ(overlay->childCount(), 1) << "the same picture keeps its badges";
    EXPECT_FALSE(overlay->isHidden());

    frame.view->setPicture(second.get());
    EXPECT_EQ(overlay->childCount(), 0) << "a new picture starts without badges";
    frame.view->addImage(10002, kBadgeArt, static_cast<int32_t>(kMaskKey));
    EXPECT_FALSE(overlay->isHidden());

    // Without a picture the overlay is hidden, as there is no corner left to place it in. Clearing
    // it is asked for separately on the next step.
    frame.view->setPicture(nullptr);
    EXPECT_TRUE(overlay->isHidden());
    frame.view->clearOverlay();
    EXPECT_EQ(overlay->childCount(), 0);
}

TEST_F(ViewFixture, CropToolHidesTheOverlayAndOtherToolsShowIt) {
    ViewFrame frame(200, 100);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), true);
    frame.view->setPicture(picture.get());
    frame.view->addImage(10001, kBadgeArt, static_cast<int32_t>(kMaskKey));
    RefPtr<CropTool> crop = makeRef<CropTool>();
    RefPtr<RedEyeTool> redEye = makeRef<RedEyeTool>();
    ContainerElement* overlay = frame.view->overlay();
    frame.view->setTool(crop.get());
    EXPECT_TRUE(overlay->isHidden());
    frame.view->setTool(redEye.get());
    EXPECT_FALSE(overlay->isHidden());
    // The crop tool comes back first so that the overlay is hidden again; otherwise removing the
    // tool would prove nothing about showing it.
    frame.view->setTool(crop.get());
    frame.view->setTool(nullptr);
    EXPECT_FALSE(overlay->isHidden());
    EXPECT_EQ(overlay->childCount(), 1) << "tools never remove badges";
}

TEST_F(ViewFixture, OverlayImageClickReachesTheViewsListeners) {
    ViewFrame frame(200, 100);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
    frame.view->setPicture(picture.get());
    Cursor hand = Cursor::standard(CursorShape::Hand);
    // Set before the badge is added, so the test covers only badges that come after the cursor.
    frame.view->setImageCursor(hand);
    frame.view->addImage(10001, kBadgeArt, static_cast<int32_t>(kMaskKey));
    test::view::CommandLog log;
    frame.view->addCommandHandler(&log);
    // The badge lies at (134, 84)-(150, 100).
    frame.send(kMsgMouseMove, {142, 92});
    EXPECT_EQ(Window::currentCursor(), hand) << "the badge's cursor";
    frame.press({142, 92});
    frame.release({142, 92});
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].code, kCmdClicked);
    // The handler is registered with the view but receives the badge as sender. A listener can
    // thus tell badges from the picture by the id.
    EXPECT_EQ(log.entries[0].senderId, 10001) << "the badge itself, unchanged";
}

TEST_F(ViewFixture, EditsAndUndoRepaintAndTellTheListeners) {
    ViewFrame frame(200, 100);
    // Left half orange, right half blue: turned clockwise, the top is orange.
    RefPtr<Picture> picture = test::view::pictureOf(
        test::view::photo(400, 200, [](int32_t x, int32_t) { return x < 200 ? kOrange : kBlue; }),
        true);
    frame.view->setPicture(picture.get());
    test::view::CodeLog heard;
    // Added after setPicture, so that the log holds only what the edit and the undo cause.
    frame.view->listeners().add(&heard);
    ASSERT_EQ(frame.view->pictureRect(), (Rect{0, 0, 200, 100}));
    EXPECT_TRUE(test::view::near(frame.shot().pixel(20, 50), kOrange));

    RefPtr<EditingOp> turn(new RotateOp(90));
    // The edit is made on the image directly and not through the view. The view has to notice it
    // by listening to the image, then fit the picture, renew its display copy and pass the change
    // on.
    ASSERT_TRUE(picture->getDib()->apply(turn.get()));
    EXPECT_EQ(heard.codes, (std::vector<int32_t>{ImageView::kImageChanged}));
    // The turned image is 200 x 400; scaled by a quarter it is 50 x 100, and (200 - 50) / 2 = 75
    // is its left side.
    EXPECT_EQ(frame.view->pictureRect(), (Rect{75, 0, 125, 100})) << "fitted again, upright";
    EXPECT_EQ(frame.view->displayPicture()->getSize(), (DibSize{50, 100}));
    PixelImage shot = frame.shot();
    EXPECT_TRUE(test::view::near(shot.pixel(100, 10), kOrange))
        << test::view::colourText(shot.pixel(100, 10));
    EXPECT_TRUE(test::view::near(shot.pixel(100, 90), kBlue));

    ASSERT_TRUE(picture->getDib()->undo());
    // The log is not cleared in between: the first entry is from the edit, the second from the
    // undo, each the value of kImageChanged.
    EXPECT_EQ(heard.codes, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(frame.view->pictureRect(), (Rect{0, 0, 200, 100}));
    shot = frame.shot();
    EXPECT_TRUE(test::view::near(shot.pixel(20, 50), kOrange)) << "repainted after the undo";
    EXPECT_TRUE(test::view::near(shot.pixel(180, 50), kBlue));
    // The log is a local made after the frame and so destroyed before it. It has to leave the
    // view's listener set while it still exists.
    frame.view->listeners().remove(&heard);
}

TEST_F(ViewFixture, OldPictureIsNoLongerFollowed) {
    ViewFrame frame(200, 100);
    RefPtr<Picture> first = test::view::pictureOf(test::view::flatPhoto(400, 200, kOrange), true);
    RefPtr<Picture> second = test::view::pictureOf(test::view::flatPhoto(400, 200, kBlue), true);
    frame.view->setPicture(first.get());
    frame.view->setPicture(second.get());
    test::view::CodeLog heard;
    frame.view->listeners().add(&heard);
    // Kept only to compare identity: a display copy made anew would be another object.
    Picture* display = frame.view->displayPicture();
    RefPtr<EditingOp> turn(new RotateOp(90));
    // Editing the replaced picture must reach neither the view's listeners nor its display copy.
    ASSERT_TRUE(first->getDib()->apply(turn.get()));
    EXPECT_TRUE(heard.codes.empty());
    EXPECT_EQ(frame.view->displayPicture(), display) << "no new display copy";
    EXPECT_TRUE(test::view::near(frame.shot().pixel(100, 50), kBlue));
    // The view's own listener set no longer holds anything in the old image.
    EXPECT_TRUE(first->getDib()->listeners().empty());
    frame.view->listeners().remove(&heard);
}

TEST_F(ViewFixture, ClicksWithoutAToolBecomeCommands) {
    ViewFrame frame(200, 100);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
    frame.view->setPicture(picture.get());
    test::view::CommandLog log;
    frame.view->addCommandHandler(&log);
    // Five gestures give three commands. The press and release give a click, the double click
    // gives one command and its release adds none, the right button gives nothing, and the press
    // beside the picture gives a click again.
    frame.press({100, 50});
    frame.release({100, 50});
    frame.send(kMsgLButtonDblClk, {100, 50});
    frame.release({100, 50});
    frame.send(kMsgRButtonDown, {100, 50});
    frame.send(kMsgRButtonUp, {100, 50});
    frame.press({10, 50});  // beside the picture, still the view
    frame.release({10, 50});
    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].code, kCmdClicked);
    EXPECT_EQ(log.entries[0].sender, frame.view.get());
    EXPECT_EQ(log.entries[1].code, kCmdDoubleClicked);
    EXPECT_EQ(log.entries[2].code, kCmdClicked);
    frame.send(kMsgMouseMove, {100, 50});
    EXPECT_FALSE(frame.view->currentCursor()) << "no tool, no cursor of its own";
}

// A tool that writes down what the view asks of it.
class ToolLog : public EditTool {
public:
    explicit ToolLog(std::vector<std::string>& log, bool takesClicks = true)
        : EditTool(kClickTool), log_(log), takesClicks_(takesClicks) {}
    ~ToolLog() override { log_.push_back("gone"); }
    // Whether view() is set during the call is part of the text: the tool is expected to have its
    // view already in attach and still in detach.
    void attach() override { log_.push_back(view() ? "attach" : "attach without view"); }
    void detach() override { log_.push_back(view() ? "detach" : "detach without view"); }
    bool onMouseState(int32_t code) override {
        log_.push_back("state " + std::to_string(code));
        return true;
    }
    bool onClick(int32_t code) override {
        log_.push_back("click " + std::to_string(code));
        // True means the tool has used the click; with false the view goes on to treat it as its
        // own and raises a command.
        return takesClicks_;
    }
    Cursor cursor() override { return Cursor::standard(CursorShape::Cross); }
    bool paint(Canvas& canvas) override {
        canvas.fillRect(view()->pictureRect(), rgb(0, 255, 255));
        // Returning true stands for a picture already painted, so the cyan rectangle is what shows
        // and not the photo.
        return true;
    }
    void onViewResized() override { log_.push_back("resized"); }

private:
    std::vector<std::string>& log_;
    bool takesClicks_;
};

TEST_F(ViewFixture, ToolsAreAttachedDetachedAndGivenTheMouseOverThePicture) {
    std::vector<std::string> log;
    // Both tools are held outside the inner block, so they survive the view. That lets the end of
    // the test ask them for their view, and keeps their "gone" entries out of the compared logs.
    RefPtr<EditTool> first(new ToolLog(log));
    RefPtr<EditTool> second(new ToolLog(log));
    {
        ViewFrame frame(200, 100);
        RefPtr<Picture> picture =
            test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
        frame.view->setPicture(picture.get());
        frame.view->setTool(first.get());
        EXPECT_EQ(first->view(), frame.view.get());
        // Setting the tool that is already in place must not detach and attach it again, which
        // would throw away a tool's work in progress.
        frame.view->setTool(first.get());
        frame.view->setTool(second.get());
        EXPECT_EQ(log, (std::vector<std::string>{"attach", "detach", "attach"}))
            << "the same tool again changes nothing; the old one is detached";
        EXPECT_FALSE(first->view());
        log.clear();

        // Leaves no entry. The first state comes from the next move, the second from the move that
        // press sends before the button goes down; then follow the click codes for down and up,
        // which makes the four entries compared below.
        frame.send(kMsgMouseMove, {10, 50});  // beside the picture
        frame.send(kMsgMouseMove, {100, 50});
        EXPECT_EQ(Window::currentCursor(), Cursor::standard(CursorShape::Cross));
        frame.press({100, 50});
        frame.release({100, 50});
        // After the release the pointer may come back into the view as it
        // leaves the capture: mouse states only.
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
                  (std::vector<std::string>{"state 2", "state 2", "click 1", "click 2"}));
        // rfind with start 0 matches only at the beginning, so each further entry has to be a
        // mouse state and no extra click.
        for (size_t i = 4; i < log.size(); ++i) EXPECT_EQ(log[i].rfind("state ", 0), 0u) << log[i];
        EXPECT_TRUE(test::view::near(frame.shot().pixel(100, 50), rgb(0, 255, 255)))
            << "the tool painted the picture";
        log.clear();
        // The frame lays the stretched view out again at its old size, and the
        // window moving under the pointer may bring mouse states: only the
        // resizes are looked at.
        frame.view->setSize(180, 100);
        EXPECT_NE(std::find(log.begin(), log.end(), "resized"), log.end())
            << "the tool hears of the new size";
        log.clear();
    }
    // The log was emptied just before the block ended, so it would show a detach or a resize
    // caused by tearing the frame down.
    EXPECT_EQ(log, std::vector<std::string>{}) << "the view goes without detaching its tool";
    // Though detach is not called, the tool must not keep a pointer to the destroyed view.
    EXPECT_FALSE(second->view()) << "a tool kept elsewhere finds no view";
}

TEST_F(ViewFixture, ClickTakenByTheToolRaisesNoCommand) {
    std::vector<std::string> log;
    RefPtr<EditTool> taking(new ToolLog(log, true));
    RefPtr<EditTool> passing(new ToolLog(log, false));
    ViewFrame frame(200, 100);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
    frame.view->setPicture(picture.get());
    test::view::CommandLog commands;
    frame.view->addCommandHandler(&commands);
    frame.view->setTool(taking.get());
    frame.press({100, 50});
    frame.release({100, 50});
    EXPECT_TRUE(commands.entries.empty());
    // The taking tool is still set here. The command comes because the view offers a tool only the
    // clicks that lie over the picture.
    frame.press({10, 50});  // beside the picture: the tool is not asked
    frame.release({10, 50});
    ASSERT_EQ(commands.entries.size(), 1u);
    frame.view->setTool(passing.get());
    frame.press({100, 50});
    frame.release({100, 50});
    // One more than before: a press and release that the tool both declines still make a single
    // command.
    EXPECT_EQ(commands.entries.size(), 2u) << "a click the tool passes on is the view's";
}

TEST_F(ViewFixture, ToolSwitchedOffDuringItsOwnClickLivesToTheEnd) {
    // The tool's edit makes the view tell its listeners, and a listener turns
    // the tool off (the photo view leaves a mode that way) while the tool is
    // still in its handler.
    struct EditingTool : EditTool {
        explicit EditingTool(std::vector<std::string>& log) : EditTool(kClickTool), log(log) {}
        ~EditingTool() override { log.push_back("gone"); }
        bool onMouseState(int32_t) override { return false; }
        bool onClick(int32_t code) override {
            // Only the press does the work. By the time of the release the view has no tool any
            // more, so this handler is not entered again.
            if (code != kClickLeftDown) return false;
            // The listener removes the tool inside this call, so view() is null from here on and
            // must not be used without a check.
            view()->notify(ImageView::kImageChanged);
            log.push_back(view() ? "still attached" : "detached, still running");
            return true;
        }
        Cursor cursor() override { return {}; }
        bool paint(Canvas&) override { return false; }
        std::vector<std::string>& log;
    };
    struct SwitchOff : CodeListener {
        ImageView* view = nullptr;
        // Drops the view's reference to the tool while the tool's onClick is still on the call
        // stack.
        void onEvent(Counted*, const int32_t*) override { view->setTool(nullptr); }
    };
    std::vector<std::string> log;
    ViewFrame frame(200, 100);
    RefPtr<Picture> picture = test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), false);
    frame.view->setPicture(picture.get());
    SwitchOff off;
    // Has to be set before the listener is added, as onEvent uses the pointer without a check.
    off.view = frame.view.get();
    frame.view->listeners().add(&off);
    // The temporary reference ends with this statement, leaving the tool to the view alone.
    // Switching it off would thus destroy it at once, unless the view holds another reference for
    // the length of the click.
    frame.view->setTool(RefPtr<EditTool>(new EditingTool(log)).get());
    frame.press({100, 50});
    frame.release({100, 50});
    EXPECT_EQ(frame.view->getTool(), nullptr);
    // The order is the point: "gone" first would mean that the handler went on running in a
    // destroyed tool.
    EXPECT_EQ(log, (std::vector<std::string>{"detached, still running", "gone"}));
    frame.view->listeners().remove(&off);
}

TEST_F(ViewFixture, RedEyeToolCursorOverThePictureOnly) {
    // The cursor comes from the resource library, so without it the comparisons below would have
    // nothing to compare with.
    ASSERT_TRUE(ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so"))
        << ResourceLibrary::instance().loadError();
    {
        ViewFrame frame(200, 100);
        RefPtr<Picture> picture =
            test::view::pictureOf(test::view::flatPhoto(400, 400, kBlue), true);
        frame.view->setPicture(picture.get());
        RefPtr<RedEyeTool> redEye = makeRef<RedEyeTool>();
        frame.view->setTool(redEye.get());
        frame.send(kMsgMouseMove, {100, 50});
        EXPECT_EQ(frame.view->currentCursor(), resourceCursor(508));
        // Two empty cursors could compare equal as well, so this makes sure that the one loaded is
        // real.
        EXPECT_TRUE(resourceCursor(508));
        EXPECT_EQ(Window::currentCursor(), resourceCursor(508));
        frame.send(kMsgMouseMove, {10, 50});
        // Beside the picture the view names no cursor of its own, although the tool is still set.
        EXPECT_FALSE(frame.view->currentCursor());
    }
    ResourceLibrary::instance().unload();
}

}  // namespace
}  // namespace lh
