/*
 * Setters that save through the owning list only when the value differs, and a strict check of
 * task file names.
 */
#include "library/Task.h"

#include "core/Exception.h"
#include "library/TaskList.h"

namespace lh {

void Task::setName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    save();
}

void Task::setActive(bool flag) {
    if (flag == isActive_) return;
    isActive_ = flag;
    save();
}

void Task::setNew(bool flag) {
    if (flag == isNew_) return;
    isNew_ = flag;
    save();
}

void Task::save() {
    if (owner_) owner_->update(this);
}

bool Task::isValidFileName(const std::string& fileName) {
    if (fileName.size() != 36) return false;
    try {
        // The parsed identifier must print back to the same text, which rejects any other spelling
        // the parser accepts.
        return Uuid::parse(fileName).toString() == fileName;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace lh
