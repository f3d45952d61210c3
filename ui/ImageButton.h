#pragma once

#include "ui/ButtonElement.h"
#include "ui/ImageElement.h"
#include "ui/TextLabel.h"

namespace lh {

// A button whose face is one frame of a skinned strip, chosen by the state
// (normal, pressed, hot, disabled); a state the strip has no frame for shows
// frame 0. It may carry a caption that moves down and right while pressed.
class ImageButton : public ButtonElement {
public:
    // Bitmap id -1: the element id. The button takes one frame's size and the
    // tooltip of string `bitmapId`. Throws when the strip cannot be loaded.
    ImageButton(int32_t id, int32_t bitmapId, CommandHandler* handler, int32_t style,
                int32_t frameCount, int32_t maskColour);
    // A plain push button with a strip of three state frames.
    ImageButton(int32_t id, int32_t bitmapId, int32_t maskColour);

    void onStateChanged() override;
    // The first call adds a centred caption (first line of `text`); `shift` is
    // how far it moves while pressed.
    void setText(const std::string& text, int32_t shift);
    void setImage(int32_t bitmapId, int32_t frameCount, int32_t maskColour);
    void setDib(const Dib& image, int32_t frameCount);
    // For the button and its caption.
    void setFont(const Font& font, Color color);
    // The application's text style `textStyle`.
    void setFont(int32_t textStyle);

    ImageElement* face() const { return face_.get(); }
    TextLabel* textLabel() const { return text_.get(); }

private:
    void takeFrameSize();

    RefPtr<ImageElement> face_;
    RefPtr<TextLabel> text_;
    int32_t textShift_ = 0;
};

}  // namespace lh
