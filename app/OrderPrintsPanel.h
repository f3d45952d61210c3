#pragma once

#include <cstdint>
#include <vector>

#include "core/Counted.h"
#include "ui/SidePanel.h"

namespace lh {

class ButtonElement;
class GridLayout;
class ImageButton;
class ResourceLibrary;
class SelectionGroup;
class SettingsStore;
class ToggleImageButton;

// The order panel of the order-prints pane: the way back to the start pane,
// two-of-each, one-of-each, photo on disc, express buy, the three print sizes
// with their badges and +1 / -1 buttons, upload or write to CD, and the
// button that places the order. Every button reports to the owner pane.
class OrderPrintsPanel : public SidePanel {
public:
    // Commands (and element ids).
    static constexpr int32_t kHomeCommand = 466;
    static constexpr int32_t kTwoOfEachCommand = 494;
    static constexpr int32_t kOneOfEachCommand = 495;
    static constexpr int32_t kPhotoOnCDCommand = 496;
    static constexpr int32_t kExpressBuyCommand = 447;
    static constexpr int32_t kMore4x6 = 438, kLess4x6 = 439;
    static constexpr int32_t kMore5x7 = 440, kLess5x7 = 441;
    static constexpr int32_t kMore8x10 = 442, kLess8x10 = 443;
    static constexpr int32_t kPlaceOrderCommand = 497;
    static constexpr int32_t kUploadCommand = 484;
    static constexpr int32_t kWriteCDCommand = 479;
    // Labels and separators.
    static constexpr int32_t kLabel4x6 = 221, kLabel5x7 = 222, kLabel8x10 = 220;
    static constexpr int32_t kSeparatorTop = 253, kSeparatorSizes = 239;
    // Bitmaps.
    static constexpr int32_t kHomeBitmap = 498;
    static constexpr int32_t kTwoOfEachBitmap = 212, kOneOfEachBitmap = 216;
    static constexpr int32_t kPhotoOnCDBitmap = 218;
    static constexpr int32_t kExpressOffBitmap = 215, kExpressOnBitmap = 219;
    static constexpr int32_t kMoreBitmap = 163, kLessBitmap = 164;
    static constexpr int32_t kRadioOnBitmap = 162, kRadioOffBitmap = 161;
    // Strings.
    static constexpr uint32_t kTwoOfEachText = 317, kOneOfEachText = 319, kPhotoOnCDText = 315;
    static constexpr int32_t kPanelWidth = 200;

    // `hasPhotoCD`: the configuration has a photo-CD product. The CD writers
    // are counted now, over the drives `store` names (null: the program's
    // settings). The texts come from `resources`, which must outlive the panel.
    OrderPrintsPanel(CommandHandler* ownerPane, const ResourceLibrary& resources, bool hasPhotoCD,
                     bool expressBuy, SettingsStore* store = nullptr);
    ~OrderPrintsPanel() override;

    // How many CD writers a session over `store`'s drives finds.
    static int countWriters(SettingsStore* store);

    ImageButton* button(int32_t id) const;
    ImageButton* twoOfEach() const { return twoOfEach_.get(); }
    ImageButton* oneOfEach() const { return oneOfEach_.get(); }
    // Null without a photo-CD product.
    ImageButton* photoOnCD() const { return photoOnCD_.get(); }
    ToggleImageButton* expressBuy() const { return express_.get(); }
    // Null without a CD writer.
    ToggleImageButton* uploadRadio() const { return upload_.get(); }
    ToggleImageButton* writeCDRadio() const { return writeCD_.get(); }
    bool hasWriters() const { return writers_ > 0; }
    // The express-buy button's face: 219 while on, 215 while off.
    void showExpressBuy(bool on);

    // Every widget of the panel, enabled or not.
    void enableAll(bool enabled);

private:
    RefPtr<ImageButton> makeButton(int32_t id, int32_t bitmapId, int32_t style = 0);
    RefPtr<GridLayout> sizeRow(int32_t labelId, int32_t badgeId, int32_t more, int32_t less);

    const ResourceLibrary& resources_;
    int writers_ = 0;
    RefPtr<GridLayout> grid_;
    RefPtr<ImageButton> twoOfEach_, oneOfEach_, photoOnCD_;
    RefPtr<ToggleImageButton> express_, upload_, writeCD_;
    RefPtr<SelectionGroup> radios_;
    std::vector<RefPtr<ButtonElement>> buttons_;
};

}  // namespace lh
