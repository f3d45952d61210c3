#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "acquire/launcher/TrayMenu.h"
#include "core/ListenerSet.h"
#include "platform/qt/PixelImage.h"
#include "ui/CommandHandler.h"
#include "ui/UiElement.h"

namespace lh {

class SystemTrayIcon;

// The program's icon in the notification area as an element: it has no area
// and no window; showing and hiding put the icon into the area and take it
// out again. A command picked from its menu (or the menu's default, on a
// double click) becomes the icon's element id, then command event 1 goes to
// its command listeners with the icon as sender.
class TrayIcon : public UiElement {
public:
    // The longest tip the area shows; a longer one is cut.
    static constexpr size_t kMaxTipCharacters = 63;
    static constexpr int32_t kCommandPicked = 1;

    TrayIcon(const PixelImage& icon, TrayMenu* menu, const std::string& tip);
    ~TrayIcon() override;

    void setIcon(const PixelImage& icon);
    void setTip(const std::string& tip);
    const std::string& tip() const { return tip_; }
    TrayMenu* menu() const { return menu_; }

    void addCommandHandler(CommandHandler* handler) { commandListeners_.add(handler); }
    void removeCommandHandler(CommandHandler* handler) { commandListeners_.remove(handler); }

    // What the area reports: a command id, or nothing (dismissed, -1).
    void onCommandPicked(int32_t id);

    // The platform's icon (tests look at it).
    SystemTrayIcon* systemIcon() const { return icon_.get(); }

    Rect getRect() const override { return {}; }
    Rect getScreenRect() const override { return {}; }
    Rect getClientRect() const override { return {}; }
    void setRect(const Rect&) override {}
    void setScreenRect(const Rect&) override {}
    void setSize(int32_t, int32_t) override {}
    void moveTo(int32_t, int32_t) override {}
    Window* getWindow() const override { return nullptr; }
    void show(bool shown) override;
    void hide() override { show(false); }
    bool isHidden() const override { return hidden_; }
    void redraw(bool, const Rect*) override {}
    void invalidate(const Rect*) override {}

private:
    std::unique_ptr<SystemTrayIcon> icon_;
    TrayMenu* menu_;
    std::string tip_;
    bool hidden_ = true;
    ListenerSet<CommandHandler> commandListeners_;
};

// `text` cut to its first `characters` characters (UTF-8 aware).
std::string cutToCharacters(const std::string& text, size_t characters);

}  // namespace lh
