/*
 * Turns the text form of a menu resource into lists of items by submenu number, and looks items up
 * in such lists. The parser goes line by line, adding to the current submenu until a bracketed
 * line starts another. The first bad line ends it with a result that carries just an error.
 */
#include "platform/qt/MenuItems.h"

#include <sstream>

namespace lh {

namespace {

// A positive decimal number of at most nine digits.
bool parseNumber(const std::string& text, int32_t& out) {
    // Nine digits at most keep the value within int32_t: 999999999 fits, while ten digits could
    // overflow.
    if (text.empty() || text.size() > 9) return false;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value <= 0) return false;
    out = value;
    return true;
}

MenuResource refused(int line, const std::string& why) {
    MenuResource resource;
    resource.error = "Menu line " + std::to_string(line) + ": " + why;
    return resource;
}

}  // namespace

int32_t defaultMenuId(const MenuItemList& items) {
    for (const MenuItem& item : items)
        if (item.isDefault && !item.separator) return item.id;
    return 0;
}

// The pointer goes into the vector itself, so adding or removing items can invalidate it.
MenuItem* findMenuItem(MenuItemList& items, int32_t id) {
    for (MenuItem& item : items)
        if (!item.separator && item.id == id) return &item;
    return nullptr;
}

MenuItemList MenuResource::submenu(int32_t n) const {
    auto it = submenus.find(n);
    return it == submenus.end() ? MenuItemList{} : it->second;
}

MenuResource parseMenuText(const std::string& text) {
    MenuResource resource;
    std::istringstream in(text);
    std::string line;
    int32_t current = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        if (line == "-") {
            resource.submenus[current].push_back(MenuItem::line());
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const std::string digits = line.substr(1, line.size() - 2);
            int32_t n = 0;
            // Zero is a valid submenu but not a positive number, so "0" bypasses parseNumber and n
            // keeps its 0.
            if (digits != "0" && !parseNumber(digits, n))
                return refused(number, "a submenu number must be a number");
            // Lines before the first submenu line already started submenu 0.
            if (resource.submenus.count(n)) return refused(number, "submenu " + digits + " twice");
            // Creates the list even if no items follow, so a second line with this number is
            // noticed.
            resource.submenus[n];
            current = n;
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) return refused(number, "expected <id><TAB><text>");
        std::string idText = line.substr(0, tab);
        MenuItem item;
        if (!idText.empty() && idText.front() == '*') {
            item.isDefault = true;
            idText.erase(0, 1);
        }
        if (!parseNumber(idText, item.id)) return refused(number, "the id must be a number");
        // Later tabs stay in the text, since the split is at the first one.
        item.text = line.substr(tab + 1);
        resource.submenus[current].push_back(std::move(item));
    }
    return resource;
}

}  // namespace lh
