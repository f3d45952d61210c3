/*
 * Puts a quantity grid with a handful of photos into a test frame, feeds it mouse messages and
 * compares what it paints and answers with exact pixels, rectangles and tooltips. Quantities are
 * written to the photos themselves, and badge states are read after a grab(), which paints the
 * grid. A derived fixture adds an ordering configuration for the resolution warnings. The last
 * tests break a thumbnail record, a codec and the shadow bitmap, and expect the grid to go on
 * working.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "core/DateFormat.h"
#include "core/Exception.h"
#include "library/ImageFile.h"
#include "library/ItemFactory.h"
#include "ordering/AppOrderConfig.h"
#include "shared/config/ApplicationConfig.h"

namespace lh {
namespace {

using test::Frame;
using test::mouse;
using test::PhotoShelf;
using test::settle;

// A quantity grid that counts how often it sets the badge tooltip.
struct TipCounting : QuantityThumbnailGrid {
    using QuantityThumbnailGrid::QuantityThumbnailGrid;
    void addTooltip(const std::string& text, int32_t toolId, const Rect* rect,
                    bool registerOnly) override {
        // Tooltips with other ids pass through uncounted. The base call still registers the
        // tooltip, so the tests can read it back from tooltips().
        if (toolId == kTooltipId) ++tipsSet;
        QuantityThumbnailGrid::addTooltip(text, toolId, rect, registerOnly);
    }
    int tipsSet = 0;
};

// The photo area's grid over four photos of 160 x 120 (thumbnails 100 x 75),
// one row of four.
struct BadgeFixture : ::testing::Test {
    static void SetUpTestSuite() { test::ResourceLibraryScope::load(); }
    static void TearDownTestSuite() { test::ResourceLibraryScope::unload(); }

    BadgeFixture() { shelf.add(4); }
    RefPtr<TipCounting> make() {
        RefPtr<TipCounting> g = makeRef<TipCounting>(-1, -2, 118, 123, shelf.cache.get(), 1);
        g->setSelectionColor(rgb(255, 145, 22));
        g->setSelectionWidth(4);
        g->setId(445);
        // Qualified so that the element's own alignment is set, whatever a derived class declares
        // under that name.
        g->UiElement::setAlignment(kAlignLeft, kAlignTop);
        g->setRect(Rect::fromSize(0, 0, 500, 360));
        frame.root->addChild(g.get());
        g->setCollection(shelf.store.get());
        return g;
    }
    static Color at(const PixelImage& shot, Point p) { return shot.pixel(p.x, p.y); }
    static Point middle(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // Larger than the grid's 500 x 360, which leaves a margin at the right and bottom where the
    // mouse is outside the grid, as at (510, 370).
    Frame frame{520, 380};
    PhotoShelf shelf;
};

TEST_F(BadgeFixture, TheStripGrowsTheCellsAndGoesAgain) {
    RefPtr<TipCounting> g = make();
    EXPECT_EQ(g->cellHeight(), 118);
    g->showQuantities(true);
    EXPECT_EQ(g->cellHeight(), 153);
    EXPECT_EQ(g->margin(kSideBottom), 35);
    // The second call has to notice that the strip is already there: adding the margin of 35 again
    // would make 188, and one showQuantities(false) would then not get back to 118.
    g->showQuantities(true);
    EXPECT_EQ(g->cellHeight(), 153) << "shown twice is shown once";
    g->showQuantities(false);
    EXPECT_EQ(g->cellHeight(), 118);
    EXPECT_EQ(g->margin(kSideBottom), 0);
}

TEST_F(BadgeFixture, APhotoOrderedInOneSizeHasOneRowAtTheTop) {
    PhotoShelf::setQuantity(*shelf.items[0], "5x7Quantity", 2);
    RefPtr<TipCounting> g = make();
    g->showQuantities(true);
    g->getWindow()->grab();
    const Uuid id = shelf.items[0]->id();
    ASSERT_TRUE(g->badgeState(id, "5x7Quantity"));
    EXPECT_TRUE(g->badgeState(id, "5x7Quantity")->drawn);
    // The sizes without a quantity still have a state for this photo; it says that nothing was
    // drawn. badgeState() must therefore not come back empty here.
    EXPECT_FALSE(g->badgeState(id, "4x6Quantity")->drawn);
    EXPECT_FALSE(g->badgeState(id, "8x10Quantity")->drawn);
    // The 5x7 badge is the sole one, so its row starts at the top of the area and no space is
    // reserved for 4x6.
    const Rect area = g->badgeArea({0, 0});
    const auto hit = g->badgeAt(area.left + 1, area.top + 1, {0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->status, 0);
    // Badge and warning icon are 11 high: rows of 12.
    EXPECT_EQ(hit->row, (Rect{area.left, area.top, area.right, area.top + 12}));
    // Row bottoms are exclusive: the single row covers top to top + 11, so top + 12 is already
    // below it.
    EXPECT_FALSE(g->badgeAt(area.left + 1, area.top + 12, {0, 0}));
    const Rect next = g->badgeArea({0, 1});
    EXPECT_FALSE(g->badgeAt(next.left + 1, next.top + 1, {0, 1})) << "photo 1 has no badge";
}

TEST_F(BadgeFixture, TheBadgeAreaIsBelowTheThumbnailAndAtLeast80Wide) {
    RefPtr<TipCounting> g = make();
    g->showQuantities(true);
    const Rect thumb = g->thumbnailRect({0, 1});
    const Rect area = g->badgeArea({0, 1});
    EXPECT_EQ(area,
              (Rect{thumb.left, thumb.bottom + 4 + 3, thumb.right, g->cellRect({0, 1}).bottom}));
    // A portrait photo's thumbnail is 75 wide: the area grows to 80 on both sides.
    shelf.add(1, 120, 160);
    const GridCell tall = g->cellOfItem(shelf.held.back()->id());
    const Rect narrow = g->thumbnailRect(tall);
    ASSERT_EQ(narrow.width(), 75);
    const Rect wide = g->badgeArea(tall);
    // The 5 missing pixels are split in whole numbers: 5 / 2 gives 2 on the left, which leaves 3
    // for the right.
    EXPECT_EQ(wide.width(), 80);
    EXPECT_EQ(wide.left, narrow.left - 2);
}

TEST_F(BadgeFixture, ZeroQuantitiesShowNoBadgeAndNoBadgeTooltip) {
    for (const char* key : {"4x6Quantity", "5x7Quantity", "8x10Quantity"})
        PhotoShelf::setQuantity(*shelf.items[2], key, 0);
    RefPtr<TipCounting> g = make();
    g->showQuantities(true);
    g->getWindow()->grab();
    const Uuid id = shelf.items[2]->id();
    for (const char* key : {"4x6Quantity", "5x7Quantity", "8x10Quantity"})
        EXPECT_FALSE(g->badgeState(id, key)->drawn) << key;
    const Rect area = g->badgeArea({0, 2});
    // A point 3 pixels into the area would be inside the first row if a badge were there, so the
    // missing tooltip comes from the zero quantities.
    mouse(kMsgMouseMove, g->getWindow(), {area.left + 3, area.top + 3});
    EXPECT_EQ(g->tooltipTextId(), 0);
    EXPECT_FALSE(g->tooltips().count(QuantityThumbnailGrid::kTooltipId));
}

TEST_F(BadgeFixture, TheHighlightMarkerStandsInEveryStrip) {
    PhotoShelf::setQuantity(*shelf.items[1], "4x6Quantity", 3);
    RefPtr<TipCounting> g = make();
    g->showQuantities(true);
    g->setHighlight(true);
    const ResourceImageList marker(QuantityThumbnailGrid::kHighlightMarker, 1,
                                   static_cast<int32_t>(kMaskKey));
    const Size size = marker.frameSize();
    const Point inside{size.width / 2, size.height / 2};
    // The probe has to hit an opaque pixel of the marker; on a masked one the comparison below
    // would use a colour that is not painted.
    ASSERT_NE(marker.pixel(0, inside.x, inside.y), kColorNone);
    const PixelImage shot = g->getWindow()->grab();
    for (int32_t column : {0, 1}) {  // photo 0 has no badge, photo 1 one
        const Rect area = g->badgeArea({0, column});
        // Placed by its height.
        const Point p{area.right - size.height + inside.x, area.top + inside.y};
        EXPECT_EQ(at(shot, p), marker.pixel(0, inside.x, inside.y)) << "column " << column;
    }
    g->setHighlight(false);
    const PixelImage plain = g->getWindow()->grab();
    const Rect area = g->badgeArea({0, 0});
    EXPECT_EQ(at(plain, {area.right - size.height + inside.x, area.top + inside.y}),
              rgb(255, 255, 255));
}

TEST_F(BadgeFixture, RedrawingBadgesDecodesNoThumbnail) {
    PhotoShelf::setQuantity(*shelf.items[1], "4x6Quantity", 3);
    RefPtr<TipCounting> g = make();
    g->showQuantities(true);
    settle();
    // Taken after the first paint has settled, since that paint decodes thumbnails of its own.
    const int before = shelf.codec.decodes;
    g->setHighlight(true);  // redraws the badge strips
    settle();
    EXPECT_EQ(shelf.codec.decodes, before);
    g->invalidate(nullptr);
    settle();
    EXPECT_EQ(shelf.codec.decodes, before + 4) << "a full paint decodes every thumbnail";
}

// An application configuration whose 4x6 print (minimum 640, recommended
// 1200) takes its minimum from the export limits: 320 for uploads, 500 for CDs.
struct WarningFixture : BadgeFixture {
    void SetUp() override {
        std::string text = ResourceLibrary::instance().appConfig();
        // Both minimums start at 320. Raising the CD one to 500 makes them differ; with equal
        // limits the lookup flag could not change a status.
        const std::string cd = "<ImageCD ><MinImageDimensionShort>320";
        const size_t at = text.find(cd);
        // The replacement needs this exact text, blank included. If the resource text changes,
        // set-up ends here instead of testing with equal limits.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, cd.size(), "<ImageCD ><MinImageDimensionShort>500");
        ASSERT_TRUE(config.parse(text));
        int32_t uploadMin = 0, cdMin = 0, maxLong = 0;
        config.uploadDimensionLimits(uploadMin, maxLong);
        config.cdDimensionLimits(cdMin, maxLong);
        ASSERT_EQ(uploadMin, 320);
        ASSERT_EQ(cdMin, 500);
    }
    ApplicationConfig config;
    // Constructed before SetUp() parses the text, so config has to be declared above it and is
    // filled in afterwards.
    AppOrderConfig orderConfig{config};
};

// The photo measures 400 x 400. With the upload limit of 320 it passes the minimum but stays below
// the recommended 1200, giving status 1. With the CD limit of 500 it fails the minimum as well,
// giving status 2. One photo thus covers both warnings, and the flag is what changes between the
// two rounds.
TEST_F(WarningFixture, WarningsFollowTheLimitsTheFlagNames) {
    shelf.add(1, 400, 400);
    RefPtr<PhotoItem> photo = shelf.held.back();
    PhotoShelf::setQuantity(*photo, "4x6Quantity", 1);
    PhotoShelf::setQuantity(*photo, "5x7Quantity", 2);  // takes its minimum from the limits too
    RefPtr<TipCounting> g = make();
    g->showQuantities(true);
    const GridCell cell = g->cellOfItem(photo->id());
    const ResourceImageList recommended(QuantityThumbnailGrid::kBelowRecommendedIcon, 1,
                                        static_cast<int32_t>(kMaskKey));
    const ResourceImageList minimum(QuantityThumbnailGrid::kBelowMinimumIcon, 1,
                                    static_cast<int32_t>(kMaskKey));
    // The icon stands 2 pixels right of the label, itself 2 right of the 18-wide badge.
    const int32_t labelWidth = Font().textExtent("(4x6)").width;
    struct Case {
        bool uploadLimits;
        int32_t status;
        const ResourceImageList* icon;
    };
    const Case cases[] = {{true, 1, &recommended}, {false, 2, &minimum}};
    g->getWindow()->grab();
    EXPECT_EQ(g->badgeState(photo->id(), "4x6Quantity")->status, 0) << "no configuration yet";
    g->setOrderConfig(&orderConfig);
    for (const auto& c : cases) {
        g->setQuantityLookupFlag(c.uploadLimits);
        const PixelImage shot = g->getWindow()->grab();
        EXPECT_EQ(g->badgeState(photo->id(), "4x6Quantity")->status, c.status) << c.uploadLimits;
        const Rect area = g->badgeArea(cell);
        // The 4x6 badge is in the first row, so the icon's top is the area's top. With a label of
        // 30 pixels the icon would begin 52 pixels in.
        const Point icon{area.left + 18 + 2 + labelWidth + 2, area.top};
        const Point probe{5, 6};  // inside both icons
        EXPECT_EQ(at(shot, icon + probe), c.icon->pixel(0, probe.x, probe.y)) << c.uploadLimits;
        const auto hit = g->badgeAt(area.left + 1, area.top + 1, cell);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->status, c.status);
        EXPECT_EQ(g->badgeState(photo->id(), "5x7Quantity")->status, c.status) << c.uploadLimits;
    }
}

// The count adds up over the steps, which run in order on one grid. Rows are 12 high, so with two
// badges y + 2 and y + 5 lie in the first, y + 14 in the second and y + 30 below both. The two
// rows share text 730, yet the count goes from 3 to 4, because a new rectangle alone is reason
// enough to set the tooltip again. Taking it away below the rows is not counted.
TEST_F(BadgeFixture, TooltipsAreMadeAgainOnlyWhenTheyChange) {
    PhotoShelf::setQuantity(*shelf.items[0], "4x6Quantity", 1);
    PhotoShelf::setQuantity(*shelf.items[0], "8x10Quantity", 1);
    RefPtr<TipCounting> g = make();
    g->showQuantities(true);
    g->getWindow()->grab();
    const Rect thumb0 = g->thumbnailRect({0, 0});
    const Rect area = g->badgeArea({0, 0});
    struct Step {
        Point at;
        int32_t textId;
        int tipsSet;
        const char* name;
    };
    const Step steps[] = {
        {middle(thumb0), 136, 1, "onto photo 0"},
        {middle(thumb0) + Point{3, 2}, 136, 1, "within it"},
        {middle(g->thumbnailRect({0, 1})), 136, 2, "onto photo 1"},
        {{area.left + 2, area.top + 2}, 730, 3, "onto the first badge row"},
        {{area.left + 30, area.top + 5}, 730, 3, "within the row"},
        {{area.left + 2, area.top + 14}, 730, 4, "onto the second row: another rectangle"},
        {{area.left + 2, area.top + 30}, 0, 4, "below the rows"},
        {middle(thumb0), 136, 5, "back onto photo 0"},
    };
    for (const auto& s : steps) {
        mouse(kMsgMouseMove, g->getWindow(), s.at);
        EXPECT_EQ(g->tooltipTextId(), s.textId) << s.name;
        EXPECT_EQ(g->tipsSet, s.tipsSet) << s.name;
        EXPECT_EQ(g->tooltips().count(QuantityThumbnailGrid::kTooltipId), s.textId ? 1u : 0u)
            << s.name;
    }
    EXPECT_EQ(g->tooltipRect(), thumb0);
    // Leaving the grid takes the tooltip away.
    mouse(kMsgMouseMove, g->getWindow(), {510, 370});
    EXPECT_EQ(g->tooltipTextId(), 0);
    EXPECT_FALSE(g->tooltips().count(QuantityThumbnailGrid::kTooltipId));
}

TEST_F(BadgeFixture, ThePhotoTooltipNamesThePhotoAndItsDate) {
    RefPtr<TipCounting> g = make();
    mouse(kMsgMouseMove, g->getWindow(), middle(g->thumbnailRect({0, 3})));
    ASSERT_EQ(g->tooltipTextId(), 136);
    ImageSource* source = shelf.items[3]->source();
    // Formatted the way the user's settings ask for, so the expected text holds in another locale
    // too.
    const std::string date = DateFormat::userDefault().shortDate(source->date());
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(g->tooltips().at(QuantityThumbnailGrid::kTooltipId).text,
              "photo-160x120 (" + date + ")");
    EXPECT_EQ(g->tooltips().at(QuantityThumbnailGrid::kTooltipId).rect, g->thumbnailRect({0, 3}));
}

// ---- What a person sees

TEST_F(BadgeFixture, RingShadowBandBarAndBadgeLookAsDrawn) {
    PhotoShelf::setQuantity(*shelf.items[2], "8x10Quantity", 4);
    RefPtr<TipCounting> g = make();
    g->setReorderEnabled(true);
    g->setDragImage(331, kMaskKey);
    g->showQuantities(true);
    // Photo 0 selected: a ring of 4 pixels in the photo area's orange.
    const Rect t0 = g->thumbnailRect({0, 0});
    mouse(kMsgLButtonDown, g->getWindow(), middle(t0), kMkLButton);
    mouse(kMsgLButtonUp, g->getWindow(), middle(t0));
    PixelImage shot = g->getWindow()->grab();
    const int32_t y = (t0.top + t0.bottom) / 2;
    for (int32_t x = t0.left - 4; x < t0.left; ++x)
        EXPECT_EQ(shot.pixel(x, y), rgb(255, 145, 22)) << "ring at " << x;
    EXPECT_EQ(shot.pixel(t0.left - 5, y), rgb(255, 255, 255));
    EXPECT_NE(shot.pixel(t0.left + 2, y), rgb(255, 145, 22)) << "the photo inside";

    // Photo 1's shadow: the right edge starts 3 rows down and fades outwards.
    const Rect t1 = g->thumbnailRect({0, 1});
    // Row 1 lies above the start of the shadow and is white. Row 10 is in it, dark at the photo's
    // edge (150) and nearly white 4 pixels on (244).
    EXPECT_EQ(shot.pixel(t1.right, t1.top + 1), rgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(t1.right, t1.top + 10), rgb(150, 150, 150));
    EXPECT_EQ(shot.pixel(t1.right + 4, t1.top + 10), rgb(244, 244, 244));
    EXPECT_EQ(shot.pixel(t1.left + 10, t1.bottom + 1), rgb(178, 178, 178));
    EXPECT_EQ(shot.pixel(t1.left + 1, t1.bottom), rgb(255, 255, 255));

    // Photo 2's badge: the strip's chroma key is left out, its face shows.
    const ResourceImageList badge(482, 1, static_cast<int32_t>(kMaskKey));
    const Rect a2 = g->badgeArea({0, 2});
    ASSERT_EQ(badge.pixel(0, 0, 0), kColorNone) << "a rounded corner";
    EXPECT_EQ(shot.pixel(a2.left, a2.top), rgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(a2.left, a2.top + 5), badge.pixel(0, 0, 5));

    // A band over empty space: its outline inverts the white under it.
    const Point from = g->cellOrigin({1, 0}) + Point{10, 10};
    mouse(kMsgLButtonDown, g->getWindow(), from, kMkLButton);
    mouse(kMsgMouseMove, g->getWindow(), from + Point{200, 60}, kMkLButton);
    ASSERT_TRUE(g->isBandDrawn());
    shot = g->getWindow()->grab();
    EXPECT_EQ(shot.pixel(from.x + 50, from.y), rgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(from.x, from.y + 30), rgb(0, 0, 0));
    // The band is 200 wide with its right edge exclusive, so the last outline column is at 199.
    EXPECT_EQ(shot.pixel(from.x + 199, from.y + 30), rgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(from.x + 50, from.y + 30), rgb(255, 255, 255)) << "inside untouched";
    mouse(kMsgLButtonUp, g->getWindow(), from + Point{200, 60});
    shot = g->getWindow()->grab();
    EXPECT_EQ(shot.pixel(from.x + 50, from.y), rgb(255, 255, 255)) << "gone with the band";

    // The insertion bar: 5 black pixels at the left edge of photo 3's cell.
    const Rect t3 = g->thumbnailRect({0, 3});
    mouse(kMsgLButtonDown, g->getWindow(), middle(t1), kMkLButton);
    mouse(kMsgMouseMove, g->getWindow(), middle(t1) + Point{10, 0}, kMkLButton);
    mouse(kMsgMouseMove, g->getWindow(), middle(t3), kMkLButton);
    ASSERT_TRUE(g->isInsertionBarShown());
    shot = g->getWindow()->grab();
    const Rect cell3 = g->cellRect({0, 3});
    for (int32_t x = cell3.left; x < cell3.left + 5; ++x)
        EXPECT_EQ(shot.pixel(x, cell3.top + 10), rgb(0, 0, 0)) << "bar at " << x;
    EXPECT_EQ(shot.pixel(cell3.left + 5, cell3.top + 10), rgb(255, 255, 255));
    mouse(kMsgRButtonDown, g->getWindow(), middle(t3), kMkLButton | kMkRButton);
    mouse(kMsgLButtonUp, g->getWindow(), middle(t3));
}

// ---- Faults the grid outlives

TEST_F(BadgeFixture, ADamagedThumbnailRecordLeavesTheCellEmptyUntilRebuilt) {
    RefPtr<TipCounting> g = make();
    g->getWindow()->grab();  // every thumbnail made
    PhotoItem& photo = *shelf.items[1];
    RecordHead* head = shelf.cache->database().get(photo.id());
    ASSERT_TRUE(head);
    // Writes into the stored record itself. The header stays as it was, so the record is still
    // found, and the damage first shows when its picture data is decoded.
    for (int32_t i = ThumbnailCache::kHeaderSize; i < head->dataSize; ++i) head->data()[i] = 0x5A;
    // The cache passes the exception on. Keeping it out of the painting is the grid's part, which
    // the next grab() tries out.
    ASSERT_THROW(shelf.cache->get(&photo, false), Exception) << "the record no longer decodes";

    const Rect t1 = g->thumbnailRect({0, 1});
    // Two paints are needed: the first meets the bad record, leaves the cell white and marks it,
    // the second makes the thumbnail again.
    PixelImage shot = g->getWindow()->grab();
    EXPECT_EQ(shot.pixel((t1.left + t1.right) / 2, (t1.top + t1.bottom) / 2), rgb(255, 255, 255))
        << "an empty cell";
    EXPECT_FALSE(shelf.cache->hasThumbnail(&photo)) << "marked to be made again";
    shot = g->getWindow()->grab();
    EXPECT_NE(shot.pixel((t1.left + t1.right) / 2, (t1.top + t1.bottom) / 2), rgb(255, 255, 255));
    EXPECT_TRUE(shelf.cache->hasThumbnail(&photo));
    EXPECT_NO_THROW(shelf.cache->get(&photo, false));
}

// Photo files whose thumbnails fail inside the codec.
struct FailingFile : ImageFile {
    using ImageFile::ImageFile;
    RefPtr<Picture> thumbnail(int32_t, int32_t) override { throw Error("Angle not supported"); }
};
struct FailingFactory : ItemFactory {
    FailingFactory() { install(); }
    ImageSource* create(const std::string& path, JpegCodec* provider, const FileTime* w,
                        const FileTime* c) override {
        return new FailingFile(path, provider, w, c);
    }
};

TEST_F(BadgeFixture, ACodecErrorWhileMakingAThumbnailStaysInTheGrid) {
    RefPtr<PhotoItem> failing;
    {
        // The factory is confined to this block. The photo has to be made inside it to get a
        // FailingFile as its source.
        FailingFactory factory;
        failing = new PhotoItem(Uuid::create(), shelf.photoFile(160, 120));
    }
    ASSERT_TRUE(shelf.store->put(failing.get(), true));
    RefPtr<TipCounting> g = make();
    const GridCell cell = g->cellOfItem(failing->id());
    // Looking up, hovering, painting and clicking each come across the failing cell in a different
    // way, and none of them may let the codec's error out to the caller.
    EXPECT_NO_THROW(g->itemAt(cell));
    EXPECT_EQ(g->thumbnailRect(cell).width(), 0) << "no thumbnail, no size";
    const Point p = g->cellOrigin(cell) + Point{60, 60};
    EXPECT_NO_THROW(mouse(kMsgMouseMove, g->getWindow(), p));
    EXPECT_NO_THROW(g->getWindow()->grab());
    EXPECT_NO_THROW(mouse(kMsgLButtonDown, g->getWindow(), p, kMkLButton));
    EXPECT_NO_THROW(mouse(kMsgLButtonUp, g->getWindow(), p));
}

TEST_F(BadgeFixture, AShadowBitmapOfTwoPixelsDrawsNoShadow) {
    test::LibraryBitmaps art;
    ResourceBitmap tiny(2, 2);
    art.add(QuantityThumbnailGrid::kShadowBitmap, tiny);
    RefPtr<TipCounting> g = make();
    // A bitmap of 2 x 2 pixels leaves no tile to repeat, so the size is 0. A loop that steps along
    // the edges by the tile size would then stand still, which is why the shadow has to be left
    // out for this size.
    EXPECT_EQ(g->shadowTileSize(), (Size{0, 0}));
    EXPECT_EQ(g->frameInsets().right(), 3);
    const PixelImage shot = g->getWindow()->grab();  // returns: no endless tile walk
    const Rect t0 = g->thumbnailRect({0, 0});
    EXPECT_EQ(shot.pixel(t0.right, t0.top + 10), rgb(255, 255, 255));
    EXPECT_NE(shot.pixel((t0.left + t0.right) / 2, (t0.top + t0.bottom) / 2), rgb(255, 255, 255));
}

}  // namespace
}  // namespace lh
