/*
 * Keeps an image under edit as a current and a base image plus a stack of undo records. Applying
 * an operation pushes its record and replaces the current image; undo runs the newest record on
 * the current image and pops it. Commit and revert both empty the stack, then align the two images
 * in opposite directions.
 */
#include "imaging/EditSession.h"

#include "imaging/RotateOp.h"

namespace lh {

EditSession::EditSession(Dib* image) : current_(image), base_(image) {}

EditSession::~EditSession() { revert(); }

void EditSession::commit() {
    while (!records_.empty()) records_.pop_back();
    base_ = current_;
}

void EditSession::revert() {
    while (!records_.empty()) records_.pop_back();
    current_ = base_;
}

bool EditSession::apply(EditingOp* op) {
    RefPtr<UndoOp> record;
    RefPtr<Dib> result = op->apply(current_.get(), &record);
    if (!result) return false;
    // Pushed before current_ changes, so a throwing push_back leaves the session as it was.
    if (record) records_.push_back(record);
    current_ = result;
    changed();
    return true;
}

bool EditSession::undo() {
    if (records_.empty()) return false;
    // The null undo slot means that taking an edit back leaves no record of its own.
    RefPtr<Dib> result = records_.back()->apply(current_.get(), nullptr);
    if (!result) return false;  // a record that restores nothing stays put
    current_ = result;
    records_.pop_back();
    changed();
    return true;
}

int32_t EditSession::lastOpKind() const {
    if (records_.empty() || !records_.back()->origin()) return 0;
    return records_.back()->origin()->kind();
}

int32_t EditSession::totalRotation() const {
    int32_t sum = 0;
    for (const auto& record : records_) {
        // Reduced at each step: 270 and then 180 gives 450 % 360 = 90.
        if (auto* rotate = dynamic_cast<RotateOp*>(record->origin()))
            sum = (sum + rotate->angle()) % 360;
    }
    return sum;
}

bool EditSession::hasNonRotationEdit() const {
    for (const auto& record : records_) {
        if (EditingOp* origin = record->origin(); origin && origin->kind() != EditingOp::kRotate)
            return true;
    }
    return false;
}

bool EditSession::hasInstantFix() const {
    for (const auto& record : records_) {
        if (EditingOp* origin = record->origin(); origin && origin->kind() == EditingOp::kInstantFix)
            return true;
    }
    return false;
}

void EditSession::changed() {
    const int32_t code = 0;
    listeners().notify(static_cast<Dib*>(this), code);
}

}  // namespace lh
