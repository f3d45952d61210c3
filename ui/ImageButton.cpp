/*
 * Turns button states into frames of an image child and keeps the button as large as one frame. A
 * later change of picture runs in a fixed order: the face takes it, the button takes the frame
 * size, and onStateChanged picks the frame again. The caption is a second child, created on first
 * use, so code touching it must allow for null.
 */
#include "ui/ImageButton.h"

#include "ui/FontTable.h"

namespace lh {

ImageButton::ImageButton(int32_t id, int32_t bitmapId, CommandHandler* handler, int32_t style,
                         int32_t frameCount, int32_t maskColour)
    : ButtonElement(id, handler, style, true) {
    // Settled first, since the face and the tooltip both use the resolved id.
    if (bitmapId == -1) bitmapId = id;
    face_ = makeRef<ImageElement>(bitmapId, frameCount, maskColour, ImageElement::kNatural);
    // Replaces the centring that the natural mode gave the face in its constructor.
    face_->setAlignment(kAlignStretch, kAlignStretch);
    takeFrameSize();
    addChild(face_.get());
    setTooltipFromResource(bitmapId);
}

ImageButton::ImageButton(int32_t id, int32_t bitmapId, int32_t maskColour)
    : ImageButton(id, bitmapId, nullptr, 0, 3, maskColour) {}

void ImageButton::takeFrameSize() {
    Size f = face_->frameSize();
    setSize(f.width, f.height);
}

void ImageButton::onStateChanged() {
    int32_t frame = getState();
    // State 3 on a strip of three frames ends at frame 0.
    if (frame < 0 || frame >= face_->frameCount()) frame = 0;
    if (face_->getFrame() == frame) return;
    if (text_ && textShift_ > 0) {
        int32_t shift = frame == kPressed ? textShift_ : 0;
        text_->setMargin(shift, kSideLeft | kSideTop);
    }
    face_->setFrame(frame);
}

void ImageButton::setText(const std::string& text, int32_t shift) {
    if (!text_) {
        text_ = makeRef<TextLabel>(text, true);
        text_->setAlignment(kAlignCenter, kAlignCenter);
        addChild(text_.get());
    } else {
        text_->setText(text, true);
    }
    textShift_ = shift;
}

void ImageButton::setImage(int32_t bitmapId, int32_t frameCount, int32_t maskColour) {
    face_->setBitmap(bitmapId, frameCount, maskColour, ImageElement::kNatural);
    takeFrameSize();
    // A swap from one frame to three while pressed leaves the face at frame 0; this moves it to
    // the pressed frame.
    onStateChanged();
}

void ImageButton::setDib(const Dib& image, int32_t frameCount) {
    face_->setDib(image, frameCount, ImageElement::kNatural);
    takeFrameSize();
    onStateChanged();
}

void ImageButton::setFont(const Font& font, Color color) {
    UiElement::setFont(font, color);
    if (text_) text_->setFont(font, color);
}

void ImageButton::setFont(int32_t textStyle) {
    auto [font, color] = FontTable::appStyle(textStyle);
    setFont(font, static_cast<Color>(color));
}

}  // namespace lh
