#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/MenuItems.h"
#include "platform/qt/PixelImage.h"

namespace lh {

// An icon in the desktop's notification area, with a tip and a popup menu.
// A double click gives the id of the menu's default item (nothing without
// one); a right click opens the menu (through PopupMenuService), and a chosen
// item gives its id; dismissing the menu gives nothing. The icon is in the
// area only between show() and hide() (or its destruction).
//
// Where the desktop has no notification area (isAvailable() false, as on the
// offscreen platform) show() adds nothing; programs then run without the icon.
// While a SystemTrayRecorder is installed, icons shown go to it instead.
// User-interface thread only.
class SystemTrayIcon {
public:
    using CommandHandler = std::function<void(int32_t id)>;

    explicit SystemTrayIcon(CommandHandler onCommand);
    ~SystemTrayIcon();
    SystemTrayIcon(const SystemTrayIcon&) = delete;
    SystemTrayIcon& operator=(const SystemTrayIcon&) = delete;

    void setIcon(const PixelImage& icon);
    void setTip(const std::string& tip);
    void setMenu(const MenuItemList& items);
    const PixelImage& icon() const { return icon_; }
    const std::string& tip() const { return tip_; }
    const MenuItemList& menu() const { return menu_; }

    void show();
    void hide();
    bool isShown() const { return shown_; }

    static bool isAvailable();
    // Whether a person's desktop lacks the area: false on the offscreen and
    // minimal platforms, where no one sits in front of a screen.
    static bool isMissingOnDesktop();

    // What the desktop reports.
    void doubleClicked();
    void rightClicked(Point screen);
    // The menu was opened and `id` chosen (0: dismissed); an id that is not an
    // enabled command of the menu gives nothing.
    void menuChosen(int32_t id);

    struct Impl;

private:
    CommandHandler onCommand_;
    PixelImage icon_;
    std::string tip_;
    MenuItemList menu_;
    bool shown_ = false;
    std::unique_ptr<Impl> d_;
};

// Stands in for the notification area: sees the icons shown, with their icon,
// tip and menu, and acts as the user on them. Installs itself for its
// lifetime; icons shown before it was installed stay where they are.
class SystemTrayRecorder {
public:
    SystemTrayRecorder();
    ~SystemTrayRecorder();
    SystemTrayRecorder(const SystemTrayRecorder&) = delete;
    SystemTrayRecorder& operator=(const SystemTrayRecorder&) = delete;

    // What isAvailable() answers while the recorder is installed (true unless set).
    void setAvailable(bool available) { available_ = available; }
    bool available() const { return available_; }

    // The icons in the area now, in the order they were shown.
    const std::vector<SystemTrayIcon*>& icons() const { return icons_; }
    // The icon the area holds, when there is exactly one; else null.
    SystemTrayIcon* onlyIcon() const { return icons_.size() == 1 ? icons_.front() : nullptr; }

    void doubleClick(SystemTrayIcon* icon);
    // Opens the icon's menu and chooses `id`.
    void pick(SystemTrayIcon* icon, int32_t id);
    // Opens the icon's menu and closes it without a choice.
    void dismiss(SystemTrayIcon* icon);

    static SystemTrayRecorder* installed();

private:
    friend class SystemTrayIcon;
    bool holds(SystemTrayIcon* icon) const;
    SystemTrayRecorder* previous_;
    bool available_ = true;
    std::vector<SystemTrayIcon*> icons_;
};

}  // namespace lh
