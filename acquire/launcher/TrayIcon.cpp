/*
 * Presents the platform's tray icon as an interface element. A menu pick arrives through the
 * callback given to the platform icon, becomes the element's id and goes on to the command
 * listeners. The menu is turned into platform items once, in the constructor, so items added to it
 * later do not reach the icon.
 */
#include "acquire/launcher/TrayIcon.h"

#include "platform/qt/SystemTrayIcon.h"
#include "ui/CommandEvent.h"

namespace lh {

// With a limit of 2, "aéb" (bytes 61 C3 A9 62) is cut at index 3, where the third character
// starts, so no sequence is split.
std::string cutToCharacters(const std::string& text, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A byte that does not continue a UTF-8 sequence starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == characters) return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

TrayIcon::TrayIcon(const PixelImage& icon, TrayMenu* menu, const std::string& tip)
    : UiElement(0, true),
      icon_(std::make_unique<SystemTrayIcon>([this](int32_t id) { onCommandPicked(id); })),
      menu_(menu) {
    icon_->setIcon(icon);
    setTip(tip);
    if (menu_) icon_->setMenu(menu_->menuItems());
}

TrayIcon::~TrayIcon() {
    icon_->hide();
}

void TrayIcon::setIcon(const PixelImage& icon) {
    icon_->setIcon(icon);
}

void TrayIcon::setTip(const std::string& tip) {
    tip_ = cutToCharacters(tip, kMaxTipCharacters);
    icon_->setTip(tip_);
}

void TrayIcon::show(bool shown) {
    if (shown == !hidden_) return;
    hidden_ = !shown;
    if (shown)
        icon_->show();
    else
        icon_->hide();
}

void TrayIcon::onCommandPicked(int32_t id) {
    if (id <= 0) return;
    RefPtr<UiElement> keep(this);  // a handler may let go of the icon
    // Set before the listeners run, because the event itself carries no command id.
    setId(id);
    CommandEvent event{kCommandPicked, this};
    commandListeners_.notify(static_cast<UiElement*>(this), event);
}

}  // namespace lh
