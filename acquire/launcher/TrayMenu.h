#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "platform/qt/MenuItems.h"

namespace lh {

// One entry of the tray icon's menu.
class TrayMenuItem : public Counted {
public:
    static constexpr int32_t kSeparator = 0;
    static constexpr int32_t kText = 1;

    TrayMenuItem(int32_t type, std::string text, int32_t commandId)
        : type_(type), text_(std::move(text)), commandId_(commandId) {}

    int32_t type() const { return type_; }
    uint32_t flags() const { return flags_; }
    const std::string& text() const { return text_; }
    int32_t commandId() const { return commandId_; }

private:
    int32_t type_;
    uint32_t flags_ = 0;
    std::string text_;
    int32_t commandId_;
};

// The tray icon's menu: its items in order and the command a double click gives.
class TrayMenu {
public:
    static constexpr int32_t kNoDefault = -1;

    void addItem(RefPtr<TrayMenuItem> item) { items_.push_back(std::move(item)); }
    const std::vector<RefPtr<TrayMenuItem>>& items() const { return items_; }
    int32_t defaultId() const { return defaultId_; }
    void setDefaultId(int32_t id) { defaultId_ = id; }

    // The menu as the notification area shows it.
    MenuItemList menuItems() const;

private:
    std::vector<RefPtr<TrayMenuItem>> items_;
    int32_t defaultId_ = kNoDefault;
};

}  // namespace lh
