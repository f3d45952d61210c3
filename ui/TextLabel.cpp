/*
 * Measures its text to set its own size and draws it in one line with the element's font and
 * colour.
 */
#include "ui/TextLabel.h"

namespace lh {

TextLabel::TextLabel(const std::string& text, bool transparent)
    : WindowlessElement(0, transparent) {
    if (!text.empty()) setText(text, true);
    setAlignment(kAlignCenter, kAlignCenter);
}

TextLabel::TextLabel(int32_t stringId, bool transparent)
    : WindowlessElement(stringId, transparent) {
    setTextFromResource(stringId, true);
    setAlignment(kAlignCenter, kAlignCenter);
}

void TextLabel::paintContent(Canvas& canvas) {
    // The font and colour set here must not carry over to whatever is drawn next on the canvas.
    canvas.save();
    // Without a font or colour of its own, the label uses what the canvas has.
    if (!getFont().isNull()) canvas.setFont(getFont());
    if (getTextColor() != kColorDefault) canvas.setTextColor(getTextColor());
    canvas.drawText(getText(), getInnerRect(),
                    kTextSingleLine | kTextNoPrefix | kTextEditControl | kTextEndEllipsis);
    canvas.restore();
}

Size TextLabel::measureText() const {
    return getFont().textExtent(getText());
}

void TextLabel::onContentChanged() {
    Size s = measureText();
    setSize(s.width, s.height);
    redraw(true, nullptr);
}

}  // namespace lh
