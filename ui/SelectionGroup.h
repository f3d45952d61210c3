#pragma once

#include <map>

#include "core/Counted.h"
#include "ui/ButtonElement.h"
#include "ui/CommandHandler.h"

namespace lh {

// Makes a set of buttons behave as radio buttons: a click on a member checks
// it and unchecks the others. The group holds its members and hears their
// commands without consuming them, so their own handlers still get the click.
class SelectionGroup : public Counted {
public:
    SelectionGroup() = default;
    ~SelectionGroup() override;
    SelectionGroup(const SelectionGroup&) = delete;
    SelectionGroup& operator=(const SelectionGroup&) = delete;

    // Each button joins once; adding it again changes nothing.
    void add(ButtonElement* button);
    void remove(ButtonElement* button);
    // The id of the first member (in the members' order) that is checked; 0 when none.
    int32_t checkedId() const;
    // Checks the first member with that id as if it was clicked; nothing when
    // no member has it.
    void setCheckedId(int32_t id);
    int32_t memberCount() const { return static_cast<int32_t>(members_.size()); }

private:
    class GroupHandler : public CommandHandler {
    public:
        explicit GroupHandler(SelectionGroup* owner) : owner_(owner) {}
        bool handleCommand(UiElement* sender, int32_t code) override;

    private:
        SelectionGroup* owner_;
    };

    GroupHandler groupHandler_{this};
    // Ordered by the element's address.
    std::map<ButtonElement*, RefPtr<ButtonElement>> members_;
};

}  // namespace lh
