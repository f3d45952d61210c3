#pragma once

#include <string>

#include "ui/ButtonElement.h"
#include "ui/TextLabel.h"

namespace lh {

// A text whose click is a command; it has no state visuals.
class TextButton : public ButtonElement {
public:
    // The text is the first line of string `id`.
    TextButton(int32_t id, CommandHandler* handler, int32_t style);
    TextButton(const std::string& text, int32_t id, CommandHandler* handler, int32_t style);

    void layoutAll() override;
    // The label's font; the button takes the text's size in it.
    void setFont(const Font& font, Color color);
    TextLabel* label() const { return label_.get(); }

private:
    void build(const std::string* text);

    RefPtr<TextLabel> label_;
};

}  // namespace lh
