/*
 * Sends mouse input to an image view that has a RedEyeTool set and checks the pixels, the undo
 * count and the commands that come out. A press the tool takes leaves the command log empty, while
 * one it declines turns up there as the view's own command. The fixture connects the log and the
 * tool to the view; each test then sets a picture that can be edited, cannot be edited, fails
 * while being edited or has no room.
 */
#include "ui/RedEyeTool.h"

#include <gtest/gtest.h>

#include "ArtFixtures.h"
#include "ImageViewFixtures.h"
#include "core/Exception.h"
#include "imaging/DibWalker.h"
#include "imaging/EditSession.h"

namespace lh {
namespace {

using test::view::ViewFrame;

constexpr Color kSkin = rgb(190, 150, 125);
constexpr Color kPupil = rgb(210, 35, 30);

// A face of 200 x 150 with a red pupil of radius 6 about (60, 50).
RefPtr<Dib> faceWithRedEye() {
    return test::view::photo(200, 150, [](int32_t x, int32_t y) {
        // Squared distances avoid a root: (66, 50) gives 36 and is still pupil, (67, 50) gives 49
        // and is skin.
        const int32_t dx = x - 60, dy = y - 50;
        return dx * dx + dy * dy <= 36 ? kPupil : kSkin;
    });
}

Color pixelOf(Dib& image, int32_t x, int32_t y) {
    return DibWalker(image).getPixel(x, y);
}

// An image open for editing whose every edit fails, as one that runs out of
// memory would.
class FailingEdits : public Dib {
public:
    // Everything that reads goes to the wrapped image, so the tool sees a real red eye and gets as
    // far as apply(). The reference in image_ keeps that image alive as long as the wrapper.
    explicit FailingEdits(Dib* image) : image_(image) {}
    const BitmapInfo* bitmapInfo() const override { return image_->bitmapInfo(); }
    uint8_t* bits() const override { return image_->bits(); }
    const BitmapInfoHeader* header() const override { return image_->header(); }
    int32_t byteSize() const override { return image_->byteSize(); }
    DibSize size() const override { return image_->size(); }
    bool isEditable() const override { return true; }
    bool apply(EditingOp*) override { throw Exception(kDibNoMemory); }

private:
    RefPtr<Dib> image_;
};

struct RedEyeFixture : ::testing::Test {
    // The members are built before this body runs, so the log and the tool exist when the view is
    // given them.
    RedEyeFixture() : frame(200, 150) {
        frame.view->addCommandHandler(&commands);
        frame.view->setTool(tool.get());
    }
    ViewFrame frame;
    test::view::CommandLog commands;
    RefPtr<RedEyeTool> tool = makeRef<RedEyeTool>();
};

TEST_F(RedEyeFixture, ClickOnAPupilTakesTheRedOutInOneUndoStep) {
    RefPtr<Picture> picture = test::view::pictureOf(faceWithRedEye(), true);
    frame.view->setPicture(picture.get());
    // With the picture at the origin and unscaled, a view position is also the image position, so
    // a press at (60, 50) meets the pupil's centre.
    ASSERT_EQ(frame.view->pictureRect(), (Rect{0, 0, 200, 150}));
    Dib* image = picture->getDib();
    const Color before = pixelOf(*image, 60, 50);
    // This shows that the pupil starts out red, near 210, so a value below 100 later on must come
    // from the tool.
    ASSERT_TRUE(test::view::near(before, kPupil, 20)) << test::view::colourText(before);

    frame.press({60, 50});
    frame.release({60, 50});
    const Color after = pixelOf(*image, 60, 50);
    EXPECT_LT(redOf(after), 100) << "the pupil is dark now: " << test::view::colourText(after);
    EXPECT_TRUE(test::view::near(pixelOf(*image, 150, 120), kSkin)) << "the rest is left alone";
    EXPECT_EQ(image->undoCount(), 1);
    EXPECT_TRUE(commands.entries.empty()) << "the tool took the click";
    EXPECT_LT(redOf(frame.shot().pixel(60, 50)), 100) << "and the view shows it";

    // A click away from any eye changes nothing and records nothing.
    frame.press({150, 120});
    frame.release({150, 120});
    EXPECT_EQ(image->undoCount(), 1);
    EXPECT_TRUE(commands.entries.empty());
}

TEST_F(RedEyeFixture, PictureWithoutAnEditSessionIsLeftAlone) {
    RefPtr<Dib> face = faceWithRedEye();
    RefPtr<Picture> picture = test::view::pictureOf(face, false);
    frame.view->setPicture(picture.get());
    const Color before = pixelOf(*face, 60, 50);
    // The tool declines a picture it cannot edit, and the click goes on to the view, which raises
    // its command.
    frame.press({60, 50});
    frame.release({60, 50});
    EXPECT_EQ(pixelOf(*face, 60, 50), before);
    EXPECT_EQ(commands.entries.size(), 1u) << "not the tool's click: the view's command";
}

TEST_F(RedEyeFixture, FailingEditLeavesThePictureAndDropsTheClick) {
    RefPtr<Dib> face = faceWithRedEye();
    RefPtr<Dib> failing(new FailingEdits(face.get()));
    RefPtr<Picture> picture(new Picture(failing.get(), false));
    frame.view->setPicture(picture.get());
    const Color before = pixelOf(*face, 60, 50);
    // The exception from apply() must not get out of the mouse handling, or the test would fail
    // here. The click still counts as taken, so no command follows.
    frame.press({60, 50});
    frame.release({60, 50});
    EXPECT_EQ(pixelOf(*face, 60, 50), before);
    EXPECT_TRUE(commands.entries.empty());
}

TEST_F(RedEyeFixture, OnlyLeftPressesAndOnlyWithAView) {
    RefPtr<Picture> picture = test::view::pictureOf(faceWithRedEye(), true);
    frame.view->setPicture(picture.get());
    // The pointer is put on the pupil first, so the refusals below are due to the click code and
    // not to the place.
    frame.send(kMsgMouseMove, {60, 50});
    for (int32_t code : {kClickLeftUp, kClickRightDown, kClickRightUp, kClickLeftDouble})
        EXPECT_FALSE(tool->onClick(code)) << code;
    EXPECT_EQ(picture->getDib()->undoCount(), 0);
    // Taking the tool off the view clears its view pointer; the fixture's own reference keeps the
    // tool alive for the calls after it.
    frame.view->setTool(nullptr);
    EXPECT_FALSE(tool->view());
    EXPECT_FALSE(tool->onClick(kClickLeftDown)) << "detached";
    EXPECT_EQ(tool->radius(), 50);
    EXPECT_EQ(tool->cursorId(), 508);
}

TEST_F(RedEyeFixture, EmptyPictureRectangleIgnoresTheMouse) {
    // A 30 x 30 frame in a 20 x 20 view leaves no room for the picture.
    test::InstalledBitmaps art;
    art.table.add(800, test::nineCells(10));
    frame.view->setFrameBitmap(800);
    frame.view->setAlignment(kAlignLeft, kAlignTop);
    frame.view->setSize(20, 20);
    RefPtr<Picture> picture = test::view::pictureOf(faceWithRedEye(), true);
    frame.view->setPicture(picture.get());
    ASSERT_TRUE(frame.view->pictureRect().isEmpty());
    frame.send(kMsgMouseMove, {10, 10});
    // Called directly as well as through the view, because the view might not pass on a press when
    // there is no picture area.
    EXPECT_NO_THROW(EXPECT_FALSE(tool->onClick(kClickLeftDown)));
    frame.press({10, 10});
    frame.release({10, 10});
    EXPECT_EQ(picture->getDib()->undoCount(), 0);
}

}  // namespace
}  // namespace lh
