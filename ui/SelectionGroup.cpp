/*
 * Keeps at most one button of a set checked by listening to the members' click commands. A click
 * and a selection by id both end in the same handler, which checks one member and unchecks the
 * rest. Joining registers that handler with the button and leaving takes it off again.
 */
#include "ui/SelectionGroup.h"

#include <vector>

namespace lh {

bool SelectionGroup::GroupHandler::handleCommand(UiElement* sender, int32_t code) {
    if (code != kCmdClicked) return false;
    ButtonElement* checked = nullptr;
    for (const auto& [key, member] : owner_->members_)
        if (static_cast<UiElement*>(key) == sender) checked = key;
    if (!checked) return false;
    // The loop below runs on counted copies, so it stays valid if a button's reaction to
    // setChecked changes the group.
    std::vector<RefPtr<ButtonElement>> members;
    for (const auto& [key, member] : owner_->members_) members.push_back(member);
    checked->setChecked(1);
    for (const auto& member : members)
        if (member.get() != checked) member->setChecked(0);
    return false;  // the click goes on to the member's other handlers
}

SelectionGroup::~SelectionGroup() {
    while (!members_.empty()) remove(members_.begin()->first);
}

void SelectionGroup::add(ButtonElement* button) {
    if (!button || members_.count(button)) return;
    members_.emplace(button, RefPtr<ButtonElement>(button));
    button->addCommandHandler(&groupHandler_);
}

void SelectionGroup::remove(ButtonElement* button) {
    auto it = members_.find(button);
    if (it == members_.end()) return;
    // Erasing the entry may drop the last reference, and the button is still needed to take the
    // handler off.
    RefPtr<ButtonElement> keep = it->second;
    members_.erase(it);
    button->removeCommandHandler(&groupHandler_);
}

int32_t SelectionGroup::checkedId() const {
    for (const auto& [key, member] : members_)
        if (member->checkState() == 1) return member->getId();
    return 0;
}

void SelectionGroup::setCheckedId(int32_t id) {
    for (const auto& [key, member] : members_)
        if (member->getId() == id) {
            RefPtr<ButtonElement> keep = member;
            // Goes straight to the group's handler, so no click command is raised here for the
            // member's other handlers.
            groupHandler_.handleCommand(keep.get(), kCmdClicked);
            return;
        }
}

}  // namespace lh
