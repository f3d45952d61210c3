/*
 * Shows a modal list of the library's tasks and discards the selected ones when OK is clicked.
 * run() returns when the dialog ends; until then dialogProc() fills the list, keeps OK in step
 * with the selection and calls discardSelected(). Each row carries its task's index, by which the
 * task is found again.
 */
#include "app/DiscardTasksDialog.h"

#include <vector>

#include "library/LibraryUi.h"
#include "library/PhotoLibrary.h"
#include "library/Task.h"
#include "library/TaskList.h"

namespace lh {

DiscardTasksDialog::DiscardTasksDialog(PhotoLibrary& library) : library_(library) {}

int32_t DiscardTasksDialog::run(Window* owner) {
    Dialog dialog(this, kDialog, owner);
    return dialog.runModal();
}

bool DiscardTasksDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit: {
            library_.ui().setCurrentDialog(kDialog);
            dialog.centerOverOwner();
            TaskList& tasks = library_.tasks();
            // A null entry gets no row, so row numbers and task indexes can differ.
            for (int32_t i = 0; i < tasks.count(); ++i)
                if (Task* task = tasks.at(i)) dialog.listAdd(kTaskList, task->name(), i);
            // Nothing is selected yet; kSelChange enables OK once a row is, and disables it when
            // none is left.
            dialog.enableControl(Dialog::kOk, false);
            return true;
        }
        case DialogMessage::kDestroy:
            library_.ui().setCurrentDialog(0);
            return true;
        case DialogMessage::kCommand:
            if (message.control == kTaskList && message.notification == DialogMessage::kSelChange) {
                dialog.enableControl(Dialog::kOk, !dialog.listSelectedRows(kTaskList).empty());
                return true;
            }
            if (message.control == Dialog::kOk && message.notification == DialogMessage::kClicked) {
                discardSelected(dialog);
                dialog.end(Dialog::kOk);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void DiscardTasksDialog::discardSelected(Dialog& dialog) {
    // All of them first: each discard changes the list the rows point into.
    TaskList& tasks = library_.tasks();
    // The references keep the later tasks alive while the earlier ones are discarded.
    std::vector<RefPtr<Task>> chosen;
    for (int32_t row : dialog.listSelectedRows(kTaskList)) {
        const auto index = static_cast<int32_t>(dialog.listData(kTaskList, row));
        if (Task* task = tasks.at(index)) chosen.emplace_back(task);
    }
    for (const RefPtr<Task>& task : chosen) library_.discardTask(task.get());
}

}  // namespace lh
