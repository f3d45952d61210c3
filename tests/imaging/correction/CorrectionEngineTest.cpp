/*
 * Drives the correction engine through its handle functions, checking result codes, lifecycle,
 * limits and behaviour when memory runs out. The normal order is create, begin, add images, end,
 * then statistics, adjustments and correction by image index, and finally end of session and
 * destroy. The fixture owns one handle and one analysis block; the block carries its image count
 * from one analysis into the next. Negative codes are refusals, and the same number can mean
 * something different in another function.
 */
#include "imaging/correction/CorrectionEngine.h"

#include <gtest/gtest.h>

#include "EngineTestImage.h"
#include "imaging/correction/EngineMemory.h"

namespace lh {
namespace {

class Engine : public ::testing::Test {
protected:
    void SetUp() override {
        handle = correctionCreate();
        ASSERT_NE(handle, nullptr);
        block.kind = 1;
    }
    void TearDown() override {
        // A test may leave a failure armed in the shared allocator, so it is switched off here
        // before the handle goes and the next test starts.
        EngineMemory::failAfter(-1);
        correctionDestroy(handle);
    }

    CorrectionHandle* handle = nullptr;
    AnalysisBlock block;
};

TEST_F(Engine, AddImageAnswersBySize) {
    struct Case {
        int width, height, code;
    };
    // The long side needs 50 and the short side 40, in either orientation. Full size, code 0,
    // starts at 250 by 200; between the two limits the image is taken with code 1. So 249 x 200
    // gives 1 and 200 x 250 gives 0.
    const Case cases[] = {{49, 40, -1},  {50, 39, -1},  {50, 40, 1},   {249, 200, 1}, {250, 199, 1},
                          {250, 200, 0}, {50, 50, 1},   {39, 50, -1},  {40, 49, -1},  {40, 50, 1},
                          {199, 250, 1}, {200, 249, 1}, {200, 250, 0}, {640, 480, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
        EngineTestImage im(c.width, c.height);
        // No real index is -7, so finding it afterwards shows that a refused image left the output
        // alone.
        int32_t index = -7;
        EXPECT_EQ(correctionAddImage(handle, &im.image, &index), c.code)
            << c.width << " x " << c.height;
        EXPECT_EQ(index, c.code < 0 ? -7 : 0) << c.width << " x " << c.height;
        // The result is not compared because it depends on the case: 1 when the image was refused
        // and none is held, 0 otherwise.
        correctionEndAnalysis(handle, &block);
        // An accepted image raised the count; setting it back lets the next case start from a
        // fresh block.
        block.imageCount = 0;
    }
}

TEST_F(Engine, AddImageChecksKindWideAndState) {
    EngineTestImage im(60, 50);
    int32_t index = -7;
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), -5) << "no analysis open";
    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    EXPECT_EQ(correctionBeginAnalysis(handle, &block), -1) << "already open";
    // The image must agree with the open block in kind and in wide, and each mismatch has its own
    // code.
    im.image.kind = 2;
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), -2);
    im.image.kind = 1;
    EngineTestImage wide(60, 50, 0, 1);
    EXPECT_EQ(correctionAddImage(handle, &wide.image, &index), -3);
    EXPECT_EQ(index, -7) << "not written for a refusal";
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(correctionBeginAnalysis(handle, nullptr), -1);
}

TEST_F(Engine, TheTwoThousandthImageIsRefused) {
    EngineTestImage im(50, 40);
    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    int32_t index = -1;
    for (int i = 0; i < 1999; ++i) ASSERT_EQ(correctionAddImage(handle, &im.image, &index), 1) << i;
    EXPECT_EQ(index, 1998);
    // Indices run from 0 to 1998. The refusal leaves the 1999 images in place, unlike a failed
    // allocation, which drops them.
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), -6);
    EXPECT_EQ(index, 1998);
    EXPECT_EQ(handle->analysis->imageCount(), 1999);
}

TEST_F(Engine, StateErrorsFollowTheLifecycle) {
    EngineTestImage im(60, 50), out(60, 50);
    float stats[30];
    // For correction -5 means there is no finished analysis. Statistics report the same state as
    // -2 and keep -1 for an index out of range.
    EXPECT_EQ(correctionCorrect(handle, 0, &im.image, &out.image), -5) << "before any analysis";
    EXPECT_EQ(correctionGetImageStatistics(handle, 0, stats), -2);
    EXPECT_EQ(correctionEndAnalysis(handle, &block), -1) << "none open";

    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    int32_t index;
    ASSERT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    EXPECT_EQ(correctionCorrect(handle, 0, &im.image, &out.image), -5) << "before the end";
    EXPECT_EQ(correctionGetImageStatistics(handle, 0, stats), -2);
    ASSERT_EQ(correctionEndAnalysis(handle, &block), 0);

    EXPECT_EQ(correctionGetImageStatistics(handle, 0, stats), 0);
    EXPECT_EQ(correctionGetImageStatistics(handle, 1, stats), -1);
    EngineTestImage wideOut(60, 50, 0, 1), bigger(61, 50);
    // With the analysis finished the arguments decide: a different wide gives -1, a different size
    // -2 and an unknown image index -3.
    EXPECT_EQ(correctionCorrect(handle, 0, &im.image, &wideOut.image), -1);
    EXPECT_EQ(correctionCorrect(handle, 0, &im.image, &bigger.image), -2);
    EXPECT_EQ(correctionCorrect(handle, 1, &im.image, &out.image), -3);
    EXPECT_EQ(correctionCorrect(handle, 0, &im.image, &out.image), 0);

    // Ending the session closes the analysis side for good on this handle; a new begin is refused
    // as well.
    EXPECT_EQ(correctionEndSession(handle), 0);
    EXPECT_EQ(correctionBeginAnalysis(handle, &block), -1);
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), -5);
    EXPECT_EQ(correctionEndAnalysis(handle, &block), -1);
    EXPECT_EQ(correctionSetImageAdjustments(handle, 0, 0, 0, 0, 0, 0), -2);
    EXPECT_EQ(correctionGetImageStatistics(handle, 0, stats), -2);
    EXPECT_EQ(correctionCorrect(handle, 0, &im.image, &out.image), -5);
    // Settings and the unsharp mask still work.
    correctionSetFlags(handle, false, false, false, false, true, false);
    bool f[6];
    correctionGetFlags(handle, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    EXPECT_TRUE(f[4]);
    EXPECT_FALSE(f[0]);
    EXPECT_EQ(correctionUnsharpMask(handle, &im.image, &out.image, 1, 1.0f, 0.0f, 1.0f), 0);
}

TEST_F(Engine, EndWithoutImagesStillFinishes) {
    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    // The code 1 tells that no image was held, yet the state still moves on to finished. That is
    // why the calls below complain about the index and not about the state.
    EXPECT_EQ(correctionEndAnalysis(handle, &block), 1);
    float b, c0, c1, c2, k;
    EXPECT_EQ(correctionGetImageAdjustments(handle, 0, &b, &c0, &c1, &c2, &k), -1)
        << "finished, no image";
    EngineTestImage im(60, 50);
    EXPECT_EQ(correctionCorrect(handle, 0, &im.image, &im.image), -3);
}

TEST_F(Engine, EndRefusesAForeignBlockButClosesTheAnalysis) {
    EngineTestImage im(60, 50);
    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    int32_t index;
    ASSERT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    AnalysisBlock foreign = block;
    foreign.wide = 1;
    // The block was begun with another value of wide, so the averages are not handed over. The
    // analysis is closed even so, and a second try with the right block comes too late.
    EXPECT_EQ(correctionEndAnalysis(handle, &foreign), -2);
    EXPECT_EQ(correctionEndAnalysis(handle, &block), -1) << "already closed";
    float stats[30];
    EXPECT_EQ(correctionGetImageStatistics(handle, 0, stats), 0) << "finished all the same";
}

TEST_F(Engine, AdjustmentsAreLimited) {
    EngineTestImage im(60, 50);
    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    int32_t index;
    ASSERT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    ASSERT_EQ(correctionEndAnalysis(handle, &block), 0);
    // Brightness, the three colour values and the last one are each held to -1 .. 1: 2.0 is stored
    // as 1 and -3.0 as -1, while values inside the range pass unchanged.
    EXPECT_EQ(correctionSetImageAdjustments(handle, 0, 2.0f, -3.0f, 0.25f, 1.0f, -0.5f), 0);
    EXPECT_EQ(correctionSetImageAdjustments(handle, 1, 0, 0, 0, 0, 0), -1);
    float b, c0, c1, c2, k;
    ASSERT_EQ(correctionGetImageAdjustments(handle, 0, &b, &c0, &c1, &c2, &k), 0);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c0, -1.0f);
    EXPECT_EQ(c1, 0.25f);
    EXPECT_EQ(c2, 1.0f);
    EXPECT_EQ(k, -0.5f);
}

TEST_F(Engine, AllocationFailureWhileAddingDropsTheAnalysis) {
    EngineTestImage im(60, 50);
    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    int32_t index;
    ASSERT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    ASSERT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    EngineMemory::failAfter(1);  // the record is made, its thumbnail is not
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), -4);
    EXPECT_EQ(index, 2) << "written before the allocation";
    // The failure strikes once, so this call succeeds without a reset. The analysis is still open
    // but empty, and the image becomes number 0.
    EXPECT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    EXPECT_EQ(index, 0) << "every earlier image was dropped";
    EXPECT_EQ(correctionEndAnalysis(handle, &block), 0);
    // The block counts the one image held at the end, not the two dropped ones.
    EXPECT_EQ(block.imageCount, 1);
}

TEST_F(Engine, AllocationFailureWhileCreatingLeavesNoReadyHandle) {
    // The first allocation is the handle itself, so nothing can be returned.
    EngineMemory::failAfter(0);
    EXPECT_EQ(correctionCreate(), nullptr);
    EngineMemory::failAfter(2);  // handle and settings, then the analysis fails
    CorrectionHandle* partial = correctionCreate();
    // A handle whose later parts failed is still returned. The caller must look at ready, since a
    // null check does not catch this, and must destroy the handle.
    ASSERT_NE(partial, nullptr);
    EXPECT_FALSE(partial->ready);
    EXPECT_EQ(correctionBeginAnalysis(partial, &block), -1);
    correctionDestroy(partial);
    correctionDestroy(nullptr);
}

TEST_F(Engine, RunAnalysesAndCorrectsOneImage) {
    EngineTestImage src(100, 80), dst(100, 80);
    src.fill(64, 64, 64);
    float stats[30] = {};
    ASSERT_EQ(correctionRun(handle, &block, &src.image, &dst.image, stats), 0);
    EXPECT_EQ(block.imageCount, 1);
    // 64 grey is 192 / 765 = 0.25098.
    EXPECT_NEAR(stats[5], 0.25098f, 1e-4f);
    // The dark grey is lifted by its own curve (worked out in the stage tests).
    EXPECT_EQ(dst.at(50, 40, 1), 135u);

    EngineTestImage tiny(30, 30), tinyOut(30, 30);
    tinyOut.fill(9, 9, 9);
    correctionEndSession(handle);
    correctionDestroy(handle);
    // The fixture's pointer takes the new handle, so TearDown frees this one and the old one is
    // not freed twice.
    handle = correctionCreate();
    // The first run left an image count of 1 in the block; the fresh handle gets a fresh block.
    block = AnalysisBlock();
    block.kind = 1;
    EXPECT_EQ(correctionRun(handle, &block, &tiny.image, &tinyOut.image, stats), -1);
    EXPECT_EQ(tinyOut.at(0, 0, 0), 9u) << "a refused image is not written";
    EXPECT_EQ(correctionCorrect(handle, 0, &tiny.image, &tinyOut.image), -5)
        << "the analysis stays open";
}

TEST_F(Engine, HandleReadsAndWritesBlocksAndThumbnails) {
    float q[24] = {};
    int32_t a = -1, b = -1;
    ASSERT_EQ(handle->block(4, &a, &b, q), 0);
    EXPECT_EQ(q[5], 660.0f);
    q[5] = 500.0f;
    EXPECT_EQ(handle->setBlock(4, 1, 0, q), 0);
    // Blocks are numbered 0 to 6, so 7 is refused.
    EXPECT_EQ(handle->setBlock(7, 1, 0, q), -1);
    ASSERT_EQ(handle->block(4, &a, &b, q), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(q[5], 500.0f);

    // A square image gets the landscape grid of 50 x 40. Cells are 2 pixels wide and on average
    // 2.5 high, so their heights differ.
    EngineTestImage im(100, 100);
    im.fill(7, 8, 9);
    ASSERT_EQ(correctionBeginAnalysis(handle, &block), 0);
    int32_t index;
    ASSERT_EQ(correctionAddImage(handle, &im.image, &index), 1);
    const uint16_t* cells = nullptr;
    int32_t w, h, max;
    ASSERT_EQ(handle->thumbnail(0, &cells, &w, &h, &max), 0);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(max, 255);
    EXPECT_EQ(cells[0], 7);
    EXPECT_EQ(cells[2], 9) << "first row of cells: 2 x 2 pixels";
    // The factor 65536 / 6 is cut to 10922, and 54 * 10922 = 589788 lies just under 9 * 65536 =
    // 589824, hence 8. Four pixels divide evenly, so the first row keeps its 9.
    EXPECT_EQ(cells[3 * 50 + 2], 8) << "second row: 2 x 3 pixels, 9 * 6 * (65536 / 6) >> 16";
    EXPECT_EQ(handle->thumbnail(1, &cells, &w, &h, &max), -1);
}

}  // namespace
}  // namespace lh
