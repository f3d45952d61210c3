/*
 * Shows a small window of introduction pages and steps through them. Buttons and check box report
 * through handler_ to handleCommand, which turns the page, writes the setting or asks for the
 * close. Closing takes two steps: requestClose posts kCloseCode, and close() runs when that
 * message arrives, so a button is not released during its own click. root_ marks the window as
 * open: create() sets it and close() clears it. The Window object stays after a close and serves
 * the next create().
 */
#include "app/QuickStartWindow.h"

#include <utility>

#include "platform/qt/Canvas.h"
#include "platform/qt/Color.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ContainerElement.h"
#include "ui/FontTable.h"
#include "ui/GridLayout.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "ui/ResourceCursors.h"
#include "ui/ResourceImageList.h"
#include "ui/TextLabel.h"
#include "ui/ToggleImageButton.h"

namespace lh {

namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr int32_t kNoMask = -1;

// A null image means no usable icon, and create() then sets none.
PixelImage programIcon(const ResourceLibrary& resources) {
    try {
        if (auto icon = resources.icon(1)) return toPixelImage(*icon);
    } catch (const std::exception&) {
        // A damaged icon leaves the window with the desktop's.
    }
    return {};
}

}  // namespace

QuickStartWindow::QuickStartWindow(const ResourceLibrary& resources, std::function<void()> onClosed)
    : resources_(resources), onClosed_(std::move(onClosed)) {}

// root_ was made with a raw pointer to the window, so it is released first. onClosed_ does not run
// here, only in close().
QuickStartWindow::~QuickStartWindow() {
    root_.reset();
    window_.reset();
}

// The one id is the command, the bitmap and the tooltip string at once, so a new button made here
// needs all three under the same number.
RefPtr<ImageButton> QuickStartWindow::makeButton(int32_t id, int32_t frames, int32_t mask) {
    auto button = makeRef<ImageButton>(id, id, &handler_, 0, frames, mask);
    button->setCursor(resourceCursor(kHandCursor));
    button->setTooltipFromResource(id);
    return button;
}

void QuickStartWindow::create(Window* owner) {
    if (root_) return;
    closing_ = false;
    // Title, icon and frame settings are made once, with the window. A later create() finds
    // window_ still there and builds only the elements anew.
    if (!window_) {
        window_ = Window::createTopLevel(this, resources_.string(kCaptionString));
        const PixelImage icon = programIcon(resources_);
        if (!icon.isNull()) window_->setIcon(icon);
        window_->setCloseBox(false);
        // Laid out for one size: no resize handle at the bottom edge.
        window_->setUserResizable(false);
    }
    window_->setOwner(owner);
    // Only the size matters here, as centerOver sets the place below. Of the 475 pixels of height
    // the page takes 403, which leaves 72 for the bar.
    window_->setRect(Rect::fromSize(0, 0, kClientWidth, kClientHeight));

    root_ = makeRef<ContainerElement>(window_.get());
    root_->enableTooltips(true);
    grid_ = makeRef<GridLayout>(2, 1, false);
    grid_->setAlignment(kAlignStretch, kAlignStretch);
    grid_->setRowSize(0, kPageHeight);
    grid_->setRowSize(1, GridLayout::kAuto);
    grid_->setColumnSize(0, GridLayout::kAuto);
    root_->addChild(grid_.get());
    pageImage_ = makeRef<ImageElement>(kPageBitmaps[0], 1, kNoMask, ImageElement::kNatural);
    grid_->addChildAt(pageImage_.get(), 0, 0);

    bar_ = makeRef<GridLayout>(1, 4, false);
    bar_->setAlignment(kAlignStretch, kAlignStretch);
    bar_->setRowSize(0, GridLayout::kAuto);
    bar_->setColumnSize(0, GridLayout::kAuto);
    for (int32_t column = 1; column < 4; ++column)
        bar_->setColumnSize(column, GridLayout::kFitChild);
    grid_->addChildAt(bar_.get(), 1, 0);

    checkCell_ = makeRef<GridLayout>(1, 2, true);
    checkCell_->setMargin(10, kSideLeft);
    checkCell_->setColumnSize(0, GridLayout::kFitChild);
    checkCell_->setColumnSize(1, GridLayout::kFitChild);
    checkCell_->setRowSize(0, GridLayout::kAuto);
    checkCell_->setAlignment(kAlignLeft, kAlignStretch);
    bar_->addChildAt(checkCell_.get(), 0, 0);
    // The box does not toggle itself: handleCommand does, and writes the setting.
    check_ =
        makeRef<ToggleImageButton>(kCheckBox, kUncheckedFace, kCheckedFace, &handler_, 0, 3, kMask);
    // The box starts ticked at each create(); the stored setting is not read here.
    check_->setChecked(true);
    check_->setAccessNameFromResource(kCheckBox);  // the label beside it
    check_->setCursor(resourceCursor(kHandCursor));
    checkCell_->addChildAt(check_.get(), 0, 0);
    label_ = makeRef<TextLabel>(std::string(), true);
    label_->setTextFromResource(kCheckBox, true);
    auto [font, colour] = FontTable::appStyle(kLabelStyle);
    if (!font.isNull()) label_->setFont(font, static_cast<Color>(colour));
    label_->setMargin(2, kSideLeft);
    label_->setAlignment(kAlignLeft, kAlignCenter);
    checkCell_->addChildAt(label_.get(), 0, 1);

    previous_ = makeButton(kPreviousButton, 4, kMask);
    previous_->setMargin(10, kSideRight);
    bar_->addChildAt(previous_.get(), 0, 1);
    next_ = makeButton(kNextButton, 4, kMask);
    bar_->addChildAt(next_.get(), 0, 2);
    close_ = makeButton(kCloseButton, 1, kNoMask);
    close_->setMargin(70, kSideLeft);
    close_->setMargin(10, kSideRight);
    bar_->addChildAt(close_.get(), 0, 3);

    // A resize reported during setRect above would have found no root_, so the root gets its
    // bounds here, before it is shown.
    onWindowResized();
    root_->show(true);
    // showPage uses the page picture and the three buttons without checking them, so it has to
    // come after they are made.
    showPage(0);
    window_->centerOver(owner);
    window_->show(true);
    window_->raiseAndActivate();
}

ImageButton* QuickStartWindow::button(int32_t id) const {
    // The pointers are null before create() and after close(), hence the check on b.
    for (ImageButton* b : {previous_.get(), next_.get(), close_.get()})
        if (b && b->getId() == id) return b;
    return nullptr;
}

bool QuickStartWindow::handleCommand(UiElement* sender, int32_t) {
    if (!sender || !root_) return false;
    switch (sender->getId()) {
        case kPreviousButton:
            showPage(page_ - 1);
            return true;
        case kNextButton:
            showPage(page_ + 1);
            return true;
        case kCloseButton:
            requestClose();
            return true;
        case kCheckBox: {
            // State 0 is unticked, so this is the state after the click. The setting says the
            // opposite of the box: a click on a ticked box gives checked = false and writes true.
            const bool checked = check_->checkState() == 0;
            check_->setChecked(checked);
            // Written now, so the choice holds however the program ends.
            SettingsAccess().writeBool(kSetting, !checked);
            return true;
        }
        default:
            return false;
    }
}

void QuickStartWindow::showPage(int32_t index) {
    // Indexes out of range are ignored, so handleCommand can pass page_ - 1 or page_ + 1 as it is:
    // on page 0 the previous button would ask for -1 and nothing changes.
    if (!root_ || index < 0 || index >= kPageCount) return;
    page_ = index;
    pageImage_->setBitmap(kPageBitmaps[index], 1, kNoMask, ImageElement::kNatural);
    pageImage_->invalidate(nullptr);
    previous_->enable(index > 0);
    next_->enable(index < kPageCount - 1);
    // Only the picture changes: index 4 shows 711, the others 710. The button's id stays
    // kCloseButton, so the command is the same on the last page.
    closeFace_ = index == kPageCount - 1 ? kDoneFace : kCloseButton;
    close_->setImage(closeFace_, 1, kNoMask);
}

void QuickStartWindow::requestClose() {
    if (window_ && root_) window_->post(kCloseCode, 0);
}

void QuickStartWindow::close() {
    // Several close requests may be waiting. The first to arrive does the work, and later ones
    // find root_ null; closing_ stops a call that comes in while the elements are being released.
    if (!root_ || closing_) return;
    closing_ = true;
    window_->show(false);
    bar_.reset();
    checkCell_.reset();
    grid_.reset();
    pageImage_.reset();
    check_.reset();
    label_.reset();
    previous_.reset();
    next_.reset();
    close_.reset();
    root_.reset();
    closing_ = false;
    // Runs last, when isOpen() is already false, so the callback may call create() again.
    if (onClosed_) onClosed_();
}

void QuickStartWindow::onWindowPaint(Canvas&) {}

void QuickStartWindow::onWindowResized() {
    if (root_ && window_) {
        const Rect client = window_->clientRect();
        root_->setBounds(0, 0, client.width(), client.height());
    }
}

bool QuickStartWindow::onWindowMessage(const Message& message) {
    if (message.code != kCloseCode) return false;
    close();
    return true;
}

bool QuickStartWindow::onWindowClose() {
    // The desktop's close (Alt+F4) cannot be refused everywhere: it counts as
    // the close button.
    requestClose();
    return false;
}

}  // namespace lh
