#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/qt/MenuItems.h"
#include "platform/qt/Rect.h"

namespace lh {

class Window;

// Every popup menu of the program opens through the one installed service, so
// tests put a recorder in its place.
class PopupMenuService {
public:
    virtual ~PopupMenuService() = default;
    // Opens `items` at the screen point `at`, owned by `owner` (may be null), and
    // waits until the user chooses; answers the chosen id, 0 when dismissed.
    virtual int32_t track(const MenuItemList& items, Point at, Window* owner) = 0;

    // The installed service; the desktop's menus when none is installed.
    static PopupMenuService& current();
    // Installs `service` (null: back to the desktop's menus).
    static void install(PopupMenuService* service);
};

inline int32_t trackPopupMenu(const MenuItemList& items, Point at, Window* owner) {
    return PopupMenuService::current().track(items, at, owner);
}

// Stands in for the popup menus: notes every menu and answers from a queue of
// ids, then 0 (dismissed). Installs itself for its lifetime and brings back the
// previous service afterwards.
class PopupMenuRecorder : public PopupMenuService {
public:
    struct Opened {
        MenuItemList items;
        Point at;
        Window* owner;
    };

    PopupMenuRecorder();
    ~PopupMenuRecorder() override;
    PopupMenuRecorder(const PopupMenuRecorder&) = delete;
    PopupMenuRecorder& operator=(const PopupMenuRecorder&) = delete;

    int32_t track(const MenuItemList& items, Point at, Window* owner) override;

    void queueAnswer(int32_t id) { answers_.push_back(id); }
    const std::vector<Opened>& menus() const { return menus_; }

private:
    PopupMenuService* previous_;
    std::deque<int32_t> answers_;
    std::vector<Opened> menus_;
};

}  // namespace lh
