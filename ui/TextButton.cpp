/*
 * Wraps a label in a button that takes its size from the measured text, both when built and when
 * the font changes.
 */
#include "ui/TextButton.h"

namespace lh {

TextButton::TextButton(int32_t id, CommandHandler* handler, int32_t style)
    : ButtonElement(id, handler, style, true) {
    build(nullptr);
}

TextButton::TextButton(const std::string& text, int32_t id, CommandHandler* handler, int32_t style)
    : ButtonElement(id, handler, style, true) {
    build(&text);
}

void TextButton::build(const std::string* text) {
    label_ = makeRef<TextLabel>(getId(), true);
    // The label starts with the text of string getId(); a given text, even an empty one, replaces
    // it.
    if (text) label_->setText(*text, true);
    // The label is placed by layoutAll, which gives it the whole client rectangle.
    label_->setAlignment(kAlignUnset, kAlignUnset);
    addChild(label_.get());
    Size s = label_->measureText();
    setSize(s.width, s.height);
    setAlignment(kAlignCenter, kAlignCenter);
    layoutAll();
    setTooltipFromResource(getId());
}

void TextButton::layoutAll() {
    // Does nothing until build has made the label.
    if (!label_) return;
    Rect r = getClientRect();
    label_->setRect(r);
}

void TextButton::setFont(const Font& font, Color color) {
    if (!label_) return;
    label_->setFont(font, color);
    // A bolder or larger font needs more room: the text is never cut.
    const Size s = label_->measureText();
    setSize(s.width, s.height);
    layoutAll();
}

}  // namespace lh
