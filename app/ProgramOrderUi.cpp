#include "app/ProgramOrderUi.h"

#include "app/Application.h"
#include "platform/qt/WaitCursor.h"

namespace lh {

ProgramOrderUi::ProgramOrderUi() = default;
ProgramOrderUi::~ProgramOrderUi() = default;

void ProgramOrderUi::showMessage(uint32_t stringId) {
    Application::messageBoxId(stringId);
}

void ProgramOrderUi::beginWait(uint32_t stringId) {
    (void)stringId;
    waits_.push_back(std::make_unique<WaitCursor>());
}

void ProgramOrderUi::endWait() {
    if (!waits_.empty()) waits_.pop_back();
}

}  // namespace lh
