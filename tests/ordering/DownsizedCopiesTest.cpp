/*
 * Makes size-limited JPEG copies of photos in a temporary folder and checks each result from disk.
 * A test writes its own photo, has the maker copy it and then reads the copy back, so the size the
 * maker reports and the size in the file are compared separately. Names, component count, folder
 * permissions and failure are covered as well. The maker is new for each test, so names taken in
 * one test do not reach another.
 */
#include "ordering/DownsizedCopies.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "OrderingTestSupport.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "testsupport/Files.h"
#include "testsupport/ImagingTestSupport.h"
#include "testsupport/PhotoWriter.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace test;

namespace fs = std::filesystem;

struct DownsizedCopiesTest : ::testing::Test {
    TempDir dir;
    // Members are built in the order written: the path needs dir, and the maker needs the path.
    std::string copies = dir.file("data/Downsized");
    DownsizedCopies maker{copies};
};

TEST_F(DownsizedCopiesTest, CopyFitsTheDimensionAndKeepsTheAspect) {
    struct Case {
        int32_t w, h, dimension, copyW, copyH;
    };
    // The longer side shrinks to the dimension and the other follows: 300 x 400 into 200 gives 300
    // * 200 / 400 = 150 by 200. For 401 x 301 the short side is 301 * 200 / 401 = 150.1, expected
    // as 150.
    const Case cases[] = {
        {400, 300, 200, 200, 150}, {300, 400, 200, 150, 200}, {640, 160, 320, 320, 80},
        {500, 375, 200, 200, 150},  // decoded at 1/2 (250 x 188), then resized
        {401, 301, 200, 200, 150},  // 1/2 would be 201 x 151: resized to fit
        {120, 90, 200, 120, 90},    // smaller than the dimension: its own size
    };
    int i = 0;
    for (const auto& c : cases) {
        const std::string photo =
            writePhoto(dir.file("p" + std::to_string(i++) + ".jpg"), c.w, c.h);
        std::string path;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(maker.makeCopy(photo, c.dimension, path, width, height)) << c.w << "x" << c.h;
        EXPECT_EQ(width, c.copyW);
        EXPECT_EQ(height, c.copyH);
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(copies));
        DibSize size;
        JpegCodec().readSizeFile(path, &size);
        EXPECT_EQ(size.width, c.copyW);
        EXPECT_EQ(size.height, c.copyH);
    }
    struct stat st;
    ASSERT_EQ(::stat(copies.c_str(), &st), 0);
    // The mask drops the file type bits; what is left must be access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(DownsizedCopiesTest, AReducedDecodeOfTheCopysSizeIsEncodedAsItIs) {
    // 400 x 300 into 200: the codec's decode at 1/2 is the copy, not resized again.
    const std::string photo = writePhoto(dir.file("half.jpg"), 400, 300);
    std::string path;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(maker.makeCopy(photo, 200, path, width, height));
    const std::vector<uint8_t> bytes = readBytes(photo);
    DibSize full;
    JpegCodec codec;
    RefPtr<Dib> half = JpegCodec::decodeMemoryReduced(bytes.data(), bytes.size(), 2, &full);
    // Comparing whole files shows a second resize, which the size alone would not.
    EXPECT_EQ(readBytes(path), codec.encodeBytes(*half));
}

TEST_F(DownsizedCopiesTest, AFourComponentPhotoGivesAThreeComponentCopy) {
    RefPtr<Dib> image = test::makeImage(400, 300, 4, test::smoothColour);
    const std::string photo = writePhoto(dir.file("four.jpg"), *image);
    // Makes sure the source really has four components; otherwise the check for three below would
    // prove nothing.
    ASSERT_EQ(JpegCodec().readInfo(photo).channels, 4);
    std::string path;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(maker.makeCopy(photo, 200, path, width, height));
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);
    const JpegInfo info = JpegCodec().readInfo(path);
    EXPECT_EQ(info.channels, 3);
    EXPECT_EQ(info.width, 200);
}

TEST_F(DownsizedCopiesTest, TakenNamesGetTitleNumberAndLowerCaseExtension) {
    EXPECT_EQ(fs::path(maker.claimPath("IMG.JPG")).filename(), "IMG.JPG");
    // A claim alone takes the name, without a copy being written. The number starts at 1.
    EXPECT_EQ(fs::path(maker.claimPath("IMG.JPG")).filename(), "IMG1.jpg");
    EXPECT_EQ(fs::path(maker.claimPath("IMG.JPG")).filename(), "IMG2.jpg");
    EXPECT_EQ(fs::path(maker.claimPath("other.jpg")).filename(), "other.jpg");
}

TEST_F(DownsizedCopiesTest, UnreadablePhotoOrNoTargetLeavesNoFile) {
    std::ofstream(dir.file("broken.jpg")) << "not a picture";
    const std::string good = writePhoto(dir.file("good.jpg"), 64, 48);
    // Starts non-empty, so that the check below shows a failed copy clears it.
    std::string path = "x";
    int32_t width = 0, height = 0;
    EXPECT_FALSE(maker.makeCopy(dir.file("broken.jpg"), 100, path, width, height));
    EXPECT_EQ(path, "");
    EXPECT_FALSE(maker.makeCopy(dir.file("missing.jpg"), 100, path, width, height));
    EXPECT_FALSE(maker.makeCopy(good, -1, path, width, height));
    // is_empty throws for a folder that does not exist, so existence is asked first.
    EXPECT_TRUE(!fs::exists(copies) || fs::is_empty(copies));
}

}  // namespace
}  // namespace lh
