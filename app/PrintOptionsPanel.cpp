/*
 * Builds the print pane's row of controls and turns their state into print settings. The controls
 * report to handler_, which calls handleCommand(): it steps the copies and corrects typed text,
 * and what it returns false for goes on to the owner's handler. The number of copies is stored
 * nowhere but in the edit box's text, and the layout nowhere but in the selection group, so
 * copies() and selectedLayout() read them afresh. layoutFor() then turns the chosen button's id
 * into a PrintLayout.
 */
#include "app/PrintOptionsPanel.h"

#include <algorithm>
#include <cstdlib>

#include "platform/qt/Color.h"
#include "ui/EditBox.h"
#include "ui/FontTable.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/Side.h"
#include "ui/TextButton.h"
#include "ui/ToggleImageButton.h"

namespace lh {
namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
// Room for two digits.
constexpr int32_t kCopiesWidth = 30;
// Runs parallel to kLayoutIds and layoutButtons_: the same index means the same layout in all
// three, so a change of order must be made in both tables.
constexpr int32_t kCheckedBitmaps[] = {394, 393, 395, 396, 397};
constexpr int32_t kLayoutIds[] = {PrintOptionsPanel::kOnePhoto, PrintOptionsPanel::kFramedPhoto,
                                  PrintOptionsPanel::kTwoPhotos, PrintOptionsPanel::kFourPhotos,
                                  PrintOptionsPanel::kSixteenPhotos};

// The leading decimal number of a text, as the copies box is read; 0 when
// there is none. Long digit runs stay large rather than wrapping round, so a
// pasted "4294967297" is too many copies, not one.
int32_t leadingNumber(const std::string& text) {
    // Blanks and tabs are skipped, then one sign is accepted, and reading stops at the first other
    // character: " 12ab" gives 12, "-5" gives -5, "abc" gives 0.
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    // Capping at each digit keeps the product small. "4294967297" reaches 4294967 at its seventh
    // digit, is cut to 1000000 and stays there, so the final cast fits.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1000000);
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

PrintOptionsPanel::PrintOptionsPanel(CommandHandler* ownerPane) : SidePanel(ownerPane) {
    // Linked before any control is made, since they all report to handler_; without the link the
    // print and preview commands would end here.
    handler_.setNext(commandHandler());
    grid_ = makeRef<GridLayout>(1, 9);
    // Columns 0 to 7 shrink to their contents. The ninth is left at its default and holds the
    // preview and print buttons.
    for (int32_t column = 0; column < 8; ++column)
        grid_->setColumnSize(column, GridLayout::kFitChild);
    addChild(grid_.get());

    auto home = makeRef<ImageButton>(kHomeButton, kHomeBitmap, &handler_, 0, 3, kMask);
    home->setAlignment(kAlignLeft, kAlignCenter);
    home->setMargin(8, kSideLeft | kSideTop | kSideRight);
    home->setTooltipFromResource(kHomeButton);
    grid_->addChildAt(home.get(), 0, 0);

    group_ = makeRef<SelectionGroup>();
    for (int i = 0; i < 5; ++i) {
        // The layout's id serves twice, as the command id and as the picture of the unchecked
        // button; the table gives the checked one.
        auto button = makeRef<ToggleImageButton>(kLayoutIds[i], kLayoutIds[i], kCheckedBitmaps[i],
                                                 &handler_, 0, 3, kMask);
        button->setTooltipFromResource(kLayoutIds[i]);
        grid_->addChildAt(button.get(), 0, 1 + i);
        group_->add(button.get());
        layoutButtons_[i] = button;
    }
    // One layout is checked from the start, so selectedLayout() has an id to return before the
    // user clicks.
    layoutButtons_[0]->setChecked(true);

    auto label = makeRef<ImageElement>(kCopiesLabel, 1, kMask, ImageElement::kNatural);
    label->setAlignment(kAlignKeep, kAlignCenter);
    label->setMargin(5, kSideLeft);
    label->setMargin(3, kSideRight | kSideTop);
    grid_->addChildAt(label.get(), 0, 6);

    // Three rows: more, the number, fewer. The middle row is fixed at 18, the height given to the
    // edit box below.
    auto stepper = makeRef<GridLayout>(3, 1);
    stepper->setAlignment(kAlignKeep, kAlignCenter);
    stepper->setColumnSize(0, GridLayout::kFitChild);
    stepper->setRowSize(0, GridLayout::kFitChild);
    stepper->setRowSize(1, 18);
    stepper->setRowSize(2, GridLayout::kFitChild);
    // Auto-repeat lets a held button go on stepping; each step passes through handleCommand() like
    // a single click.
    more_ = makeRef<ImageButton>(kMoreCopies, kMoreBitmap, &handler_, ButtonElement::kAutoRepeat, 3,
                                 kMask);
    more_->setAlignment(kAlignCenter, kAlignBottom);
    more_->setMargin(2, kSideLeft | kSideBottom);
    more_->setTooltipFromResource(kMoreCopies);
    stepper->addChildAt(more_.get(), 0, 0);
    copies_ = makeRef<EditBox>(&handler_, EditBox::kNumberOnly, kAlignCenter);
    copies_->setId(kCopiesEdit);
    copies_->setRect({0, 0, kCopiesWidth, 18});
    copies_->setAlignment(kAlignStretch, kAlignStretch);
    copies_->setMargin(2, kSideLeft | kSideRight);
    auto [font, colour] = FontTable::appStyle(kTextStyle);
    // The qualified name calls UiElement's own setFont rather than one that EditBox may declare.
    // The font and colour are used again for the preview button.
    copies_->UiElement::setFont(font, static_cast<Color>(colour));
    copies_->setTooltipFromResource(kCopiesEdit);
    // copies_ is already assigned here, so a change command raised by this call is recognised in
    // handleCommand().
    copies_->setText("1");
    stepper->addChildAt(copies_.get(), 1, 0);
    fewer_ = makeRef<ImageButton>(kFewerCopies, kFewerBitmap, &handler_, ButtonElement::kAutoRepeat,
                                  3, kMask);
    fewer_->setAlignment(kAlignCenter, kAlignTop);
    fewer_->setMargin(2, kSideLeft);
    fewer_->setMargin(3, kSideTop);
    fewer_->setTooltipFromResource(kFewerCopies);
    stepper->addChildAt(fewer_.get(), 2, 0);
    grid_->addChildAt(stepper.get(), 0, 7);

    // The preview beside the print button, both at the right end: the first
    // column takes the room left.
    auto ends = makeRef<GridLayout>(1, 3, true);
    ends->setAlignment(kAlignStretch, kAlignStretch);
    ends->setColumnSize(0, GridLayout::kAuto);
    ends->setColumnSize(1, GridLayout::kFitChild);
    ends->setColumnSize(2, GridLayout::kFitChild);
    preview_ = makeRef<TextButton>(kPreviewButton, &handler_, 0);
    preview_->setFont(font, static_cast<Color>(colour));
    preview_->setAlignment(kAlignCenter, kAlignCenter);
    preview_->setMargin(8, kSideLeft | kSideTop);
    preview_->setTooltipFromResource(kPreviewButton);
    ends->addChildAt(preview_.get(), 0, 1);
    print_ = makeRef<ImageButton>(kPrintButton, kPrintButton, &handler_, 0, 3, kMask);
    print_->setAlignment(kAlignRight, kAlignCenter);
    print_->setMargin(8, kSideLeft | kSideTop | kSideRight);
    print_->setTooltipFromResource(kPrintButton);
    ends->addChildAt(print_.get(), 0, 2);
    grid_->addChildAt(ends.get(), 0, 8);
}

// Defined here because the header only declares the button and edit box classes that the members
// refer to.
PrintOptionsPanel::~PrintOptionsPanel() = default;

int32_t PrintOptionsPanel::selectedLayout() const {
    return group_->checkedId();
}

void PrintOptionsPanel::selectLayout(int32_t id) {
    group_->setCheckedId(id);
}

// Null for an id that is not one of the five layouts, so callers must check.
ToggleImageButton* PrintOptionsPanel::layoutButton(int32_t id) const {
    for (int i = 0; i < 5; ++i)
        if (kLayoutIds[i] == id) return layoutButtons_[i].get();
    return nullptr;
}

// An empty box, "0" and "-5" all give 1. There is no upper limit here: the 99 is kept by
// correcting the text, not by this method.
int32_t PrintOptionsPanel::copies() const {
    const int32_t value = leadingNumber(copies_->getText());
    return value <= 0 ? 1 : value;
}

// The plain and the framed layout both place one photo a page. They differ in the id, and in the
// frame width that frameWidthFor() gives: 0 or 10.
PrintLayout PrintOptionsPanel::layoutFor(int32_t id) {
    PrintLayout layout;
    switch (id) {
        case kOnePhoto:
        case kFramedPhoto:
            layout.count = 1;
            break;
        case kTwoPhotos:
            layout.count = 2;
            break;
        case kFourPhotos:
            layout.count = 4;
            break;
        case kSixteenPhotos:
            layout.count = 16;
            break;
        default:
            // Returns before id, gap and mode are set, so an unknown id can't pass for a usable
            // layout.
            return layout;  // id 0, mode 0: lays nothing out
    }
    layout.id = id;
    layout.gap = 10;
    layout.mode = 2;
    return layout;
}

bool PrintOptionsPanel::handleCommand(UiElement* sender, int32_t code) {
    if (!sender) return false;
    if (sender == copies_.get()) {
        // Code 7 is the change of the text. False is returned even after a correction, so that the
        // pane hears of the change too.
        if (code == 7) keepCopiesInRange();
        return false;
    }
    const int32_t id = sender->getId();
    if (id != kMoreCopies && id != kFewerCopies) return false;
    // Steps from the number copies() reads, so an empty box counts as 1 and "more" makes it 2. At
    // 1, "fewer" gives 0 and is raised to 1 again. At 99, "more" writes 100, which the change
    // command then brings back to 99.
    const int32_t value = copies() + (id == kMoreCopies ? 1 : -1);
    copies_->setText(std::to_string(std::max(1, value)));
    return true;
}

// Works on the text and writes it back just when something had to change: "-5" becomes "5", "250"
// becomes "99", and an empty box becomes "1" at once.
void PrintOptionsPanel::keepCopiesInRange() {
    std::string text = copies_->getText();
    bool changed = false;
    if (text.find('-') != std::string::npos) {
        text.erase(std::remove(text.begin(), text.end(), '-'), text.end());
        changed = true;
    }
    const int32_t value = leadingNumber(text);
    // With the minus signs gone the value can't be negative, so testing for 0 covers everything
    // below the range, text without a leading number included.
    if (value == 0) {
        text.assign(1, '1');
        changed = true;
    } else if (value > kMaxCopies) {
        text = std::to_string(kMaxCopies);
        changed = true;
    }
    // Setting the text raises this again; the text is then in range and left alone.
    if (changed) copies_->setText(text);
}

}  // namespace lh
