/*
 * Swaps a text label for an edit box and back inside one element. beginEdit makes or shows the
 * editor, hides the label and moves the focus; the editor's end and cancel commands reach
 * EditHandler, which calls endEdit or cancelEdit. Both go through finishEdit, which copies the
 * editor's text to the label and reports whether an edit was open, so a repeated end raises no
 * second command.
 */
#include "ui/EditableLabel.h"

#include "platform/qt/Window.h"

namespace lh {

bool EditableLabel::EditHandler::handleCommand(UiElement*, int32_t code) {
    if (code == kCmdEditEnded)
        owner_->endEdit();
    else if (code == kCmdEditCancelled)
        owner_->cancelEdit();
    return true;  // the editor's 4 and 7 go no further
}

EditableLabel::EditableLabel(CommandHandler* handler, int32_t editorKind, bool transparent)
    : ContainerElement(0, transparent), editorKind_(editorKind) {
    if (handler) addCommandHandler(handler);
    label_ = makeRef<TextLabel>(std::string(), true);
    label_->setAlignment(kAlignLeft, kAlignTop);
    label_->setMargin(4, kSideLeft);
    addChild(label_.get());
}

bool EditableLabel::isEditing() const {
    // The editor window's shown state is the only record of the mode; a hidden editor means no
    // edit.
    return editor_ && editor_->getWindow()->isShown();
}

void EditableLabel::beginEdit() {
    if (isEditing()) return;
    if (editor_) {
        // A reused editor is not refilled: setText and finishEdit have kept its text in step with
        // the label's.
        editor_->show(true);
    } else {
        editor_ = makeRef<EditBox>(&editHandler_, EditBox::kSelectAllOnFocus, editorKind_);
        editor_->setText(label_->getText());
        editor_->UiElement::setFont(getFont(), getTextColor());
        editor_->UiElement::setAlignment(kAlignStretch, kAlignStretch);
        // The qualified call passes by the override below, which would name the editor after the
        // label's current text.
        editor_->setAccessName(ContainerElement::accessName());
        addChild(editor_.get());
        // A limit set before the editor existed was only stored, so it is applied here.
        if (textLimit_ > 0) editor_->setTextLimit(textLimit_);
    }
    label_->hide();
    editor_->setFocus();
    raiseCommand(kCmdEditBegun, this);
}

bool EditableLabel::finishEdit() {
    if (!isEditing()) return false;
    // After Escape the EditBox has already restored its starting text, so this copy serves a
    // cancelled edit too.
    label_->setText(editor_->getText(), true);
    // Read before the editor is hidden, since hiding it can take the focus away.
    bool editorHadFocus = editor_->control().hasFocus() || editor_->WindowElement::hasFocus();
    editor_->hide();
    label_->show(true);
    // Only a focus the editor still holds is handed back: when the edit ended
    // because the user went to another control, that control keeps the focus.
    if (editorHadFocus) {
        if (Window* active = Window::activeWindow())
            active->setFocus();
        else
            Window::clearFocus();
    }
    return true;
}

void EditableLabel::endEdit() {
    RefPtr<EditableLabel> keep;
    // Command handlers may let go of this element, so it is held until raiseCommand returns.
    if (refCount() > 0) keep = this;
    if (finishEdit()) raiseCommand(kCmdEditEnded, this);
}

void EditableLabel::cancelEdit() {
    RefPtr<EditableLabel> keep;
    if (refCount() > 0) keep = this;
    if (finishEdit()) raiseCommand(kCmdEditCancelled, this);
}

std::string EditableLabel::getText() const {
    return editor_ ? editor_->getText() : label_->getText();
}

void EditableLabel::setText(const std::string& text) {
    if (editor_) editor_->setText(text);
    label_->setText(text, true);
}

void EditableLabel::setTextLimit(int32_t characters) {
    textLimit_ = characters;
    if (editor_ && characters > 0) editor_->setTextLimit(characters);
}

void EditableLabel::setAlignment(int32_t h, int32_t v) {
    label_->setMargin(h == kAlignLeft ? 4 : 0, kSideLeft);
    label_->setAlignment(h, v);
}

Alignment EditableLabel::getAlignment() const {
    return label_->getAlignment();
}

void EditableLabel::setFont(const Font& font, Color color) {
    UiElement::setFont(font, color);
    label_->setFont(font, color);
    if (editor_) editor_->UiElement::setFont(font, color);
}

void EditableLabel::onClick(int32_t code) {
    if (code == kClickLeftDown) beginEdit();
}

void EditableLabel::onFocusChanged(bool gained) {
    if (gained) beginEdit();
}

AccessRole EditableLabel::accessRole() const {
    return isEditing() ? AccessRole::kNone : AccessRole::kPushButton;
}

std::string EditableLabel::accessName() const {
    const std::string& shown = label_->getText();
    return shown.empty() ? ContainerElement::accessName() : shown;
}

bool EditableLabel::accessDo(uint32_t action) {
    if (action != kAccessPress) return false;
    beginEdit();
    return true;
}

}  // namespace lh
