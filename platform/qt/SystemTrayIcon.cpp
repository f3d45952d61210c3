/*
 * Shows an icon either in the desktop's tray or in an installed recorder, and turns clicks on it
 * into command ids. The icon, tip and menu are kept in the object, so they can be set before
 * show(), which hands the icon and tip to the tray. Right clicks and a recorder's picks both end
 * in menuChosen(), which filters the id before the handler hears it. Recorders share one file-wide
 * pointer to the recorder in force, read at each show().
 */
#include "platform/qt/SystemTrayIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <algorithm>

#include "platform/qt/PopupMenu.h"
#include "platform/qt/QtConvert.h"

namespace lh {

namespace {

SystemTrayRecorder* recorder = nullptr;

QIcon toQIcon(const PixelImage& image) {
    return iconOf(image);
}

}  // namespace

struct SystemTrayIcon::Impl {
    std::unique_ptr<QSystemTrayIcon> tray;
    // The recorder that took this icon at show(); hide() must go back to this one, as another may
    // be in force by then.
    SystemTrayRecorder* recorder = nullptr;  // where the icon is shown instead
};

SystemTrayIcon::SystemTrayIcon(CommandHandler onCommand)
    : onCommand_(std::move(onCommand)), d_(std::make_unique<Impl>()) {}

SystemTrayIcon::~SystemTrayIcon() {
    hide();
}

void SystemTrayIcon::setIcon(const PixelImage& icon) {
    icon_ = icon;
    // There is no tray object before show() or under a recorder; the stored copy is then enough.
    if (d_->tray) d_->tray->setIcon(toQIcon(icon_));
}

void SystemTrayIcon::setTip(const std::string& tip) {
    tip_ = tip;
    if (d_->tray) d_->tray->setToolTip(toQString(tip_));
}

void SystemTrayIcon::setMenu(const MenuItemList& items) {
    menu_ = items;
}

void SystemTrayIcon::show() {
    if (shown_) return;
    if (recorder) {
        shown_ = true;
        d_->recorder = recorder;
        recorder->icons_.push_back(this);
        return;
    }
    // shown_ stays false here, so a later show() tries again once the desktop has an area.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    d_->tray = std::make_unique<QSystemTrayIcon>(toQIcon(icon_));
    d_->tray->setToolTip(toQString(tip_));
    QObject::connect(d_->tray.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick)
                             doubleClicked();
                         else if (reason == QSystemTrayIcon::Context)
                             rightClicked(fromQPoint(QCursor::pos()));
                     });
    d_->tray->show();
    shown_ = true;
}

void SystemTrayIcon::hide() {
    if (!shown_) return;
    shown_ = false;
    if (d_->recorder) {
        // A recorder hides its icons when it goes, so it is still here.
        std::erase(d_->recorder->icons_, this);
        d_->recorder = nullptr;
    }
    if (d_->tray) {
        d_->tray->hide();
        d_->tray.reset();
    }
}

bool SystemTrayIcon::isAvailable() {
    if (recorder) return recorder->available();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool SystemTrayIcon::isMissingOnDesktop() {
    // The recorder's answer replaces the desktop's, so a test can play a desktop without the area
    // even on the offscreen platform.
    if (recorder) return !recorder->available();
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    return !QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::doubleClicked() {
    int32_t id = defaultMenuId(menu_);
    if (id && onCommand_) onCommand_(id);
}

void SystemTrayIcon::rightClicked(Point screen) {
    // A dismissed menu comes back as 0, which menuChosen() drops.
    menuChosen(trackPopupMenu(menu_, screen, nullptr));
}

void SystemTrayIcon::menuChosen(int32_t id) {
    if (!id) return;
    // Checked against the menu as it is now, so an id that setMenu() has since taken out gives
    // nothing.
    MenuItem* item = findMenuItem(menu_, id);
    if (!item || !item->enabled) return;
    if (onCommand_) onCommand_(id);
}

SystemTrayRecorder::SystemTrayRecorder() : previous_(recorder) {
    recorder = this;
}

SystemTrayRecorder::~SystemTrayRecorder() {
    // Walks a copy, because each hide() erases the icon from icons_ and would upset a loop over
    // the original.
    for (SystemTrayIcon* icon : std::vector<SystemTrayIcon*>(icons_)) icon->hide();
    // Recorders nest: destroyed in reverse order of creation, each puts the one before it back in
    // force.
    if (recorder == this) recorder = previous_;
}

SystemTrayRecorder* SystemTrayRecorder::installed() {
    return recorder;
}

bool SystemTrayRecorder::holds(SystemTrayIcon* icon) const {
    return std::find(icons_.begin(), icons_.end(), icon) != icons_.end();
}

void SystemTrayRecorder::doubleClick(SystemTrayIcon* icon) {
    if (holds(icon)) icon->doubleClicked();
}

void SystemTrayRecorder::pick(SystemTrayIcon* icon, int32_t id) {
    if (holds(icon)) icon->menuChosen(id);
}

void SystemTrayRecorder::dismiss(SystemTrayIcon* icon) {
    if (holds(icon)) icon->menuChosen(0);
}

}  // namespace lh
