#include "imaging/RedEyeKernel.h"

#include <gtest/gtest.h>

#include <vector>

#include "imaging/PixelMath.h"

namespace lh {
namespace {

// Three-byte pixels and two masks of one size, held in plain buffers.
struct Planes {
    Planes(int32_t w, int32_t h)
        : width(w), height(h), source(w * h * 3), dest(w * h * 3), redness(w * h), region(w * h) {}

    PixelPlane colour(std::vector<uint8_t>& bytes) {
        return {bytes.data(), width * 3, 3, width, height};
    }
    PixelPlane mask(std::vector<uint8_t>& bytes) { return {bytes.data(), width, 1, width, height}; }

    // Red, green, blue at (x, y) in blue-green-red byte order, in both images.
    void put(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
        for (auto* image : {&source, &dest}) {
            uint8_t* p = &(*image)[(y * width + x) * 3];
            p[0] = b, p[1] = g, p[2] = r;
        }
    }
    void fillAll(uint8_t r, uint8_t g, uint8_t b) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) put(x, y, r, g, b);
    }
    std::vector<int> destAt(int32_t x, int32_t y) {
        const uint8_t* p = &dest[(y * width + x) * 3];
        return {p[2], p[1], p[0]};
    }
    DibRect run(PixelPoint click, bool maskView = false) {
        return redEyeKernel(colour(source), colour(dest), click, mask(redness), mask(region), true,
                            maskView);
    }

    int32_t width, height;
    std::vector<uint8_t> source, dest, redness, region;
};

TEST(RedEyeKernel, RednessFollowsTheCurve) {
    // Pure reds: the redness is the curve's value for the red byte.
    const int red[] = {0, 1, 16, 32, 64, 128, 192, 224, 254, 255};
    const int curve[] = {0, 2, 30, 58, 106, 176, 222, 240, 255, 255};
    Planes planes(10, 1);
    for (int32_t i = 0; i < 10; ++i) planes.put(i, 0, red[i], 0, 0);
    planes.run({0, 0});
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(planes.redness[i], curve[i]) << "red " << red[i];

    // Redness is red over the stronger of green and blue, never below 0.
    Planes mixed(3, 1);
    mixed.put(0, 0, 128, 16, 32);  // 176 - 58
    mixed.put(1, 0, 16, 128, 0);
    mixed.put(2, 0, 77, 77, 77);  // grey
    mixed.run({1, 0});
    EXPECT_EQ(mixed.redness, (std::vector<uint8_t>{118, 0, 0}));
}

// A 21 x 21 grey square with a red disc of radius 3 about (10, 10).
Planes eye(uint8_t r, uint8_t g, uint8_t b) {
    Planes planes(21, 21);
    planes.fillAll(90, 90, 90);
    for (int32_t y = 7; y <= 13; ++y)
        for (int32_t x = 7; x <= 13; ++x)
            if ((x - 10) * (x - 10) + (y - 10) * (y - 10) <= 9) planes.put(x, y, r, g, b);
    return planes;
}

TEST(RedEyeKernel, TakesTheRedOutOfThePupil) {
    Planes planes = eye(200, 60, 30);
    const std::vector<uint8_t> before = planes.source;
    DibRect painted = planes.run({10, 10});
    EXPECT_EQ(painted, (DibRect{7, 7, 14, 14}));
    // Redness 227 - 100 = 127 = v; cut-off 1; F = 140 * 256 / 127 = 282;
    // S = (126 * 282 * 2) >> 8 = 277 so red falls to max(g, b) = 60; S capped
    // at 256 gives U = 30 off green and off red.
    EXPECT_EQ(planes.destAt(10, 10), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(planes.destAt(13, 10), (std::vector<int>{30, 30, 30}));
    EXPECT_EQ(planes.destAt(7, 7), (std::vector<int>{90, 90, 90})) << "grey is never changed";
    EXPECT_EQ(planes.destAt(0, 0), (std::vector<int>{90, 90, 90}));
    EXPECT_EQ(planes.source, before) << "the source is only read";
    EXPECT_EQ(planes.region[10 * 21 + 10], 127);
    EXPECT_EQ(planes.region[7 * 21 + 7], 0);
}

TEST(RedEyeKernel, FindsThePupilNearTheClick) {
    Planes planes = eye(200, 60, 30);
    EXPECT_EQ(planes.run({15, 12}), (DibRect{7, 7, 14, 14})) << "two pixels off the disc";
    Planes far = eye(200, 60, 30);
    EXPECT_EQ(far.run({2, 2}), DibRect{}) << "too far: the grey seed has no redness";
    EXPECT_EQ(far.dest, far.source);
}

TEST(RedEyeKernel, MaskViewPaintsTheRegionAsGrey) {
    Planes planes = eye(200, 60, 30);
    planes.run({10, 10}, true);
    EXPECT_EQ(planes.destAt(10, 10), (std::vector<int>{127, 127, 127}));
    EXPECT_EQ(planes.destAt(7, 7), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(planes.destAt(0, 0), (std::vector<int>{90, 90, 90})) << "outside the box";
}

TEST(RedEyeKernel, ChannelOrderNamesTheRedByte) {
    // Stored red-green-blue: the "blue" byte of each pixel holds the red.
    Planes planes = eye(30, 60, 200);
    std::vector<uint8_t> redness(21 * 21), region(21 * 21);
    DibRect painted =
        redEyeKernel(planes.colour(planes.source), planes.colour(planes.dest), {10, 10},
                     planes.mask(redness), planes.mask(region), false, false);
    EXPECT_EQ(painted, (DibRect{7, 7, 14, 14}));
    EXPECT_EQ(planes.destAt(10, 10), (std::vector<int>{30, 30, 30}));
}

TEST(RedEyeKernel, NeedsARednessOfEight) {
    struct Case {
        uint8_t r, g;
        int redness;
        bool found;
    };
    // curve[4] - curve[0] = 7; curve[6] - curve[2] = 8.
    const Case cases[] = {{4, 0, 7, false}, {6, 2, 8, true}};
    for (const auto& c : cases) {
        Planes planes = eye(c.r, c.g, 0);
        DibRect painted = planes.run({10, 10});
        EXPECT_EQ(planes.redness[10 * 21 + 10], c.redness);
        EXPECT_EQ(!(painted == DibRect{}), c.found) << "redness " << c.redness;
        if (!c.found) {
            EXPECT_EQ(planes.dest, planes.source);
        }
    }
}

TEST(RedEyeKernel, OnePixelWideAreaSearchesOnlyTheClickedPixel) {
    // The clicked pixel is grey; a red one lies right above it.
    Planes column(1, 9);
    column.fillAll(90, 90, 90);
    column.put(0, 3, 220, 20, 20);
    EXPECT_EQ(column.run({0, 4}), DibRect{});

    Planes square(9, 9);
    square.fillAll(90, 90, 90);
    square.put(4, 3, 220, 20, 20);
    EXPECT_EQ(square.run({4, 4}), (DibRect{4, 3, 5, 4})) << "with room to search it is found";
}

TEST(RedEyeKernel, RedAreaReachingTheBorder) {
    // Strong red everywhere: found (v above 128) but nothing is written.
    Planes strong(7, 7);
    strong.fillAll(255, 0, 0);
    EXPECT_EQ(strong.run({3, 3}), (DibRect{0, 0, 7, 7}));
    EXPECT_EQ(strong.dest, strong.source);
    // Weak red everywhere: nothing found.
    Planes weak(7, 7);
    weak.fillAll(40, 0, 0);
    EXPECT_EQ(weak.run({3, 3}), DibRect{});
    EXPECT_EQ(weak.dest, weak.source);
}

TEST(GrowRedRegion, KeepsTheBestPathFromTheSeed) {
    struct Case {
        int32_t width;
        std::vector<uint8_t> redness;
        PixelPoint seed;
        std::vector<uint8_t> region;
    };
    const Case cases[] = {
        {5, {10, 50, 30, 80, 0}, {3, 0}, {10, 30, 30, 80, 0}},
        // The bottom row is reached the long way round, by a later pass.
        {3, {90, 90, 90, 5, 20, 90, 90, 90, 90}, {0, 0}, {90, 90, 90, 5, 20, 90, 90, 90, 90}},
        // Walled off by zeros.
        {3, {50, 0, 50, 0, 0, 0, 50, 50, 50}, {0, 0}, {50, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A seed without redness grows nothing.
        {3, {0, 9, 9, 9, 9, 9}, {0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> redness = c.redness, region(c.redness.size(), 0);
        const int32_t height = static_cast<int32_t>(redness.size()) / c.width;
        growRedRegion({redness.data(), c.width, 1, c.width, height},
                      {region.data(), c.width, 1, c.width, height}, c.seed);
        EXPECT_EQ(region, c.region) << "case of width " << c.width << " from " << c.seed.x;
    }
}

TEST(ClampToByte, KeepsBytesAndClampsTheRest) {
    struct Case {
        int32_t in, out;
    };
    const Case cases[] = {{0, 0}, {255, 255}, {256, 255}, {-1, 0}, {INT32_MIN, 0}, {1000, 255}};
    for (const auto& c : cases) EXPECT_EQ(clampToByte(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace lh
