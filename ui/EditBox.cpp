/*
 * Sets an EditControl inside an element and turns its focus, change and key callbacks into the
 * element's commands. Focus given to the element is passed on to the control; when the control
 * gains it an edit starts and the text is saved, and when the control loses it the edit finishes.
 * Return and Escape therefore only move the focus away, and revertPending_ tells the focus-loss
 * path whether to put the saved text back.
 */
#include "ui/EditBox.h"

#include "platform/qt/Keys.h"
#include "platform/qt/Window.h"

namespace lh {

namespace {

uint32_t controlFlags(int32_t flags) {
    uint32_t f = 0;
    if (flags & EditBox::kNumberOnly) f |= EditControl::kNumber;
    if (flags & EditBox::kMultiLine) f |= EditControl::kMultiLine;
    if (flags & EditBox::kWantReturn) f |= EditControl::kWantReturn;
    if (flags & EditBox::kVScroll) f |= EditControl::kVScroll;
    return f;
}

EditControl::Align alignOf(int32_t kind) {
    if (kind == kAlignRight) return EditControl::kAlignRight;
    if (kind == kAlignCenter) return EditControl::kAlignCenter;
    return EditControl::kAlignLeft;
}

}  // namespace

EditBox::EditBox(CommandHandler* handler, int32_t flags, int32_t kind)
    : InputElement(0, false), flags_(flags) {
    if (handler) addCommandHandler(handler);
    edit_ = std::make_unique<EditControl>(getWindow(), static_cast<EditListener*>(this),
                                          controlFlags(flags), alignOf(kind));
    edit_->setRect(getInnerRect());
}

EditBox::~EditBox() {
    // Dropped before the other members, so textAtStart_ and revertPending_ still exist if the
    // control calls back while it goes.
    edit_.reset();
}

std::string EditBox::getText() const {
    return edit_->text();
}
void EditBox::setText(const std::string& text) {
    edit_->setText(text);
}
void EditBox::setTextLimit(int32_t characters) {
    edit_->setLimit(characters);
}
void EditBox::selectAll() {
    edit_->selectAll();
}
void EditBox::focusEdit() {
    edit_->setFocus();
}
bool EditBox::hasFocus() const {
    return edit_->hasFocus();
}

void EditBox::leaveEdit() {
    // When the active window is the control's own, focusing it would not end the edit, so the
    // focus is cleared instead.
    if (Window* active = Window::activeWindow(); active && active != edit_->window())
        active->setFocus();
    else
        Window::clearFocus();
}

void EditBox::cancelEdit() {
    // Must be set before the focus moves, because onEditFocus reads it to choose between restoring
    // and keeping.
    revertPending_ = true;
    leaveEdit();
}

void EditBox::onContentChanged() {
    edit_->setFont(getFont());
    edit_->setTextColor(getTextColor());
}

void EditBox::setAccessName(const std::string& name) {
    InputElement::setAccessName(name);
    edit_->setAccessibleName(accessName());
}

void EditBox::addTooltip(const std::string& text, int32_t toolId, const Rect* rect,
                         bool registerOnly) {
    InputElement::addTooltip(text, toolId, rect, registerOnly);
    edit_->setAccessibleName(accessName());
}

void EditBox::onFocusChanged(bool gained) {
    if (!gained) return;
    if (flags_ & kSelectAllOnFocus) selectAll();
    focusEdit();
}

void EditBox::onSizeChanged() {
    edit_->setRect(getInnerRect());
}

void EditBox::onEditFocus(bool gained) {
    RefPtr<EditBox> keep;  // a handler may let go of the box
    // With a count of zero no reference is taken, as releasing it would bring the count back to
    // zero.
    if (refCount() > 0) keep = this;
    if (gained) {
        textAtStart_ = edit_->text();
        raiseCommand(kCmdEditBegun, this);
        revertPending_ = false;
    } else {
        // Restored before the command goes out, so a handler of kCmdEditCancelled already reads
        // the old text.
        if (revertPending_) edit_->setText(textAtStart_);
        raiseCommand(revertPending_ ? kCmdEditCancelled : kCmdEditEnded, this);
    }
}

void EditBox::onEditChanged() {
    raiseCommand(kCmdTextChanging, this);
}

bool EditBox::onEditKey(uint32_t vk, bool shift, bool ctrl) {
    if (vk == kVkReturn) {
        if (shift || ctrl || (flags_ & kWantReturn)) return false;
        leaveEdit();
        return true;
    }
    if (vk == kVkEscape) {
        cancelEdit();
        return true;
    }
    return false;
}

}  // namespace lh
