#include "ordering/ProductResolution.h"

#include <gtest/gtest.h>

#include "OrderingTestSupport.h"

namespace lh {
namespace {

TEST(ProductResolution, NeedsNoJobAndReadsTheLimitsOfTheOrderKind) {
    test::TableOrderConfig config;
    config.products["2"] = {640, 1200, true};    // 4x6: the minimum comes from the limits
    config.products["5"] = {1024, 2000, false};  // 8x10: its own minimum
    config.products["7"] = {0, 0, true};         // photo CD: no recommended size
    config.uploadMinShort = 320;
    config.cdMinShort = 500;
    struct Case {
        int32_t w, h;
        const char* key;
        bool forCD;
        int status;
    };
    const Case cases[] = {
        {400, 400, "4x6Quantity", false, 1},  // above the upload minimum
        {400, 400, "4x6Quantity", true, 2},   // below the CD minimum
        {1200, 1600, "4x6Quantity", true, 0},
        {1600, 1199, "4x6Quantity", false, 1},  // either side counts
        {1500, 1500, "8x10Quantity", true, 1},
        {1000, 3000, "8x10Quantity", false, 2},
        {10, 10, "PhotoOnCD", true, 0},
        {10, 10, "5x7Quantity", false, 0},  // not in the configuration
        {10, 10, "Poster", false, 0},       // not a product key
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkProductResolution(config, c.w, c.h, c.key, c.forCD), c.status)
            << c.key << " " << c.w << "x" << c.h << (c.forCD ? " CD" : " upload");
}

TEST(ProductResolution, ColorSpaceNamesMatchWholeListEntries) {
    struct Case {
        int kind;
        const char* names;
        bool listed;
    };
    const Case cases[] = {
        {2, "YCBCR,G", true},     {3, "YCBCR,G", true},
        {0, "YCBCR,G", false},    {2, "RGB;YCBCR", true},  // either separator
        {5, "YCBCR", false},      {4, "RGBA_FPX", true},   // no prefix match
        {2, "YCBCRA_FPX", false}, {6, "", false},          // unnamed kind
        {6, "YCBCR,,G", false},   {-1, "RGB", false},
        {3, "GX", false},         {3, "GX;G", true},  // whole names only
        {0, "RGB", true},         {1, "BGR;RGB", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isColorSpaceListed(c.kind, c.names), c.listed) << c.kind << " in " << c.names;
}

}  // namespace
}  // namespace lh
