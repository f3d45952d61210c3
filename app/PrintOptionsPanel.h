#pragma once

#include <cstdint>
#include <string>

#include "imaging/PrintJob.h"
#include "ui/CommandHandler.h"
#include "ui/GridLayout.h"
#include "ui/SelectionGroup.h"
#include "ui/SidePanel.h"

namespace lh {

class EditBox;
class ImageButton;
class TextButton;
class ToggleImageButton;

// The print pane's panel below the grid: five page layouts of which one is
// chosen, the number of copies (1 to 99) with buttons to step it, the
// preview and the print button. The panel keeps the copies text within its range; the print
// button and the rest go on to the pane. User-interface thread only.
class PrintOptionsPanel : public SidePanel {
public:
    static constexpr int32_t kHomeButton = 466;
    static constexpr int32_t kHomeBitmap = 498;
    // Layouts: one photo, one framed photo, two, four and sixteen a page.
    static constexpr int32_t kOnePhoto = 428;
    static constexpr int32_t kFramedPhoto = 429;
    static constexpr int32_t kTwoPhotos = 430;
    static constexpr int32_t kFourPhotos = 431;
    static constexpr int32_t kSixteenPhotos = 427;
    static constexpr int32_t kCopiesLabel = 398;
    static constexpr int32_t kMoreCopies = 685;
    static constexpr int32_t kFewerCopies = 686;
    static constexpr int32_t kMoreBitmap = 163;
    static constexpr int32_t kFewerBitmap = 164;
    static constexpr int32_t kCopiesEdit = 399;
    static constexpr int32_t kPrintButton = 426;
    static constexpr int32_t kPreviewButton = 4023;
    static constexpr int32_t kTextStyle = 4;
    static constexpr int32_t kMaxCopies = 99;
    // The black frame of the framed layout, in printer pixels.
    static constexpr int32_t kFrameWidth = 10;

    explicit PrintOptionsPanel(CommandHandler* ownerPane);
    ~PrintOptionsPanel() override;

    // The id of the chosen layout.
    int32_t selectedLayout() const;
    void selectLayout(int32_t id);
    // The copies text as a number; 1 when it is 0 or less.
    int32_t copies() const;
    // The page layout of a layout button; id 0 and mode 0 for any other id.
    static PrintLayout layoutFor(int32_t id);
    // The frame a layout prints around each photo.
    static int32_t frameWidthFor(int32_t id) { return id == kFramedPhoto ? kFrameWidth : 0; }

    // 685 and 686 step the copies. A change of the copies text is brought
    // back into 1 to 99 but goes on. Anything else goes on to the pane.
    bool handleCommand(UiElement* sender, int32_t code);

    EditBox* copiesEdit() const { return copies_.get(); }
    ImageButton* printButton() const { return print_.get(); }
    TextButton* previewButton() const { return preview_.get(); }
    ImageButton* moreButton() const { return more_.get(); }
    ImageButton* fewerButton() const { return fewer_.get(); }
    ToggleImageButton* layoutButton(int32_t id) const;
    SelectionGroup* layouts() const { return group_.get(); }
    GridLayout* grid() const { return grid_.get(); }

private:
    class Handler : public CommandHandler {
    public:
        explicit Handler(PrintOptionsPanel* owner) : owner_(owner) {}
        bool handleCommand(UiElement* sender, int32_t code) override {
            return owner_->handleCommand(sender, code);
        }

    private:
        PrintOptionsPanel* owner_;
    };

    void keepCopiesInRange();

    Handler handler_{this};
    RefPtr<GridLayout> grid_;
    RefPtr<SelectionGroup> group_;
    RefPtr<ToggleImageButton> layoutButtons_[5];
    RefPtr<EditBox> copies_;
    RefPtr<ImageButton> more_;
    RefPtr<ImageButton> fewer_;
    RefPtr<ImageButton> print_;
    RefPtr<TextButton> preview_;
};

}  // namespace lh
