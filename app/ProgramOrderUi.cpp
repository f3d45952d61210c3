/*
 * Passes the order job's messages to the services' boxes and keeps its waits as a stack, where
 * beginWait adds one, endWait drops the newest, and pump and waitDialog turn to the newest alone.
 */
#include "app/ProgramOrderUi.h"

#include "platform/qt/WaitCursor.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "ui/WaitDialog.h"

namespace lh {

struct ProgramOrderUi::Wait {
    WaitCursor cursor;
    // Declared after the cursor, so it is destroyed first: the window goes before the wait cursor
    // ends.
    std::unique_ptr<WaitDialog> dialog;
};

ProgramOrderUi::ProgramOrderUi(const AppServices& services) : services_(services) {}
ProgramOrderUi::~ProgramOrderUi() = default;

void ProgramOrderUi::showMessage(uint32_t stringId) {
    services_.ui->messageBoxId(stringId);
}

void ProgramOrderUi::showText(const std::string& text) {
    services_.ui->messageBox(text);
}

bool ProgramOrderUi::ask(const std::string& question) {
    return services_.ui->messageBox(question, true);
}

void ProgramOrderUi::beginWait(uint32_t stringId) {
    auto wait = std::make_unique<Wait>();
    Window* owner = Window::activeWindow();
    if (!owner) owner = services_.ui->mainWindow();
    wait->dialog = std::make_unique<WaitDialog>(services_.resources->string(stringId), owner);
    wait->dialog->show();
    // Stored only once the window is up; an exception before this leaves the stack as it was.
    waits_.push_back(std::move(wait));
}

void ProgramOrderUi::endWait() {
    if (!waits_.empty()) waits_.pop_back();
}

void ProgramOrderUi::pump() {
    if (!waits_.empty()) waits_.back()->dialog->pump();
}

WaitDialog* ProgramOrderUi::waitDialog() const {
    return waits_.empty() ? nullptr : waits_.back()->dialog.get();
}

}  // namespace lh
