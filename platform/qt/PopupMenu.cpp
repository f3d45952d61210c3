/*
 * Opens popup menus through a replaceable service. A file-wide pointer names the installed
 * service, and a static one built on QMenu answers while that pointer is null. The recorder
 * installs itself on construction and puts the earlier service back on destruction.
 */
#include "platform/qt/PopupMenu.h"

#include <QAction>
#include <QMenu>

#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

class DesktopMenus : public PopupMenuService {
public:
    int32_t track(const MenuItemList& items, Point at, Window* owner) override {
        QWidget* parent =
            owner && owner->impl()->widget ? owner->impl()->widget->window() : nullptr;
        QMenu menu(parent);
        for (const MenuItem& item : items) {
            if (item.separator) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(toQString(item.text));
            // The id travels in the action's data and is read back from the chosen action.
            action->setData(item.id);
            action->setEnabled(item.enabled);
            if (item.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            if (item.isDefault) menu.setDefaultAction(action);
        }
        QAction* chosen = menu.exec(toQPoint(at));
        // An item whose id is 0 cannot be told from a dismissed menu, so ids should be nonzero.
        return chosen ? chosen->data().toInt() : 0;
    }
};

PopupMenuService* installed = nullptr;

}  // namespace

PopupMenuService& PopupMenuService::current() {
    static DesktopMenus desktop;
    return installed ? *installed : desktop;
}

void PopupMenuService::install(PopupMenuService* service) {
    installed = service;
}

PopupMenuRecorder::PopupMenuRecorder() : previous_(&PopupMenuService::current()) {
    PopupMenuService::install(this);
}

PopupMenuRecorder::~PopupMenuRecorder() {
    // Restores only while this recorder is still the current one; a service installed later stays
    // in place.
    if (&PopupMenuService::current() == this) PopupMenuService::install(previous_);
}

int32_t PopupMenuRecorder::track(const MenuItemList& items, Point at, Window* owner) {
    menus_.push_back(Opened{items, at, owner});
    // With 5 and 7 queued, three calls answer 5, 7 and 0.
    if (answers_.empty()) return 0;
    int32_t id = answers_.front();
    answers_.pop_front();
    return id;
}

}  // namespace lh
