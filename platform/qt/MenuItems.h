#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lh {

// One entry of a popup menu: a command, or a separator.
struct MenuItem {
    int32_t id = 0;  // the command id answered when it is chosen; 0 for a separator
    std::string text;
    bool separator = false;
    bool checked = false;
    bool enabled = true;
    bool isDefault = false;  // shown in bold; what a double click on a tray icon gives

    static MenuItem command(int32_t id, std::string text) {
        MenuItem item;
        item.id = id;
        item.text = std::move(text);
        return item;
    }
    static MenuItem line() {
        MenuItem item;
        item.separator = true;
        return item;
    }
    bool operator==(const MenuItem&) const = default;
};

using MenuItemList = std::vector<MenuItem>;

// The id of the list's default item; 0 when it has none.
int32_t defaultMenuId(const MenuItemList& items);
// The item with `id` (not a separator); null when there is none.
MenuItem* findMenuItem(MenuItemList& items, int32_t id);

// The popup menus of one menu resource, by submenu number.
struct MenuResource {
    std::map<int32_t, MenuItemList> submenus;
    // Why the text was refused; empty for a valid resource.
    std::string error;

    bool isValid() const { return error.empty(); }
    // Submenu `n`; an empty list when there is none.
    MenuItemList submenu(int32_t n) const;
};

// Reads the text form of a menu resource, one entry a line:
//   <id><TAB><text>    a command ("*" before the id marks the default item)
//   -                  a separator
//   [<n>]              starts submenu n (lines before the first belong to submenu 0)
// Blank lines are skipped. Any other line, an id that is not a positive
// number, or a submenu started twice refuses the whole text: the result then
// has no submenus and says in `error` which line was wrong.
MenuResource parseMenuText(const std::string& text);

}  // namespace lh
