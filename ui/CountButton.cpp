/*
 * Builds a badge, a small container with a picture and a number label, on top of an image button,
 * and shows or hides it as the count changes.
 */
#include "ui/CountButton.h"

#include <string>

#include "ui/FontTable.h"

namespace lh {

CountButton::CountButton(int32_t id, int32_t badgeBitmapId, int32_t bitmapId,
                         CommandHandler* handler, int32_t style, int32_t frameCount,
                         int32_t maskColour)
    : ImageButton(id, bitmapId, handler, style, frameCount, maskColour) {
    badge_ = makeRef<ContainerElement>(0, true);
    // Presses on the badge act on the button.
    badge_->setMouseDelegate(this);
    badgeImage_ = makeRef<ImageElement>(badgeBitmapId, 1, static_cast<int32_t>(kMaskKey),
                                        ImageElement::kNatural);
    label_ = makeRef<TextLabel>(std::string(), true);
    auto [font, color] = FontTable::appStyle(kCountStyle);
    label_->setFont(font, static_cast<Color>(color));
    Size b = badgeImage_->frameSize();
    badge_->setSize(b.width, b.height);
    badge_->setAlignment(kAlignLeft, kAlignTop);
    addChild(badge_.get());
    badge_->addChild(badgeImage_.get());
    badge_->addChild(label_.get());
    // addChild shows what it adds, so the badge is hidden last and stays so until setCount gets a
    // number other than 0.
    badge_->hide();
}

void CountButton::setCount(int32_t n) {
    label_->setText(std::to_string(n));
    if (showCount_ && n != 0)
        badge_->show(true);
    else
        badge_->hide();
    invalidate(nullptr);
}

void CountButton::onStateChanged() {
    ImageButton::onStateChanged();
    // The badge is null until the constructor body has made it, so a state change before that
    // reaches only the base class.
    if (badge_) badge_->redraw(false, nullptr);
}

}  // namespace lh
