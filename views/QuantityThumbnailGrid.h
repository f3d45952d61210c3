#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Uuid.h"
#include "ui/ResourceImageList.h"
#include "views/ThumbnailGrid.h"

namespace lh {

class OrderConfig;

// The thumbnail grid of every photo area. Below each thumbnail it can show a
// strip with one badge row per print size the photo is ordered in: the
// quantity on a badge, the size's label beside it, and a warning icon when the
// photo's resolution is low for that size. It also shows tooltips for the
// photos and the badge rows. Badge states are kept per photo and size as they
// were last painted and are what hit tests read; they are never removed.
// User-interface thread only.
class QuantityThumbnailGrid : public ThumbnailGrid {
public:
    static constexpr int32_t kBadgeStripHeight = 35;
    static constexpr int32_t kTooltipId = 689;
    static constexpr int32_t kPhotoTooltipString = 136;
    static constexpr int32_t kGoodResolutionString = 730;
    static constexpr int32_t kBelowRecommendedString = 513;
    static constexpr int32_t kBelowMinimumString = 515;
    static constexpr int32_t kShadowBitmap = 145;
    static constexpr int32_t kBelowRecommendedIcon = 251;
    static constexpr int32_t kBelowMinimumIcon = 388;
    static constexpr int32_t kHighlightMarker = 320;
    static constexpr int32_t kQuantityTextStyle = 12;
    static constexpr int32_t kLabelTextStyle = 13;
    // Badge areas narrower than the library's small thumbnail side are widened to it.
    static constexpr int32_t kMinimumBadgeAreaWidth = 80;

    // The print sizes in drawing order: the photo property holding the
    // quantity, and the badge bitmap and label string (one number).
    struct BadgeKind {
        const char* key;
        int32_t resourceId;
    };
    static constexpr std::array<BadgeKind, 3> kBadgeKinds{
        {{"4x6Quantity", 480}, {"5x7Quantity", 481}, {"8x10Quantity", 482}}};

    struct BadgeState {
        bool drawn = false;
        int32_t status = 0;  // 0 fine, 1 below the recommended size, 2 below the minimum
        int32_t rowHeight = 0;
    };
    struct BadgeHit {
        int32_t status = 0;
        Rect row;
    };

    // As ThumbnailGrid, without command listener; thumbnails stand centred at
    // the bottom of their cells over a drop shadow (kShadowBitmap).
    QuantityThumbnailGrid(int32_t rowSetting, int32_t columnSetting, int32_t cellHeight,
                          int32_t cellWidth, ThumbnailCache* thumbnailCache, int32_t elementStyle);
    ~QuantityThumbnailGrid() override;

    // Shows or hides the badge strip: the cells grow or shrink by its height.
    void showQuantities(bool show);
    bool quantitiesShown() const { return shown_; }
    // True: warnings follow the upload limits of the configuration; false:
    // the CD limits. Redraws the badges.
    void setQuantityLookupFlag(bool uploadLimits);
    bool quantityLookupFlag() const { return lookupFlag_; }
    // A marker in the corner of every badge strip; redraws the badges.
    void setHighlight(bool on);
    bool highlight() const { return highlight_; }
    // Paints the badge strips of the visible cells again, not the thumbnails.
    void redrawBadges();
    // Where resolution warnings take the product limits from (not owned;
    // null: every photo is fine).
    void setOrderConfig(const OrderConfig* config) { orderConfig_ = config; }
    // The string of the photo tooltip: two "%s", the file name without its
    // extension and the photo's date in the user's short form.
    void setPhotoTooltipString(int32_t stringId) { photoTooltipString_ = stringId; }

    // Below the thumbnail down to the cell's bottom, at least 80 pixels wide.
    Rect badgeArea(const GridCell& cell);
    // The badge row of the cell's photo under the point, as last painted.
    std::optional<BadgeHit> badgeAt(int32_t x, int32_t y, const GridCell& cell);
    // What was last painted for the photo and size; null when never painted.
    const BadgeState* badgeState(const Uuid& photo, const std::string& key) const;
    // The tooltip set now: its string, photo and rectangle (string 0: none).
    int32_t tooltipTextId() const { return tipTextId_; }
    Uuid tooltipPhoto() const { return tipPhoto_; }
    Rect tooltipRect() const { return tipRect_; }

    void paintCell(Canvas& canvas, const GridCell& cell) override;
    void onMouseState(int32_t code) override;

protected:
    virtual void drawBadges(Canvas& canvas, const GridCell& cell);

private:
    struct Kind {
        std::string label;
        std::unique_ptr<ResourceImageList> image;
    };

    void drawBadge(Canvas& canvas, PhotoItem& item, Point& position, size_t kind);
    int32_t resolutionStatus(PhotoItem& item, const std::string& key);
    std::string tooltipText(int32_t stringId, PhotoItem& item) const;
    void forgetTooltip();

    std::array<Kind, kBadgeKinds.size()> kinds_;
    std::unique_ptr<ResourceImageList> recommendedIcon_;
    std::unique_ptr<ResourceImageList> minimumIcon_;
    std::unique_ptr<ResourceImageList> marker_;
    std::map<Uuid, std::map<std::string, BadgeState>> states_;
    bool shown_ = false;
    bool highlight_ = false;
    bool lookupFlag_ = false;
    const OrderConfig* orderConfig_ = nullptr;
    int32_t photoTooltipString_ = kPhotoTooltipString;
    int32_t tipTextId_ = 0;
    Uuid tipPhoto_;
    Rect tipRect_;
};

}  // namespace lh
