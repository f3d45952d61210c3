/*
 * Writes JPEGs into a temporary folder, opens them with openPhotoPicture and checks the size,
 * orientation, editability and history of the picture, and which inputs give null. The size handed
 * in is the displayed one, after the turn, so most tests derive it from the file's size with
 * turned(). A picture is tested for null before it is used, since a refused photo comes back as an
 * empty pointer and not as an exception.
 */
#include "imaging/OpenPhotoPicture.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/PhotoFixtures.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace lh::test;

// Swaps the sides unless the rotation is a multiple of 180: 400 x 300 becomes 300 x 400 at 90 or
// 270 and stays as it is at 0 or 180. An angle such as 45 would swap too, so pass quarter turns.
DibSize turned(DibSize size, int32_t rotation) {
    return rotation % 180 ? DibSize{size.height, size.width} : size;
}

TEST(OpenPhotoPicture, OpensAtTheDisplayedSizeWithinTheLimits) {
    struct Case {
        DibSize file;
        int32_t rotation;
        // Height comes before width, as in the call below; 0 sets no limit on that side.
        int32_t heightLimit, widthLimit;
        DibSize opened;
    };
    // A half that merely equals the limits is not taken. With 140/190 the half of 200 x 150
    // exceeds both and is used, while with 150/200 it only matches them and the photo opens at 400
    // x 300.
    const Case cases[] = {
        {{400, 300}, 0, 0, 0, {400, 300}},
        {{400, 300}, 180, 0, 0, {400, 300}},
        {{400, 300}, 90, 0, 0, {300, 400}},
        {{400, 300}, 270, 0, 0, {300, 400}},
        // The limits are those of the displayed photo; the decoder halves
        // while the half still covers them.
        {{400, 300}, 0, 140, 190, {200, 150}},
        {{400, 300}, 0, 100, 100, {200, 150}},
        {{400, 300}, 0, 150, 200, {400, 300}},
        {{400, 300}, 90, 190, 140, {150, 200}},
        {{400, 300}, 270, 100, 0, {150, 200}},
        // A long photo stored at a quarter turn opens at full size: the
        // limits are measured against the file's own sides.
        {{400, 100}, 90, 0, 0, {100, 400}},
        {{400, 100}, 270, 0, 0, {100, 400}},
        {{4000, 1000}, 90, 0, 0, {1000, 4000}},
        {{2000, 1000}, 90, 0, 0, {1000, 2000}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // Cases with the same file size share a name, so the later one simply writes the same
        // photo over the earlier.
        const std::string path =
            dir.file(std::to_string(c.file.width) + "x" + std::to_string(c.file.height) + ".jpg");
        writeQuadrantJpeg(path, c.file.width, c.file.height);
        JpegCodec codec;
        DibSize fileSize;
        RefPtr<Picture> picture =
            openPhotoPicture(codec, path, turned(c.file, c.rotation), c.rotation, c.heightLimit,
                             c.widthLimit, false, &fileSize);
        const std::string label = path + " at " + std::to_string(c.rotation) + " limits " +
                                  std::to_string(c.heightLimit) + "/" +
                                  std::to_string(c.widthLimit);
        ASSERT_TRUE(picture) << label;
        EXPECT_EQ(picture->getSize(), c.opened) << label;
        // The reported size is that of the file, before the turn and before any halving: 400 x 300
        // at 90 that opens as 150 x 200 still reports 400 x 300.
        EXPECT_EQ(fileSize, c.file) << label;
    }
}

TEST(OpenPhotoPicture, LargePhotosOpenAtNoMoreThanFortyNinePercentPerSide) {
    // The design keeps editing within memory: a photo above about 10.5
    // megapixels is asked for at 49 %, which the decoder serves at half size.
    TempDir dir;
    const std::string path = dir.file("large.jpg");
    writeQuadrantJpeg(path, 4000, 3000);
    JpegCodec codec;
    // 12 megapixels is over the bound. 49 % would be 1960 x 1470, which a half of 2000 x 1500
    // still covers and a quarter of 1000 x 750 does not.
    RefPtr<Picture> picture = openPhotoPicture(codec, path, {4000, 3000}, 0, 0, 0, true, nullptr);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getSize(), (DibSize{2000, 1500}));
    // Just under the bound: full size.
    const std::string below = dir.file("below.jpg");
    // 3200 x 3200 is 10.24 megapixels, so no reduction applies.
    writeQuadrantJpeg(below, 3200, 3200);
    picture = openPhotoPicture(codec, below, {3200, 3200}, 0, 0, 0, false, nullptr);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getSize(), (DibSize{3200, 3200}));
}

TEST(OpenPhotoPicture, TurnsClockwiseByTheStoredRotation) {
    // Where the top-left quadrant of the file lands, for each rotation.
    struct Case {
        // Three corners are enough: with four different quadrants, no other turn or mirror image
        // puts the same colours in all three places.
        int32_t rotation;
        uint32_t topLeft, topRight, bottomLeft;
    };
    const Case cases[] = {
        {0, kTopLeft, kTopRight, kBottomLeft},
        {90, kBottomLeft, kTopLeft, kBottomRight},
        {180, kBottomRight, kBottomLeft, kTopRight},
        {270, kTopRight, kBottomRight, kTopLeft},
    };
    TempDir dir;
    const std::string path = dir.file("quadrants.jpg");
    writeQuadrantJpeg(path, 64, 48);
    for (const Case& c : cases) {
        JpegCodec codec;
        RefPtr<Picture> picture = openPhotoPicture(codec, path, turned({64, 48}, c.rotation),
                                                   c.rotation, 0, 0, false, nullptr);
        ASSERT_TRUE(picture) << c.rotation;
        Dib& image = *picture->getDib();
        // Taken from the opened picture, because a quarter turn makes it 48 x 64; the right-hand
        // sample is then at x = 43 and the lower one at y = 59.
        const DibSize size = image.size();
        // Samples lie a few pixels inside the corners, and near() allows for the colour shifts of
        // JPEG compression.
        EXPECT_TRUE(near(pixelAt(image, 4, 4), c.topLeft)) << c.rotation;
        EXPECT_TRUE(near(pixelAt(image, size.width - 5, 4), c.topRight)) << c.rotation;
        EXPECT_TRUE(near(pixelAt(image, 4, size.height - 5), c.bottomLeft)) << c.rotation;
    }
}

TEST(OpenPhotoPicture, ATurnedPhotoIsEditableAndItsHistoryStartsAfterTheTurn) {
    struct Case {
        int32_t rotation;
        bool editable;
        // Differs from the request in one case: a photo at 90 opens editable even when a plain
        // picture was asked for.
        bool opensEditable;
    };
    const Case cases[] = {{0, false, false}, {0, true, true}, {90, false, true}, {180, true, true}};
    TempDir dir;
    const std::string path = dir.file("photo.jpg");
    writeQuadrantJpeg(path, 20, 10);
    for (const Case& c : cases) {
        JpegCodec codec;
        RefPtr<Picture> picture = openPhotoPicture(codec, path, turned({20, 10}, c.rotation),
                                                   c.rotation, 0, 0, c.editable, nullptr);
        ASSERT_TRUE(picture) << c.rotation;
        EXPECT_EQ(picture->getDib()->isEditable(), c.opensEditable) << c.rotation;
        EXPECT_EQ(picture->getDib()->undoCount(), 0) << c.rotation;
        // The turn made while opening must not be a step the user can undo, or the photo would
        // fall back to its stored orientation.
        EXPECT_FALSE(picture->getDib()->undo()) << c.rotation;
        EXPECT_EQ(picture->getSize(), turned({20, 10}, c.rotation)) << c.rotation;
    }
}

TEST(OpenPhotoPicture, NothingToOpenGivesNull) {
    TempDir dir;
    const std::string path = dir.file("photo.jpg");
    writeQuadrantJpeg(path, 20, 10);
    const std::string notJpeg = dir.file("note.jpg");
    writeBytes(notJpeg, std::vector<uint8_t>(100, 'x'));
    const std::string truncated = dir.file("truncated.jpg");
    std::vector<uint8_t> bytes = readBytes(path);
    // Keeps the start of a real JPEG but loses its end, so the refusal has to come from decoding
    // and not from a missing file or a foreign first byte.
    bytes.resize(bytes.size() / 2);
    writeBytes(truncated, bytes);
    struct Case {
        std::string path;
        DibSize displayed;
        int32_t rotation;
    };
    // The first and last cases use the intact file, so the size or the angle alone must cause the
    // refusal.
    const Case cases[] = {
        {path, {0, 0}, 0},  // no size known
        {dir.file("missing.jpg"), {20, 10}, 0},
        {notJpeg, {20, 10}, 0},
        {truncated, {20, 10}, 0},
        {path, {20, 10}, 45},  // no such turn
    };
    for (const Case& c : cases) {
        JpegCodec codec;
        EXPECT_FALSE(openPhotoPicture(codec, c.path, c.displayed, c.rotation, 0, 0, true, nullptr))
            << c.path << " at " << c.rotation;
    }
}

}  // namespace
}  // namespace lh
