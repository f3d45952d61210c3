/*
 * Shows a picture scaled to the view, with an optional frame around it, a panel of small images
 * over it and a tool that may take over painting and input. What gets painted is a scaled copy,
 * display_, which rebuildDisplay makes anew when the picture, its pixels, the frame or the view's
 * size changes. Painting, framing and hit tests all take the position from pictureRect. Calls that
 * let a tool work hold a local reference, since the tool may be replaced meanwhile.
 */
#include "ui/ImageView.h"

#include <algorithm>
#include <exception>

#include "core/Exception.h"
#include "imaging/FitFactor.h"
#include "platform/qt/Canvas.h"
#include "resources/ResourceBitmap.h"
#include "ui/ImageElement.h"
#include "ui/PictureCanvas.h"
#include "ui/Placement.h"
#include "ui/ResourceBitmaps.h"
#include "ui/ResourceImageList.h"
#include "ui/StackPanel.h"

namespace lh {

namespace {

// Stretching the picture would change its shape, so a stretched (or unset)
// axis centres it.
int32_t pictureAlignment(int32_t code, int32_t before, int32_t after) {
    return code == before || code == after ? code : kAlignCenter;
}

}  // namespace

void ImageView::ImageListener::onEvent(Counted* source, const int32_t*) {
    owner_->onImageChanged(source);
}

// Passes a command from the overlay on as the view's own. The sender is kept, so a listener can
// tell the images apart.
bool ImageView::OverlayCommands::handleCommand(UiElement* sender, int32_t code) {
    owner_->raiseCommand(code, sender);
    return true;
}

ImageView::ImageView(bool transparent)
    : ContainerElement(0, transparent), overlay_(new StackPanel(true)) {
    overlay_->setAlignment(kAlignRight, kAlignBottom);
    addChild(overlay_.get());
    overlay_->hide();
    overlay_->addCommandHandler(&overlayCommands_);
}

ImageView::~ImageView() {
    // Done while picture_ is still set, because the image is found through it. The image may live
    // on and must not call a listener that is gone.
    listenToImage(false);
    // The tool may outlive the view (its owner keeps it); it is not told detach.
    if (tool_) tool_->setView(nullptr);
    tool_ = nullptr;
    display_ = nullptr;
    picture_ = nullptr;
}

ContainerElement* ImageView::overlay() const {
    return overlay_.get();
}

void ImageView::setFrameBitmap(int32_t bitmapId) {
    frame_ = PixelImage();
    frameLoaded_ = false;
    if (bitmapId > 0) {
        ResourceBitmap bitmap;
        if (ResourceBitmaps::load(bitmapId, bitmap)) {
            frame_ = toPixelImage(bitmap);
            frameLoaded_ = true;
        }
    }
    // The frame takes its room from the picture.
    if (picture_) {
        displayChanged();
        setLayoutBusy(true);
        layoutAll();
        setLayoutBusy(false);
    }
    invalidate(nullptr);
}

ImageView::DisplayFit ImageView::displayFit() const {
    const Rect client = getClientRect();
    DisplayFit fit;
    fit.clientWidth = client.width();
    fit.clientHeight = client.height();
    fit.frameWidth = frameLoaded_ ? frame_.width() / 3 : 0;
    fit.frameHeight = frameLoaded_ ? frame_.height() / 3 : 0;
    return fit;
}

// `fitted` says that `size` is already that of a scaled copy, which must not be scaled a second
// time.
DibSize ImageView::DisplayFit::rectSize(DibSize size, bool fitted) const {
    int32_t w = size.width, h = size.height;
    if (!fitted && w > 0 && h > 0) {
        const double f = fitFactor(w, h, clientWidth - 2 * frameWidth,
                                   clientHeight - 2 * frameHeight, true);
        // The upper bound keeps the conversion to int32_t in range; the lower one leaves a very
        // thin picture at least 1 pixel.
        w = std::max(1, static_cast<int32_t>(std::clamp(f * w, 0.0, 2e9)));
        h = std::max(1, static_cast<int32_t>(std::clamp(f * h, 0.0, 2e9)));
    }
    // Picture and frame together stay within the client area: a width of 300 with a border of 10
    // in a client of 200 gives min(320, 200) - 20 = 180. A client narrower than both borders makes
    // the result negative.
    return {std::min(w + 2 * frameWidth, clientWidth) - 2 * frameWidth,
            std::min(h + 2 * frameHeight, clientHeight) - 2 * frameHeight};
}

Rect ImageView::pictureRect() const {
    if (!picture_) return getInnerRect();
    // Once there is a copy its size counts; until then the picture's own size is scaled to fit.
    const Picture* sized = display_ ? display_.get() : picture_.get();
    const DisplayFit fit = displayFit();
    if (fit.clientWidth == 0 || fit.clientHeight == 0) return {};
    const DibSize size = fit.rectSize(sized->getSize(), display_ != nullptr);
    const int32_t fw = fit.frameWidth, fh = fit.frameHeight;

    const Alignment own = getAlignment();
    const Alignment placed{pictureAlignment(own.h, kAlignLeft, kAlignRight),
                           pictureAlignment(own.v, kAlignTop, kAlignBottom)};
    // Aligned together with its frame, then reduced to the picture: 180 by 60 with a border of 10
    // is placed as 200 by 80, and 10 pixels come off each side.
    const Rect r = alignRect({0, 0, size.width + 2 * fw, size.height + 2 * fh}, getInnerRect(),
                             placed, getMargins(), false, false);
    return {r.left + fw, r.top + fh, r.right - fw, r.bottom - fh};
}

void ImageView::rebuildDisplay() {
    // Cleared first, or pictureRect would measure the old copy instead of the picture.
    display_ = nullptr;
    if (!picture_) return;
    const Rect r = pictureRect();
    if (r.isEmpty()) return;
    try {
        // In the screen's own form: painting it, each frame of a drag, is
        // then a plain copy rather than a conversion of every pixel.
        display_ = picture_->createScaled(r.width(), r.height(), true, 4);
    } catch (const Throwable&) {
        display_ = nullptr;  // not shown rather than a failed paint or layout
    } catch (const std::exception&) {
        display_ = nullptr;
    }
}

// The copy comes first, so that the tool finds the new rectangle when it is told.
void ImageView::displayChanged() {
    rebuildDisplay();
    if (tool_) {
        RefPtr<EditTool> keep(tool_);
        keep->onViewResized();
    }
}

void ImageView::listenToImage(bool on) {
    Dib* image = picture_ ? picture_->getDib() : nullptr;
    if (!image) return;
    if (on)
        image->listeners().add(&imageListener_);
    else
        image->listeners().remove(&imageListener_);
}

void ImageView::setPicture(Picture* picture) {
    if (picture == picture_.get()) return;
    // The listener leaves the old image before picture_ changes and joins the new one after, since
    // listenToImage goes through picture_.
    listenToImage(false);
    if (picture) clearOverlay();
    picture_ = picture;
    // Without a picture the old display copy must not stay on screen either.
    displayChanged();
    redraw(true, nullptr);
    if (picture_) {
        setLayoutBusy(true);
        listenToImage(true);
        layoutAll();
        setLayoutBusy(false);
        setOverlayVisible(true);
    } else {
        overlay_->hide();
    }
}

void ImageView::onImageChanged(Counted* source) {
    if (!picture_ || source != picture_->getDib()) return;
    // A listener may let go of the view.
    RefPtr<ImageView> keep(refCount() > 0 ? this : nullptr);
    displayChanged();
    redraw(true, nullptr);
    notify(kImageChanged);
    // Runs after the listeners, so the view must still exist here.
    layoutAll();
}

void ImageView::notify(int32_t code) {
    listeners_.notify(static_cast<Counted*>(this), code);
}

void ImageView::setTool(EditTool* tool) {
    if (tool == tool_.get()) return;
    if (RefPtr<EditTool> old = tool_) {
        // The old tool detaches while it still has its view, and the new one gets its view before
        // it attaches.
        old->detach();
        old->setView(nullptr);
    }
    tool_ = tool;
    if (tool_) {
        RefPtr<EditTool> keep(tool_);
        keep->setView(this);
        keep->attach();
    }
    // The crop tool hides the overlay; another kind, or no tool, shows it.
    setOverlayVisible(!(tool_ && tool_->kind() == EditTool::kCropTool));
}

void ImageView::setOverlayVisible(bool visible) {
    if (!visible) {
        overlay_->hide();
        return;
    }
    overlay_->show(true);
    overlay_->invalidate(nullptr);
}

bool ImageView::addImage(int32_t id, int32_t bitmapId, int32_t maskColour) {
    RefPtr<ImageElement> image;
    try {
        image = new ImageElement(bitmapId, 1, maskColour, ImageElement::kNatural);
    } catch (const Exception&) {
        return false;
    }
    // Replaces the bitmap id the element was built with, so that setImageTooltip finds it by `id`.
    image->setId(id);
    if (imageCursor_) image->setCursor(imageCursor_);
    overlay_->addChild(image.get());
    setOverlayVisible(true);
    return true;
}

void ImageView::setImageTooltip(int32_t id, const std::string& text) {
    if (UiElement* image = overlay_->findChild(id)) image->setTooltip(text);
}

void ImageView::clearOverlay() {
    overlay_->removeAllChildren();
    overlay_->hide();
}

void ImageView::setOverlayMargin(int32_t value, int32_t sides) {
    overlay_->setMargin(value, sides);
}

void ImageView::setOverlayAlignment(int32_t h, int32_t v) {
    overlay_->setAlignment(h, v);
}

void ImageView::drawDisplay(Canvas& canvas) const {
    if (!display_) return;
    const Rect r = pictureRect();
    PictureCanvas target(canvas);
    display_->draw(target, r.left, r.top, 1.0);
}

// A tool that returns true has painted the picture; false or an exception falls back to the scaled
// copy. The frame goes on last in either case.
void ImageView::paintContent(Canvas& canvas) {
    bool drawn = false;
    if (tool_) {
        RefPtr<EditTool> keep(tool_);
        try {
            drawn = keep->paint(canvas);
        } catch (const Throwable&) {
            drawn = false;
        } catch (const std::exception&) {
            drawn = false;
        }
    }
    if (!drawn) drawDisplay(canvas);
    paintFrame(canvas);
}

void ImageView::paintFrame(Canvas& canvas) {
    if (!frameLoaded_) return;
    const int32_t fw = frame_.width() / 3, fh = frame_.height() / 3;
    // Tiles of no width or height would never step through the frame.
    if (fw <= 0 || fh <= 0) return;
    const Rect p = pictureRect();
    const Rect r{p.left - fw, p.top - fh, p.right + fw, p.bottom + fh};
    const PixelView tiles = frame_.view();
    auto tile = [&](int32_t column, int32_t row, int32_t x, int32_t y) {
        canvas.drawPixels(tiles, Rect::fromSize(column * fw, row * fh, fw, fh), {x, y});
    };
    // Draws the left, top and right edges and leaves the centre free for the picture. With r from
    // 0 to 200 and fw = 30 the top tiles start at 30 to 150; the last ends at 180, and the corner
    // at 170 covers the excess.
    for (int32_t y = r.top; y < r.bottom - fh; y += fh) {
        const int32_t row = y == r.top ? 0 : 1;
        tile(0, row, r.left, y);
        if (row == 0)
            for (int32_t x = r.left + fw; x < r.right - fw; x += fw) tile(1, 0, x, y);
        // After the edge, so that an edge tile running over never covers the corner.
        tile(2, row, r.right - fw, y);
    }
    // The bottom row comes last, because the side tiles above may run into it.
    const int32_t bottom = r.bottom - fh;
    for (int32_t x = r.left; x < r.right - fw; x += fw) tile(x == r.left ? 0 : 1, 2, x, bottom);
    tile(2, 2, r.right - fw, bottom);
}

bool ImageView::pointerOverPicture() const {
    return pictureRect().contains(cursorPos());
}

Cursor ImageView::currentCursor() {
    if (!tool_ || !pointerOverPicture()) return {};
    RefPtr<EditTool> keep(tool_);
    return keep->cursor();
}

void ImageView::onSizeChanged() {
    // The copy is made before the base class handles the new size; the tool hears last, when both
    // are done.
    rebuildDisplay();
    ContainerElement::onSizeChanged();
    if (tool_) {
        RefPtr<EditTool> keep(tool_);
        keep->onViewResized();
    }
}

void ImageView::onMouseState(int32_t code) {
    if (!tool_ || !pointerOverPicture()) return;
    RefPtr<EditTool> keep(tool_);
    keep->onMouseState(code);
}

bool ImageView::accessDo(uint32_t action) {
    if (action != kAccessOpen) return false;
    raiseCommand(kCmdDoubleClicked, this);
    return true;
}

void ImageView::onClick(int32_t code) {
    InputElement::onClick(code);
    // A drag stays with the tool even when the pointer has left the picture, so a click code that
    // arrives outside still reaches it. When the tool answers true, no command is raised.
    if (tool_ && (tool_->isDragging() || pointerOverPicture())) {
        // The tool's work may end with a listener switching tools.
        RefPtr<EditTool> keep(tool_);
        if (keep->onClick(code)) return;
    }
    if (code == kClickLeftDown)
        raiseCommand(kCmdClicked, this);
    else if (code == kClickLeftDouble)
        raiseCommand(kCmdDoubleClicked, this);
}

}  // namespace lh
