/*
 * Converts the tray menu into the platform's list, keeping the order. Separators become lines, and
 * a command is marked as default when its id equals the menu's default id.
 */
#include "acquire/launcher/TrayMenu.h"

namespace lh {

MenuItemList TrayMenu::menuItems() const {
    MenuItemList list;
    for (const auto& item : items_) {
        if (item->type() == TrayMenuItem::kSeparator) {
            list.push_back(MenuItem::line());
            continue;
        }
        MenuItem entry = MenuItem::command(item->commandId(), item->text());
        entry.isDefault = item->commandId() == defaultId_;
        list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace lh
