/*
 * Checks how images lay out their pixels, which sizes and depths they accept, and what happens
 * when memory runs out. The one-channel MemoryDib, the three- or four-channel DibSection and the
 * BufferDib over handed-in pixels are mostly exercised through their common Dib interface. The
 * allocator and the freed blocks kept by BufferDib outlive a single test, so a test that swaps the
 * allocator puts the old one back, and those that free large blocks release the spares at their
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Exception.h"
#include "imaging/RotateOp.h"
#include "testsupport/ImagingTestSupport.h"

namespace lh {
namespace {

using test::rgb;

TEST(Dib, SizesFollowThePaddedRowRule) {
    struct Case {
        int32_t width, height, channels, byteSize;
    };
    // A row is width times channels, rounded up to four bytes, and the size is that times the
    // height: 7 pixels of 3 bytes make 21, padded to 24, and two rows give 48.
    const Case cases[] = {{1, 1, 3, 4},  {3, 2, 1, 8},  {5, 1, 3, 16}, {2, 2, 4, 16},
                          {4, 3, 1, 12}, {1, 3, 3, 12}, {7, 2, 3, 48}};
    for (const auto& c : cases) {
        RefPtr<Dib> image =
            test::makeImage(c.width, c.height, c.channels, [](int32_t, int32_t) { return 0u; });
        EXPECT_EQ(image->byteSize(), c.byteSize) << c.width << "x" << c.height << "x" << c.channels;
        EXPECT_EQ(image->size(), (DibSize{c.width, c.height}));
        const BitmapInfoHeader* h = image->header();
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, c.width);
        EXPECT_EQ(h->biHeight, -c.height) << "rows are top-down";
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, c.channels * 8);
        EXPECT_EQ(h->biCompression, kBiRgb);
        // The header is the first member of the bitmap info, so both accessors must give one
        // address, not separate copies.
        EXPECT_EQ(static_cast<const void*>(h), static_cast<const void*>(image->bitmapInfo()));
    }
}

TEST(Dib, NewPixelsAreZeroPaddingIncluded) {
    for (int32_t channels : {1, 3, 4}) {
        // DibSection refuses one channel, so the grey case needs a MemoryDib.
        RefPtr<Dib> image = channels == 1 ? RefPtr<Dib>(new MemoryDib(5, 3))
                                          : RefPtr<Dib>(new DibSection(5, 3, channels));
        // The byte size counts padding: the three-channel image has 15 pixel bytes in a 16-byte
        // row, and the sixteenth must be zero too.
        std::vector<uint8_t> zeros(image->byteSize(), 0);
        EXPECT_EQ(std::memcmp(image->bits(), zeros.data(), zeros.size()), 0) << channels;
    }
}

TEST(Dib, EqualsComparesSizeAndEveryByteIncludingPadding) {
    RefPtr<Dib> a = test::patterned(1, 1), b = test::patterned(1, 1);
    EXPECT_TRUE(a->equals(*b));
    // Three pixel bytes are padded to four, so index 3 belongs to no pixel, yet it still decides
    // equality.
    b->bits()[3] = 7;  // the padding byte of the only row
    EXPECT_FALSE(a->equals(*b));

    // Both hold 24 zero bytes, but they are not the same picture.
    RefPtr<Dib> tall(new DibSection(2, 3, 3)), wide(new DibSection(3, 2, 3));
    // Three rows of 6 bytes padded to 8, and two rows of 9 padded to 12, both give 24. Without
    // this equality the next check could pass on the byte count alone.
    ASSERT_EQ(tall->byteSize(), wide->byteSize());
    EXPECT_FALSE(tall->equals(*wide));

    RefPtr<Dib> c = test::patterned(3, 2), d = test::patterned(3, 2);
    DibWalker(*d).setPixel(rgb(1, 2, 3), 2, 1);
    EXPECT_FALSE(c->equals(*d));
}

TEST(Dib, PlainImagesTakeNoEdits) {
    RefPtr<Dib> image = test::patterned(4, 3);
    RefPtr<Dib> before = test::patterned(4, 3);
    RefPtr<RotateOp> rotate(new RotateOp(90));
    EXPECT_FALSE(image->apply(rotate.get()));
    EXPECT_TRUE(image->equals(*before));
    EXPECT_FALSE(image->isEditable());
    EXPECT_FALSE(image->canUndo());
    EXPECT_EQ(image->undoCount(), 0);
    EXPECT_FALSE(image->undo());
    EXPECT_EQ(image->lastOpKind(), 0);
    EXPECT_EQ(image->totalRotation(), 0);
    EXPECT_FALSE(image->hasNonRotationEdit());
    EXPECT_FALSE(image->hasInstantFix());
    // With no edits held, both calls must leave the pixels as they were, which the last comparison
    // confirms.
    image->commit();
    image->revert();
    EXPECT_TRUE(image->equals(*before));
}

// Builds an uncompressed format; fields not set here stay zero. The height keeps its sign, so
// callers choose bottom-up (positive) or top-down (negative) rows.
BitmapInfo formatOf(int32_t width, int32_t height, uint16_t bits) {
    BitmapInfo info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    return info;
}

TEST(BufferDib, TakesTheFormatAndPixels) {
    BitmapInfo format = formatOf(3, 2, 24);  // a positive height: its absolute value counts
    auto pixels = BufferDib::allocatePixels(16);
    pixels[0] = 9;
    // Taken before the move empties the pointer, so that the later comparison shows the image
    // adopts this very block instead of copying it.
    uint8_t* raw = pixels.get();
    RefPtr<Dib> image(new BufferDib(&format, std::move(pixels)));
    EXPECT_EQ(image->size(), (DibSize{3, 2}));
    EXPECT_EQ(image->byteSize(), 24);
    EXPECT_EQ(image->bits(), raw);
    EXPECT_EQ(image->header()->biHeight, 2);

    format.bmiHeader.biHeight = -2;
    format.bmiHeader.biBitCount = 32;
    RefPtr<Dib> deep(new BufferDib(&format, BufferDib::allocatePixels(24)));
    EXPECT_EQ(deep->byteSize(), 24);
}

TEST(BufferDib, OtherDepthsAreNotSupported) {
    BitmapInfo format = formatOf(4, -2, 8);
    // Construction succeeds at this depth; the refusal comes only when the byte size is asked for.
    // A DibSection of the same format already throws in its constructor.
    RefPtr<Dib> image(new BufferDib(&format, BufferDib::allocatePixels(8)));
    try {
        image->byteSize();
        FAIL() << "an 8-bit buffer image has no byte size";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), "Dib format not supported");
    }
    EXPECT_THROW(DibSection{&format}, Exception);
}

TEST(DibSection, RefusesChannelCountsOtherThanThreeOrFour) {
    for (int32_t channels : {0, 1, 2, 5}) {
        try {
            DibSection section(4, 4, channels);
            FAIL() << channels;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), "DibSection only supports 3 or 4 channels.") << channels;
        }
    }
}

TEST(DibSection, CopiesTheFormatOfAnotherImage) {
    RefPtr<Dib> deep(new DibSection(5, 3, 4));
    RefPtr<Dib> like(new DibSection(deep->bitmapInfo()));
    EXPECT_EQ(std::memcmp(like->bitmapInfo(), deep->bitmapInfo(), sizeof(BitmapInfo)), 0);
    EXPECT_EQ(like->byteSize(), deep->byteSize());
    // Only the format is taken over; the new section has pixel memory of its own.
    EXPECT_NE(like->bits(), deep->bits());
}

TEST(Dib, RefusesSizesThatDoNotFitThirtyTwoBits) {
    struct Case {
        int32_t width, height, channels;
        const char* message;
    };
    // The third case sits just past the limit: 715827883 pixels of 3 bytes need 2147483649 bytes,
    // two more than INT32_MAX. Zero and negative sides get a different message from sizes that are
    // too large.
    const Case cases[] = {
        {40000, 20000, 3, kDibTooLarge},  // 2.4 GB: stride x height past INT32_MAX
        {INT32_MAX, 1, 4, kDibTooLarge},  // the stride alone overflows 32 bits
        {INT32_MAX / 3 + 1, 1, 3, kDibTooLarge},
        {0, 10, 3, kDibBadSize},
        {10, 0, 3, kDibBadSize},
        {-4, 10, 4, kDibBadSize},
    };
    for (const auto& c : cases) {
        try {
            DibSection section(c.width, c.height, c.channels);
            FAIL() << c.width << "x" << c.height;
        } catch (const Exception& e) {
            EXPECT_STREQ(e.message(), c.message) << c.width << "x" << c.height;
        }
    }
    EXPECT_THROW(MemoryDib(70000, 40000), Exception);
    EXPECT_THROW(MemoryDib(0, 1), Exception);
    BitmapInfo format = formatOf(60000, -60000, 24);
    EXPECT_THROW(BufferDib(&format, BufferDib::allocatePixels(4)), Exception);
}

// Has calloc's parameters and reports exhaustion by returning null, so the failure path runs
// without using up real memory.
void* noMemory(size_t, size_t) {
    return nullptr;
}

TEST(Dib, FailedAllocationThrowsException) {
    // Swaps the allocator on construction and restores it on destruction, so an early return from
    // FAIL or an escaping exception cannot leave later tests without memory.
    struct Restore {
        BufferDib::Allocator old = BufferDib::setAllocator(&noMemory);
        ~Restore() { BufferDib::setAllocator(old); }
    } restore;
    // An Exception, not an Error: callers end cleanly on it.
    try {
        DibSection section(10, 10, 3);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.message(), kDibNoMemory);
    }
    EXPECT_THROW(MemoryDib(8, 8), Exception);
    RefPtr<Dib> source;
    {
        // The source image needs real memory, so the old allocator returns just for this block.
        // Afterwards only the rotation's own allocation can fail.
        BufferDib::setAllocator(restore.old);
        source = test::patterned(4, 4);
        BufferDib::setAllocator(&noMemory);
    }
    RefPtr<RotateOp> rotate(new RotateOp(90));
    EXPECT_THROW(rotate->apply(source.get(), nullptr), Exception);
}

TEST(Dib, LargePixelMemoryComesBackZeroedAndSized) {
    BufferDib::releaseSpareBlocks();
    constexpr int64_t kLarge = 3 << 20;
    {
        BufferDib::PixelMemory block = BufferDib::allocatePixels(kLarge);
        // Dirties the block before it is freed, so that reuse without clearing would show up as
        // 0xEE bytes below.
        std::memset(block.get(), 0xEE, size_t(kLarge));
    }
    // A little smaller still fits a freed block; whichever memory comes, it
    // holds zeros only, as fresh memory does.
    for (int64_t bytes : {kLarge, kLarge - 4096, int64_t(1) << 20}) {
        BufferDib::PixelMemory again = BufferDib::allocatePixels(bytes);
        ASSERT_TRUE(again);
        EXPECT_TRUE(std::all_of(again.get(), again.get() + bytes, [](uint8_t b) { return b == 0; }))
            << bytes;
        // Leaves this block dirty as well, so the next, smaller request is tested against stale
        // contents again.
        std::memset(again.get(), 0x11, size_t(bytes));
    }
    // Many large images alive at once each get their own memory.
    std::vector<BufferDib::PixelMemory> alive;
    for (int i = 0; i < 6; ++i) {
        alive.push_back(BufferDib::allocatePixels(kLarge));
        std::memset(alive.back().get(), i + 1, size_t(kLarge));
    }
    // Checked only after all six are filled with 1 to 6: had two shared memory, the later fill
    // would have replaced the earlier value.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(alive[size_t(i)][size_t(kLarge - 1)], i + 1);
    alive.clear();
    BufferDib::releaseSpareBlocks();
}

// Counts calls in a global because the allocator is a plain function and can carry no state of its
// own.
int gCalls = 0;
void* countingCalloc(size_t count, size_t size) {
    ++gCalls;
    return std::calloc(count, size);
}

TEST(Dib, AnAllocatorSetByATestSeesEveryLargeAllocation) {
    // A freed block kept for reuse must not hide the allocator a test put in.
    { BufferDib::PixelMemory warm = BufferDib::allocatePixels(2 << 20); }
    BufferDib::Allocator old = BufferDib::setAllocator(&countingCalloc);
    gCalls = 0;
    { BufferDib::PixelMemory block = BufferDib::allocatePixels(2 << 20); }
    { BufferDib::PixelMemory block = BufferDib::allocatePixels(2 << 20); }
    BufferDib::setAllocator(old);
    // Both blocks have the size of the one freed before the swap, and the second could also reuse
    // the first. Serving either from a spare would leave the count below two.
    EXPECT_EQ(gCalls, 2);
    BufferDib::setAllocator(&noMemory);
    // Blocks of this size have just been freed, so this throws only if none of them is handed out
    // in place of asking the failing allocator.
    EXPECT_THROW(BufferDib::allocatePixels(2 << 20), Exception);
    BufferDib::setAllocator(old);
    BufferDib::releaseSpareBlocks();
}

}  // namespace
}  // namespace lh
