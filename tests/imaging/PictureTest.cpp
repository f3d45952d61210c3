/*
 * Exercises Picture as a counted holder of an image, either plain or wrapped in an edit session,
 * together with the fitFactor arithmetic that scaling rests on. Edits go to the session that
 * getDib() returns, and commit() tells the listeners first and then makes the edited image the new
 * base. Small recorders and a destructor flag make drawing calls, events and the moment of release
 * visible to the tests.
 */
#include "imaging/Picture.h"

#include <gtest/gtest.h>

#include "imaging/CropOp.h"
#include "imaging/DibMask.h"
#include "imaging/EditSession.h"
#include "imaging/FitFactor.h"
#include "imaging/ImageCanvas.h"
#include "imaging/RotateOp.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh {
namespace {

// Keeps bare pointers without a count, so a recorded image may be compared only while its picture
// is alive.
struct CanvasRecorder : ImageCanvas {
    void drawStretched(const Dib& image, const DibRect& target) override {
        images.push_back(&image);
        targets.push_back(target);
    }
    std::vector<const Dib*> images;
    std::vector<DibRect> targets;
};

// Raises a flag on destruction, which shows exactly when the last count of the image goes. The
// flag is not owned and must outlive the image.
class Watched : public DibSection {
public:
    Watched(int32_t w, int32_t h, bool* gone) : DibSection(w, h, 3), gone_(gone) {}
    ~Watched() override { *gone_ = true; }

private:
    bool* gone_;
};

// Half a pixel is added to the limit before dividing, and the smaller of the two ratios wins. For
// 4000 x 3000 into 160 x 120 these are 160.5 / 4000 = 0.040125 and 120.5 / 3000 = 0.04017, so the
// width decides. Without enlarging, the result is capped at 1.
TEST(FitFactor, FitsTheLimitingSide) {
    struct Case {
        int32_t w, h, maxW, maxH;
        bool enlarge;
        double factor;
    };
    const Case cases[] = {
        {4000, 3000, 160, 120, false, 160.5 / 4000},  // 0.040125
        {100, 50, 200, 200, false, 1.0},
        {100, 50, 200, 200, true, 2.005},
        {100, 100, 50, 50, true, 50.5 / 100},
        {100, 100, 100, 200, false, 1.0},  // both factors at least 1
        {10, 10, 10, 4, false, 4.5 / 10},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(fitFactor(c.w, c.h, c.maxW, c.maxH, c.enlarge), c.factor)
            << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH;
    // Truncation is what the half pixel is for: 160.5 becomes 160 and 120.375 becomes 120, with no
    // risk of rounding error leaving 159.
    const double f = fitFactor(4000, 3000, 160, 120, false);
    EXPECT_EQ(static_cast<int>(4000 * f), 160);
    EXPECT_EQ(static_cast<int>(3000 * f), 120);
}

TEST(Picture, SizesOfThePicture) {
    RefPtr<Picture> picture(new Picture(test::patterned(300, 200).get(), false));
    EXPECT_EQ(picture->getSize(), (DibSize{300, 200}));
    EXPECT_EQ(picture->scaledSize(0.5), (DibSize{150, 100}));
    // Both sides would truncate to 0, so each is raised to 1.
    EXPECT_EQ(picture->scaledSize(0.0001), (DibSize{1, 1}));
    EXPECT_DOUBLE_EQ(picture->fitScale(30, 30, false), 30.5 / 300);

    // Without an image the one-pixel minimum does not apply: the size stays 0 x 0 at any scale,
    // and commit() must simply return.
    RefPtr<Picture> empty(new Picture(nullptr, true));
    EXPECT_EQ(empty->getDib(), nullptr);
    EXPECT_EQ(empty->getSize(), (DibSize{0, 0}));
    EXPECT_EQ(empty->scaledSize(2), (DibSize{0, 0}));
    EXPECT_FALSE(empty->createScaled(10, 10, false));
    empty->commit();
}

TEST(Picture, DrawsThroughTheCanvas) {
    RefPtr<Picture> picture(new Picture(test::patterned(300, 200).get(), false));
    CanvasRecorder canvas;
    picture->draw(canvas, 10, 20, 0.5);
    picture->draw(canvas, 5, 6, 0.0001);
    ASSERT_EQ(canvas.targets.size(), 2u);
    EXPECT_EQ(canvas.images[0], picture->getDib());
    // The target holds edges, not a size: 150 x 100 placed at (10, 20) ends at (160, 120).
    EXPECT_EQ(canvas.targets[0], (DibRect{10, 20, 160, 120}));
    EXPECT_EQ(canvas.targets[1], (DibRect{5, 6, 6, 7})) << "never less than one pixel";

    RefPtr<Picture> empty(new Picture(nullptr, false));
    empty->draw(canvas, 0, 0, 1);
    EXPECT_EQ(canvas.targets.size(), 2u);
}

TEST(Picture, EditablePictureHoldsASession) {
    RefPtr<Dib> image = test::patterned(8, 6);
    RefPtr<Picture> plain(new Picture(image.get(), false));
    // A plain picture hands out the very image it was given; an editable one hands out a session
    // over it.
    EXPECT_EQ(plain->getDib(), image.get());
    EXPECT_FALSE(plain->getDib()->isEditable());
    RefPtr<Picture> editable(new Picture(image.get(), true));
    ASSERT_TRUE(editable->getDib()->isEditable());
    EXPECT_TRUE(editable->getDib()->equals(*image));
    EXPECT_TRUE(editable->getDib()->apply(RefPtr<EditingOp>(new RotateOp(90)).get()));
    EXPECT_EQ(editable->getSize(), (DibSize{6, 8}));
    EXPECT_TRUE(image->equals(*test::patterned(8, 6))) << "edits never touch the image itself";
}

TEST(Picture, CreateScaledMakesAPlainFittedPicture) {
    RefPtr<Picture> picture(new Picture(test::patterned(400, 100).get(), true));
    // The turn makes the picture 100 x 400, and the scaled copy must follow that edited state:
    // 40.5 / 400 = 0.10125 gives 10 x 40.
    picture->getDib()->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    RefPtr<Picture> small = picture->createScaled(40, 40, false);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->getSize(), (DibSize{10, 40}));
    EXPECT_FALSE(small->getDib()->isEditable());
    EXPECT_EQ(picture->getDib()->undoCount(), 1) << "the session is untouched";
    EXPECT_EQ(small->refCount(), 1);
}

TEST(Picture, HoldsItsImageForItsLifetime) {
    bool gone = false;
    RefPtr<Dib> image(new Watched(4, 4, &gone));
    RefPtr<Picture> picture(new Picture(image.get(), false));
    EXPECT_EQ(image->refCount(), 2);
    RefPtr<Picture> editable(new Picture(image.get(), true));
    // Two counts from before, plus two from the new session.
    EXPECT_EQ(image->refCount(), 4) << "the session holds it as current and base";
    image.reset();
    picture.reset();
    EXPECT_FALSE(gone);
    editable.reset();
    EXPECT_TRUE(gone);
}

// Reads the session's edits the moment the picture announces the commit.
struct CommitWatcher : CodeListener {
    // The cast holds because this watcher is added to the listeners of a Picture and nothing else.
    void onEvent(Counted* source, const int32_t* code) override {
        codes.push_back(*code);
        Dib* dib = static_cast<Picture*>(source)->getDib();
        undoCount = dib->undoCount();
        rotation = dib->totalRotation();
        nonRotation = dib->hasNonRotationEdit();
    }
    std::vector<int32_t> codes;
    // Starts at a value no count can have, so a commit that was never announced fails the checks.
    int32_t undoCount = -1;
    int32_t rotation = -1;
    bool nonRotation = false;
};

TEST(Picture, ListenersHearTheCommitWhileTheRecordsAreThere) {
    RefPtr<Picture> picture(new Picture(test::patterned(20, 10).get(), true));
    CommitWatcher watcher;
    picture->listeners().add(&watcher);
    picture->commit();
    EXPECT_TRUE(watcher.codes.empty()) << "nothing to commit";

    Dib* session = picture->getDib();
    session->apply(RefPtr<EditingOp>(new RotateOp(270)).get());
    // Sized 10 x 20 because the turn by 270 has already swapped the sides of the 20 x 10 image.
    DibMask mask(0, 0, 10, 20);
    mask.left = 0, mask.top = 0, mask.right = 0.5, mask.bottom = 0.5;
    session->apply(RefPtr<EditingOp>(new CropOp(mask)).get());
    // Holds its own count, so the edited image is still there to compare after the commit and the
    // revert.
    RefPtr<Dib> edited(static_cast<EditSession*>(session)->current());
    picture->commit();
    EXPECT_EQ(watcher.codes, (std::vector<int32_t>{Picture::kCommitting}));
    EXPECT_EQ(watcher.undoCount, 2);
    EXPECT_EQ(watcher.rotation, 270);
    EXPECT_TRUE(watcher.nonRotation);
    EXPECT_EQ(session->undoCount(), 0);
    EXPECT_FALSE(session->canUndo());
    session->revert();
    EXPECT_TRUE(session->equals(*edited)) << "the edits became the base";

    picture->commit();
    EXPECT_EQ(watcher.codes.size(), 1u);
    // The watcher is declared after the picture and so is destroyed first; it has to leave the
    // list before that.
    picture->listeners().remove(&watcher);
}

// Drops the last other count of the picture while it is being told.
struct Dropper : CodeListener {
    void onEvent(Counted*, const int32_t*) override { held.reset(); }
    RefPtr<Picture> held;
};

// The listener holds the sole count of the picture, so commit() must keep one of its own until it
// has finished with its members.
TEST(Picture, SurvivesAListenerDroppingItDuringCommit) {
    bool gone = false;
    RefPtr<Dib> image(new Watched(6, 6, &gone));
    Dropper dropper;
    dropper.held = new Picture(image.get(), true);
    image.reset();
    Picture* picture = dropper.held.get();
    picture->listeners().add(&dropper);
    // An edit is needed, since a commit with nothing to record calls no listener and the picture
    // would not be dropped.
    picture->getDib()->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    picture->commit();
    // The bare pointer is no longer valid here, so the flag is examined instead.
    EXPECT_TRUE(gone) << "released once the commit is done";
}

}  // namespace
}  // namespace lh
