/*
 * Checks the life of an edited picture in an EditSession, from the first operation through undo,
 * commit and revert. The session keeps a current image, a base image and a stack of undo records.
 * Applying an operation replaces the current image and stacks the record if the operation made
 * one; undo takes the newest record off again. Commit turns the current image into the base and
 * drops the records, and revert goes back to the base. Listeners, totals and the kind of the last
 * edit are compared with that stack after each step.
 */
#include "imaging/EditSession.h"

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "imaging/CropOp.h"
#include "imaging/DibMask.h"
#include "imaging/RedEyeOp.h"
#include "imaging/ResizeOp.h"
#include "imaging/RotateOp.h"
#include "imaging/TintOp.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh {
namespace {

using test::rgb;

// Notes who sent each event and copies the code out, as it arrives only by pointer. The sources
// are plain pointers that keep nothing alive. A recorder lives on the test's stack and is declared
// after the session, so it is destroyed first; each test removes it from the listeners before that
// happens.
struct CodeRecorder : CodeListener {
    void onEvent(Counted* source, const int32_t* code) override {
        sources.push_back(source);
        codes.push_back(*code);
    }
    std::vector<Counted*> sources;
    std::vector<int32_t> codes;
};

// Stands in for the automatic correction: inverts the picture, records the whole image.
class FakeFix : public EditingOp {
public:
    FakeFix() : EditingOp(kInstantFix) {}
    RefPtr<Dib> apply(Dib* source, RefPtr<UndoOp>* undo) override {
        RefPtr<Dib> result(new DibSection(source->size().width, source->size().height, 3));
        // The copy comes first so that the inversion works on the new image and the source stays
        // as it was for the undo record.
        DibWalker to(*result), from(*source);
        to.copyRegion(from);
        to.invert();
        // A null undo means that the caller wants no record.
        if (undo) *undo = new UndoOp(this, source, false);
        return result;
    }
};

// A picture that tells when it is destroyed.
class Watched : public DibSection {
public:
    Watched(int32_t w, int32_t h, bool* gone) : DibSection(w, h, 3), gone_(gone) {}
    ~Watched() override { *gone_ = true; }

private:
    // Belongs to the test and must outlive the picture, because the destructor writes through it.
    bool* gone_;
};

RefPtr<Dib> eyePicture() {
    return test::makeImage(40, 30, 3, [](int32_t x, int32_t y) {
        // A disc of radius 3 about (20, 15). The mask 0x3F3F3F holds each background colour at 63
        // or less, far below the pupil's red of 210.
        bool pupil = (x - 20) * (x - 20) + (y - 15) * (y - 15) <= 9;
        return pupil ? rgb(210, 50, 40) : test::pattern(x, y) & 0x3F3F3F;
    });
}

// Cuts away something on all four sides, so a crop with it changes the size. For 40 x 30 the edges
// are columns 10 and 30 and rows 6 and 27.
DibMask middle(int32_t w, int32_t h) {
    DibMask mask(0, 0, w, h);
    mask.left = 0.25, mask.top = 0.2, mask.right = 0.75, mask.bottom = 0.9;
    return mask;
}

TEST(EditSession, StandsInForItsImage) {
    RefPtr<Dib> image = test::patterned(5, 4);
    RefPtr<EditSession> session(new EditSession(image.get()));
    EXPECT_TRUE(session->isEditable());
    // The addresses are compared, not the contents: the session hands out the memory of its image
    // without making a copy.
    EXPECT_EQ(session->bits(), image->bits());
    EXPECT_EQ(session->size(), (DibSize{5, 4}));
    EXPECT_EQ(session->byteSize(), image->byteSize());
    EXPECT_EQ(session->header(), image->header());
    EXPECT_TRUE(session->equals(*image));
    EXPECT_FALSE(session->canUndo());
    EXPECT_EQ(session->lastOpKind(), 0);
    EXPECT_EQ(image->refCount(), 3) << "held by the test, as current and as base";
}

TEST(EditSession, EveryOperationUndoesToTheOriginal) {
    RefPtr<Dib> original = eyePicture();
    // The red-eye position is given as fractions of the size; 20.5 / 40 and 15.5 / 30 point at the
    // middle of pixel (20, 15), the centre of the pupil.
    const RefPtr<EditingOp> ops[] = {RefPtr<EditingOp>(new RotateOp(90)),
                                     RefPtr<EditingOp>(new RotateOp(180)),
                                     RefPtr<EditingOp>(new RotateOp(270)),
                                     RefPtr<EditingOp>(new CropOp(middle(40, 30))),
                                     RefPtr<EditingOp>(new RedEyeOp(20.5 / 40, 15.5 / 30, 10)),
                                     RefPtr<EditingOp>(new TintOp(0.9, 0.9, 0.92)),
                                     RefPtr<EditingOp>(new FakeFix())};
    for (const auto& op : ops) {
        // A new session for each operation keeps a faulty undo from spoiling the cases after it.
        RefPtr<EditSession> session(new EditSession(original.get()));
        ASSERT_TRUE(session->apply(op.get())) << op->kind();
        EXPECT_FALSE(session->equals(*original)) << op->kind();
        EXPECT_EQ(session->lastOpKind(), op->kind());
        ASSERT_TRUE(session->undo()) << op->kind();
        EXPECT_TRUE(session->equals(*original)) << op->kind();
        EXPECT_EQ(session->undoCount(), 0);
    }

    // All of them in a row, then undone one by one.
    RefPtr<EditSession> session(new EditSession(original.get()));
    for (const auto& op : ops) {
        if (op->kind() == EditingOp::kRedEye) continue;  // the pupil has moved
        ASSERT_TRUE(session->apply(op.get())) << op->kind();
    }
    // Seven operations without the red-eye one leave six records.
    EXPECT_EQ(session->undoCount(), 6);
    // The records must come off newest first: a rotation's record holds no pixels and turns back
    // whatever image it is given, so it needs the very image that its rotation produced. The loop
    // ends when undo finds no record and returns false.
    while (session->undo()) {
    }
    EXPECT_TRUE(session->equals(*original));
}

TEST(EditSession, SumsRotationsModuloFullTurns) {
    // The picture is a temporary that is released at the end of this statement, so the session has
    // to take its own reference while it is being constructed.
    RefPtr<EditSession> session(new EditSession(test::patterned(4, 3).get()));
    for (int32_t angle : {90, 270, 90})
        session->apply(RefPtr<EditingOp>(new RotateOp(angle)).get());
    // 90 + 270 + 90 = 450, less one full turn, is 90. Undoing the last turn leaves 360, which
    // counts as 0.
    EXPECT_EQ(session->totalRotation(), 90);
    EXPECT_FALSE(session->hasNonRotationEdit());
    EXPECT_EQ(session->lastOpKind(), EditingOp::kRotate);
    session->undo();
    EXPECT_EQ(session->totalRotation(), 0);
}

TEST(EditSession, TellsWhatKindsOfEditWereMade) {
    RefPtr<EditSession> session(new EditSession(test::patterned(10, 10).get()));
    session->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    session->apply(RefPtr<EditingOp>(new CropOp(middle(10, 10))).get());
    EXPECT_TRUE(session->hasNonRotationEdit());
    EXPECT_FALSE(session->hasInstantFix());
    EXPECT_EQ(session->lastOpKind(), EditingOp::kCrop);
    EXPECT_EQ(session->undoCount(), 2);
    // The crop and its record add nothing to the sum of the turns.
    EXPECT_EQ(session->totalRotation(), 90);
    session->apply(RefPtr<EditingOp>(new FakeFix()).get());
    EXPECT_TRUE(session->hasInstantFix());
}

TEST(EditSession, ListenersHearApplyAndUndoOnly) {
    RefPtr<EditSession> session(new EditSession(test::patterned(6, 6).get()));
    CodeRecorder recorder;
    session->listeners().add(&recorder);
    EXPECT_FALSE(session->undo()) << "nothing to undo";
    EXPECT_TRUE(recorder.codes.empty());
    session->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    session->undo();
    // Apply and undo both send the code 0, so a listener can't tell them apart by the code. The
    // refused undo before them sent nothing.
    EXPECT_EQ(recorder.codes, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(recorder.sources[0], static_cast<Counted*>(session.get()));
    session->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    session->commit();
    session->revert();
    // Two events came from the first apply and undo, and the third from the second apply; commit
    // and revert added none.
    EXPECT_EQ(recorder.codes.size(), 3u);
    session->listeners().remove(&recorder);
}

TEST(EditSession, CommitMakesANewStartingPoint) {
    RefPtr<Dib> original = test::patterned(8, 6);
    RefPtr<EditSession> session(new EditSession(original.get()));
    session->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    // The turn made the 8 x 6 picture 6 x 8, so the crop mask is built for the swapped size.
    session->apply(RefPtr<EditingOp>(new CropOp(middle(6, 8))).get());
    // Holding a reference keeps this image alive, so the address comparisons below can't be met by
    // a new image at the same place.
    RefPtr<Dib> committed(session->current());
    session->commit();
    EXPECT_EQ(session->undoCount(), 0);
    EXPECT_FALSE(session->canUndo());
    EXPECT_EQ(session->base(), committed.get());
    session->apply(RefPtr<EditingOp>(new RotateOp(180)).get());
    session->revert();
    EXPECT_EQ(session->current(), committed.get()) << "back to the commit, not the first image";
    EXPECT_FALSE(session->equals(*original));
    EXPECT_EQ(session->undoCount(), 0);
}

TEST(EditSession, RedEyeThatFindsNothingLeavesNoRecord) {
    RefPtr<Dib> grey = test::makeImage(30, 30, 3, [](int32_t, int32_t) { return 0x777777u; });
    RefPtr<EditSession> session(new EditSession(grey.get()));
    CodeRecorder recorder;
    session->listeners().add(&recorder);
    // Apply returns false when the operation gives no image. The session then keeps the very same
    // image and tells no listener.
    EXPECT_FALSE(session->apply(RefPtr<EditingOp>(new RedEyeOp(0.5, 0.5, 50)).get()));
    EXPECT_EQ(session->undoCount(), 0);
    EXPECT_EQ(session->current(), grey.get());
    EXPECT_TRUE(recorder.codes.empty());
    session->listeners().remove(&recorder);
}

TEST(EditSession, OperationWithoutRecordIsAppliedWithoutOne) {
    RefPtr<EditSession> session(new EditSession(test::patterned(40, 20).get()));
    session->apply(RefPtr<EditingOp>(new RotateOp(180)).get());
    // True means that the image was replaced, not that it can be undone: the count stays at 1, and
    // lastOpKind still names the rotation because it follows the records.
    EXPECT_TRUE(session->apply(RefPtr<EditingOp>(new ResizeOp(10, 10, false)).get()));
    EXPECT_EQ(session->size(), (DibSize{10, 5}));
    EXPECT_EQ(session->undoCount(), 1);
    EXPECT_EQ(session->lastOpKind(), EditingOp::kRotate);
}

TEST(EditSession, FailingOperationChangesNothing) {
    RefPtr<Dib> image = test::patterned(4, 4);
    RefPtr<EditSession> session(new EditSession(image.get()));
    CodeRecorder recorder;
    session->listeners().add(&recorder);
    // The exception passes through the session to the caller, so neither the image nor the records
    // may be touched before the operation has succeeded.
    EXPECT_THROW(session->apply(RefPtr<EditingOp>(new RotateOp(45)).get()), Exception);
    EXPECT_EQ(session->current(), image.get());
    EXPECT_EQ(session->undoCount(), 0);
    EXPECT_TRUE(recorder.codes.empty());
    session->listeners().remove(&recorder);
}

TEST(EditSession, DeepImageComesBackTwentyFourBit) {
    RefPtr<Dib> deep = test::patterned(5, 3, 4);
    RefPtr<EditSession> session(new EditSession(deep.get()));
    session->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    session->undo();
    EXPECT_EQ(session->header()->biBitCount, 24);
    // Only the colours are compared: the rotation gives a 24-bit image, and turning that back
    // can't restore the fourth bytes.
    EXPECT_EQ(test::rowsOf(*session), test::rowsOf(*deep));
}

TEST(EditSession, ReleasesImagesItNoLongerNeeds) {
    bool gone = false;
    RefPtr<Dib> original(new Watched(4, 4, &gone));
    RefPtr<EditSession> session(new EditSession(original.get()));
    // From here only the session can keep the picture alive, so the flag shows exactly when the
    // session lets go.
    original.reset();
    session->apply(RefPtr<EditingOp>(new CropOp(middle(4, 4))).get());
    session->apply(RefPtr<EditingOp>(new TintOp(0.5, 0.5, 0.5)).get());
    EXPECT_FALSE(gone) << "the base and the crop record hold it";
    session->commit();
    EXPECT_TRUE(gone) << "after a commit nothing leads back to it";

    bool alsoGone = false;
    RefPtr<Dib> second(new Watched(4, 4, &alsoGone));
    session = new EditSession(second.get());
    second.reset();
    // A rotation's record keeps no pixels, so here the base alone holds the picture until the
    // session itself is released.
    session->apply(RefPtr<EditingOp>(new RotateOp(90)).get());
    EXPECT_FALSE(alsoGone);
    session.reset();
    EXPECT_TRUE(alsoGone);
}

}  // namespace
}  // namespace lh
