#pragma once

#include <string>

#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/EditBox.h"
#include "ui/TextLabel.h"

namespace lh {

// A label that turns into an edit box when clicked or focused (in-place
// renaming). Commands: 4 editing began, 5 ended normally, 6 ended with Escape
// (the label keeps the text from before the edit). The editor is made on the
// first edit and then hidden and shown.
class EditableLabel : public ContainerElement {
public:
    EditableLabel(CommandHandler* handler, int32_t editorKind, bool transparent);

    void beginEdit();
    void endEdit();
    void cancelEdit();
    bool isEditing() const;

    // The editor's text while one exists, else the label's.
    std::string getText() const;
    // The editor's text and the label's (first line).
    void setText(const std::string& text);
    // 0: no limit.
    void setTextLimit(int32_t characters);
    // The label's alignment, not the element's own: the label sits left with a
    // margin of 4, or as placed.
    void setAlignment(int32_t h, int32_t v);
    Alignment getAlignment() const;
    // The element's own, the label's and the editor's.
    void setFont(const Font& font, Color color);

    void onClick(int32_t code) override;
    void onFocusChanged(bool gained) override;
    bool acceptsFocus() const override { return true; }

    // A button named by its text, whose press begins the edit as a click
    // does; while editing, the editor stands in its place, named by the
    // caption of the label's tooltip ("Name").
    AccessRole accessRole() const override;
    std::string accessName() const override;
    uint32_t accessActions() const override { return kAccessPress; }
    bool accessDo(uint32_t action) override;

    TextLabel* label() const { return label_.get(); }
    EditBox* editor() const { return editor_.get(); }

private:
    class EditHandler : public CommandHandler {
    public:
        explicit EditHandler(EditableLabel* owner) : owner_(owner) {}
        bool handleCommand(UiElement* sender, int32_t code) override;

    private:
        EditableLabel* owner_;
    };

    bool finishEdit();

    EditHandler editHandler_{this};
    RefPtr<TextLabel> label_;
    RefPtr<EditBox> editor_;
    int32_t editorKind_;
    int32_t textLimit_ = 0;
};

}  // namespace lh
