/*
 * Draws a stack of quantity badges under each thumbnail, with a warning icon where the photo's
 * resolution is too low for the product. Painting does the work: drawBadge reads the quantity,
 * checks the resolution and records status and row height per photo and kind. Hit testing and
 * tooltips read those records instead of computing anew, so they reflect the last paint. For the
 * same reason, a changed setting only invalidates the badge areas, and the repaint brings the
 * records up to date.
 */
#include "views/QuantityThumbnailGrid.h"

#include <algorithm>

#include "core/DateFormat.h"
#include "core/Exception.h"
#include "core/TextHelpers.h"
#include "library/ImageFile.h"
#include "library/PhotoItem.h"
#include "ordering/ProductResolution.h"
#include "ui/FontTable.h"
#include "ui/ResourceStrings.h"

namespace lh {

namespace {

// Null stands for a picture that failed to load, so each use tests the pointer first.
std::unique_ptr<ResourceImageList> loadImage(int32_t bitmapId) {
    try {
        return std::make_unique<ResourceImageList>(bitmapId, 1, static_cast<int32_t>(kMaskKey));
    } catch (const Exception&) {
        return nullptr;  // drawn without that picture
    }
}

// The application's text style `id`: its font, and its colour unless that is the default.
void useTextStyle(Canvas& canvas, int32_t id) {
    const auto [font, colour] = FontTable::appStyle(id);
    canvas.setFont(font);
    if (colour != kColorDefault) canvas.setTextColor(colour);
}

}  // namespace

QuantityThumbnailGrid::QuantityThumbnailGrid(int32_t rowSetting, int32_t columnSetting,
                                             int32_t cellHeight, int32_t cellWidth,
                                             ThumbnailCache* thumbnailCache, int32_t elementStyle)
    : ThumbnailGrid(rowSetting, columnSetting, cellHeight, cellWidth, thumbnailCache, elementStyle,
                    nullptr) {
    // kinds_ runs parallel to kBadgeKinds: the same index gives the key in one and the loaded
    // label and image in the other. One resource id serves for both the string and the bitmap.
    for (size_t k = 0; k < kBadgeKinds.size(); ++k) {
        ResourceStrings::load(kBadgeKinds[k].resourceId, kinds_[k].label);
        kinds_[k].image = loadImage(kBadgeKinds[k].resourceId);
    }
    recommendedIcon_ = loadImage(kBelowRecommendedIcon);
    minimumIcon_ = loadImage(kBelowMinimumIcon);
    marker_ = loadImage(kHighlightMarker);
    ThumbnailGrid::setAlignment(kAlignCenter, kAlignBottom);
    setFrameBitmap(kShadowBitmap);
}

QuantityThumbnailGrid::~QuantityThumbnailGrid() = default;

void QuantityThumbnailGrid::showQuantities(bool show) {
    // The cell height is changed by a difference, so without this test two calls with true would
    // add the strip twice.
    if (show == shown_) return;
    shown_ = show;
    setMargin(show ? kBadgeStripHeight : 0, kSideBottom);
    // The cell grows by just what the bottom margin takes, which leaves the thumbnail its room.
    setCellHeight(cellHeight() + (show ? kBadgeStripHeight : -kBadgeStripHeight));
}

void QuantityThumbnailGrid::setQuantityLookupFlag(bool uploadLimits) {
    lookupFlag_ = uploadLimits;
    redrawBadges();
}

void QuantityThumbnailGrid::setHighlight(bool on) {
    highlight_ = on;
    redrawBadges();
}

void QuantityThumbnailGrid::redrawBadges() {
    // Without a collection there are no cells to work out areas for.
    if (!collection()) return;
    const GridCell first = firstVisibleCell(), last = lastVisibleCell();
    for (int32_t row = first.row; row <= last.row; ++row)
        for (int32_t column = first.column; column <= last.column; ++column) {
            const Rect area = badgeArea({row, column});
            invalidate(&area);
        }
}

// The area starts 3 pixels below the selection border and reaches to the cell's bottom. A
// thumbnail narrower than the minimum gets a wider area centred on it: if the minimum were 100, a
// thumbnail from 200 to 260 would get 180 to 280. An odd difference puts the extra pixel on the
// right.
Rect QuantityThumbnailGrid::badgeArea(const GridCell& cell) {
    const Rect thumb = thumbnailRect(cell);
    Rect area{thumb.left, thumb.bottom + selectionWidth() + 3, thumb.right, cellRect(cell).bottom};
    if (area.width() < kMinimumBadgeAreaWidth) {
        area.left -= (kMinimumBadgeAreaWidth - area.width()) / 2;
        area.right = area.left + kMinimumBadgeAreaWidth;
    }
    return area;
}

void QuantityThumbnailGrid::paintCell(Canvas& canvas, const GridCell& cell) {
    ThumbnailGrid::paintCell(canvas, cell);
    // The records change only when this area is painted; a repaint of the thumbnail alone leaves
    // them as they were.
    if (shown_ && canvas.needsPaint(badgeArea(cell))) drawBadges(canvas, cell);
}

void QuantityThumbnailGrid::drawBadges(Canvas& canvas, const GridCell& cell) {
    RefPtr<PhotoItem> item = itemAt(cell);
    if (!item) return;
    const Rect area = badgeArea(cell);
    // drawBadge changes the font and text colour; save and restore keep that from reaching
    // whatever is painted next.
    canvas.save();
    if (highlight_ && marker_)
        // Placed by its height, which is its width for the square marker.
        marker_->draw(canvas, 0, area.right - marker_->frameSize().height, area.top);
    Point position = area.topLeft();
    // The position is passed by reference, and only a kind that is drawn moves it down, so kinds
    // without a quantity leave no gap.
    for (size_t k = 0; k < kinds_.size(); ++k) drawBadge(canvas, *item, position, k);
    canvas.restore();
}

void QuantityThumbnailGrid::drawBadge(Canvas& canvas, PhotoItem& item, Point& position,
                                      size_t kind) {
    const std::string key = kBadgeKinds[kind].key;
    BadgeState& state = states_[item.id()][key];
    // Cleared before the early returns, so a badge whose quantity has dropped to zero no longer
    // counts as drawn in badgeAt.
    state = BadgeState{};
    const PropertyRecord* properties = item.properties();
    if (!properties) return;
    const PropertyValue& quantity = properties->get(key);
    if (quantity.isNull() || quantity.toInt() == 0) return;
    state.drawn = true;

    const Kind& k = kinds_[kind];
    const Size badge = k.image ? k.image->frameSize() : Size{};
    if (k.image) k.image->draw(canvas, 0, position.x, position.y);
    const Rect badgeRect = Rect::fromSize(position.x, position.y, badge.width, badge.height);
    useTextStyle(canvas, kQuantityTextStyle);
    canvas.drawText(std::to_string(quantity.toInt()), badgeRect,
                    kTextCenter | kTextVCenter | kTextSingleLine | kTextNoPrefix);

    // The label style must be set before the text is measured, as the extent depends on the font.
    useTextStyle(canvas, kLabelTextStyle);
    const std::string label = formatText("(%s)", {k.label});
    const Size extent = canvas.textExtent(label);
    // The parts follow each other with 2 pixels between them: a badge 20 wide at x 180 puts the
    // label at 202, and a label 40 wide puts the icon at 244.
    const Rect labelRect =
        Rect::fromSize(badgeRect.right + 2, badgeRect.top, extent.width, extent.height);
    canvas.drawText(label, labelRect, kTextVCenter | kTextSingleLine | kTextNoPrefix);

    state.status = resolutionStatus(item, key);
    const ResourceImageList* icon = state.status == 1   ? recommendedIcon_.get()
                                    : state.status == 2 ? minimumIcon_.get()
                                                        : nullptr;
    if (icon) icon->draw(canvas, 0, labelRect.right + 2, badgeRect.top);

    // The recommended icon's height counts even when no icon is drawn, so the row height does not
    // depend on the status. A badge 16 high and an icon 12 high give a row of 17.
    const int32_t iconHeight = recommendedIcon_ ? recommendedIcon_->frameSize().height : 0;
    state.rowHeight = std::max(badge.height, iconHeight) + 1;
    position.y += state.rowHeight;
}

// Gives 1 for below the recommended resolution, 2 for below the minimum; other values draw no
// icon. Without an order configuration nothing is checked and the answer is 0. A source that is
// not an image file is checked with the default size.
int32_t QuantityThumbnailGrid::resolutionStatus(PhotoItem& item, const std::string& key) {
    if (!orderConfig_) return 0;
    DibSize size;
    if (auto* file = dynamic_cast<ImageFile*>(item.source())) {
        try {
            size = file->pixelSize();
        } catch (const Throwable&) {
            size = {};  // unreadable: checked as a photo of no size
        }
    }
    // The flag names the upload limits; the check asks whether it is for a CD.
    return checkProductResolution(*orderConfig_, size.width, size.height, key, !lookupFlag_);
}

// Finds the row under a point by stacking the recorded heights in the order drawBadges used. With
// the area's top at 155 and two rows of 17, the rows start at 155 and 172, so y 180 hits the
// second. A photo whose badges were never painted has no record and gives no hit.
std::optional<QuantityThumbnailGrid::BadgeHit> QuantityThumbnailGrid::badgeAt(
    int32_t x, int32_t y, const GridCell& cell) {
    const Rect area = badgeArea(cell);
    if (!area.contains({x, y})) return std::nullopt;
    RefPtr<PhotoItem> item = itemAt(cell);
    if (!item) return std::nullopt;
    auto photo = states_.find(item->id());
    if (photo == states_.end()) return std::nullopt;
    int32_t top = area.top;
    for (const BadgeKind& kind : kBadgeKinds) {
        auto it = photo->second.find(kind.key);
        // An undrawn kind took no room when painting, so it must not move the top here either.
        if (it == photo->second.end() || !it->second.drawn) continue;
        const Rect row{area.left, top, area.right, top + it->second.rowHeight};
        if (row.contains({x, y})) return BadgeHit{it->second.status, row};
        top = row.bottom;
    }
    return std::nullopt;
}

// Looks up without adding an entry. Null means this badge was never painted; an entry with drawn
// false means it was painted without a quantity.
const QuantityThumbnailGrid::BadgeState* QuantityThumbnailGrid::badgeState(
    const Uuid& photo, const std::string& key) const {
    auto p = states_.find(photo);
    if (p == states_.end()) return nullptr;
    auto k = p->second.find(key);
    return k == p->second.end() ? nullptr : &k->second;
}

std::string QuantityThumbnailGrid::tooltipText(int32_t stringId, PhotoItem& item) const {
    std::string text;
    ResourceStrings::load(stringId, text);
    // Only the photo tooltip has places for a title and a date; the others are used as loaded. A
    // photo without a source fills both places with empty text.
    if (stringId != photoTooltipString_) return text;
    ImageSource* source = item.source();
    if (!source) return formatText(text, {"", ""});
    return formatText(text, {source->title(), DateFormat::userDefault().shortDate(source->date())});
}

void QuantityThumbnailGrid::forgetTooltip() {
    // Zero matches no text id that onMouseState shows, so the next move over the same spot adds
    // the tooltip again.
    tipTextId_ = 0;
    removeTooltip(kTooltipId, false);
}

void QuantityThumbnailGrid::onMouseState(int32_t code) {
    if (code == kMouseLeft) {
        forgetTooltip();
        ThumbnailGrid::onMouseState(code);
        return;
    }
    if (code != kMouseMoved) {
        ThumbnailGrid::onMouseState(code);
        return;
    }
    const Point p = cursorPos();
    const GridCell cell = cellAtPoint(p.x, p.y);
    RefPtr<PhotoItem> item = itemAt(cell);
    int32_t textId = 0;
    Rect rect;
    if (item) {
        // Badges are tried before the thumbnail. Any hit with a status other than 1 or 2 gets the
        // good-resolution text, including 0 when there is no order configuration.
        if (const std::optional<BadgeHit> hit = badgeAt(p.x, p.y, cell)) {
            textId = hit->status == 1   ? kBelowRecommendedString
                     : hit->status == 2 ? kBelowMinimumString
                                        : kGoodResolutionString;
            rect = hit->row;
        } else if (const Rect thumb = thumbnailRect(cell); thumb.contains(p)) {
            textId = photoTooltipString_;
            rect = thumb;
        }
    }
    // Reached with no photo, with the cursor on neither badge nor thumbnail, or with no photo
    // tooltip string set.
    if (textId == 0) {
        forgetTooltip();
        ThumbnailGrid::onMouseState(code);
        return;
    }
    // A nonzero text id implies a photo, so item is not null here. All three values are compared
    // because neighbouring photos can share a text and two badges of one photo differ only in
    // their rectangle. Without the test, every mouse move would remove and add the tooltip again.
    if (textId != tipTextId_ || item->id() != tipPhoto_ || rect != tipRect_) {
        tipTextId_ = textId;
        tipPhoto_ = item->id();
        tipRect_ = rect;
        removeTooltip(kTooltipId, false);
        addTooltip(tooltipText(textId, *item), kTooltipId, &rect, false);
    }
    ThumbnailGrid::onMouseState(code);
}

}  // namespace lh
