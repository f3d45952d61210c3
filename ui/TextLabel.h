#pragma once

#include <string>

#include "ui/WindowlessElement.h"

namespace lh {

// One line of text, drawn from the inner rectangle's top-left corner and cut
// with "..." when it does not fit. A label is always as large as its text:
// every change of text or font resizes it, and its container then places it.
class TextLabel : public WindowlessElement {
public:
    // Id 0; the text keeps its first line only.
    explicit TextLabel(const std::string& text = {}, bool transparent = true);
    // Id `stringId`; the text is the first line of that string.
    explicit TextLabel(int32_t stringId, bool transparent = true);

    void paintContent(Canvas& canvas) override;
    void onContentChanged() override;
    // The extent of the text in the label's font.
    Size measureText() const;

    // A label while it has a text.
    AccessRole accessRole() const override {
        return getText().empty() ? AccessRole::kNone : AccessRole::kLabel;
    }
};

}  // namespace lh
