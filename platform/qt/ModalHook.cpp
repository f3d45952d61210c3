/*
 * Keeps the one installed modal hook, and a recorder that drives dialogs and sheets from queued
 * actions. Each start is noted first, then the next action of its kind runs, and whatever is still
 * open is ended with Cancel.
 */
#include "platform/qt/ModalHook.h"

#include "platform/qt/Dialog.h"
#include "platform/qt/Sheet.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

ModalHook* current = nullptr;

}  // namespace

ModalHook* ModalHook::install(ModalHook* hook) {
    ModalHook* previous = current;
    current = hook;
    return previous;
}

ModalHook* ModalHook::installed() {
    return current;
}

ModalRecorder::ModalRecorder() : previous_(ModalHook::install(this)) {}

ModalRecorder::~ModalRecorder() {
    // A hook installed later stays in place.
    if (ModalHook::installed() == this) ModalHook::install(previous_);
}

void ModalRecorder::dialogStarted(Dialog& dialog) {
    std::string title;
    if (dialog.window() && dialog.window()->impl()->widget)
        title = dialog.window()->impl()->widget->windowTitle().toStdString();
    seen_.push_back(Seen{false, dialog.number(), title});
    if (!dialogActions_.empty()) {
        // Taken off the queue before it runs: the action may open another dialog and re-enter
        // here, which must get the next action.
        DialogAction action = std::move(dialogActions_.front());
        dialogActions_.pop_front();
        action(dialog);
    }
    if (!dialog.isEnded()) dialog.end(Dialog::kCancel);
}

void ModalRecorder::sheetStarted(Sheet& sheet) {
    seen_.push_back(Seen{true, sheet.pageNumber(0), sheet.title()});
    if (!sheetActions_.empty()) {
        SheetAction action = std::move(sheetActions_.front());
        sheetActions_.pop_front();
        action(sheet);
    }
    if (!sheet.isEnded()) sheet.end(Dialog::kCancel);
}

}  // namespace lh
