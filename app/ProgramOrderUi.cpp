#include "app/ProgramOrderUi.h"

#include "app/Application.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "ui/WaitDialog.h"

namespace lh {

struct ProgramOrderUi::Wait {
    WaitCursor cursor;
    std::unique_ptr<WaitDialog> dialog;
};

ProgramOrderUi::ProgramOrderUi() = default;
ProgramOrderUi::~ProgramOrderUi() = default;

void ProgramOrderUi::showMessage(uint32_t stringId) {
    Application::messageBoxId(stringId);
}

void ProgramOrderUi::showText(const std::string& text) {
    Application::messageBox(text);
}

bool ProgramOrderUi::ask(const std::string& question) {
    return Application::messageBox(question, true);
}

void ProgramOrderUi::beginWait(uint32_t stringId) {
    auto wait = std::make_unique<Wait>();
    Window* owner = Window::activeWindow();
    if (!owner) owner = Application::mainWindow();
    wait->dialog =
        std::make_unique<WaitDialog>(ResourceLibrary::instance().string(stringId), owner);
    wait->dialog->show();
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
