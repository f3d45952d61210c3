#include "platform/qt/HelpViewer.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/qt/HtmlView.h"
#include "platform/qt/Keys.h"
#include "platform/qt/Message.h"
#include "platform/qt/ScreenQuery.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// The title while the page has none of its own.
const char* const kDefaultTitle = "Help";

}  // namespace

struct HelpViewer::Impl : public WindowHandler {
    explicit Impl(Launcher& launcher)
        : window(Window::createTopLevel(this, kDefaultTitle)),
          view(std::make_unique<HtmlView>(window.get(), launcher)) {
        view->setRect(window->clientRect());
    }

    void onWindowPaint(Canvas&) override {}
    // Escape puts the help away, as it closes the program's other windows.
    bool onWindowMessage(const Message& message) override {
        if (message.code != kMsgKeyDown || message.wParam != kVkEscape) return false;
        window->show(false);
        return true;
    }
    void onWindowResized() override {
        if (view) view->setRect(window->clientRect());
    }

    // A new viewer opens centred over its owner, or over the work area.
    void placeFirstTime() {
        placed = true;
        Rect area = ScreenQuery::current().primaryScreen().workArea;
        int32_t width = area.isEmpty() ? kWidth : std::min(kWidth, area.width());
        int32_t height = area.isEmpty() ? kHeight : std::min(kHeight, area.height());
        Window* live = windowSystem().isLive(owner) ? owner : nullptr;
        Rect over = live ? live->screenRect() : area;
        int32_t x = over.left + (over.width() - width) / 2;
        int32_t y = over.top + (over.height() - height) / 2;
        if (!area.isEmpty()) {
            x = std::clamp(x, area.left, area.right - width);
            y = std::clamp(y, area.top, area.bottom - height);
        }
        window->setRect(Rect::fromSize(x, y, width, height));
    }

    // Owned in the desktop's sense: kept above the owner, without taking part
    // in its lifetime.
    void setOwner(Window* newOwner) {
        owner = newOwner;
        QWidget* widget = window->impl()->widget;
        QWidget* ownerWidget =
            newOwner && newOwner->impl()->widget ? newOwner->impl()->widget->window() : nullptr;
        widget->winId();
        if (ownerWidget) ownerWidget->winId();
        if (QWindow* handle = widget->windowHandle())
            handle->setTransientParent(ownerWidget ? ownerWidget->windowHandle() : nullptr);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<HtmlView> view;
    Window* owner = nullptr;
    bool placed = false;
};

HelpViewer::HelpViewer(Launcher& launcher) : d_(std::make_unique<Impl>(launcher)) {}

HelpViewer::~HelpViewer() {
    d_->view.reset();
    d_->window.reset();
}

HelpViewer& HelpViewer::instance() {
    static HelpViewer* viewer =
        new HelpViewer;  // its window lives as long as the desktop connection
    return *viewer;
}

std::string HelpViewer::anchorOf(uint32_t topic) {
    return topic == 0 ? std::string() : "topic-" + std::to_string(topic);
}

bool HelpViewer::show(const std::string& file, uint32_t topic, Window* owner) {
    if (!d_->view->showFile(file, anchorOf(topic))) return false;
    std::string title = d_->view->title();
    d_->window->setTitle(title.empty() ? kDefaultTitle : title);
    // Asked again from the help window itself, it keeps the owner it has.
    if (owner != d_->window.get()) d_->setOwner(owner);
    if (!d_->placed) d_->placeFirstTime();
    d_->window->show(true);
    QWidget* widget = d_->window->impl()->widget;
    widget->raise();
    widget->activateWindow();
    return true;
}

Window* HelpViewer::window() const {
    return d_->window.get();
}

HtmlView& HelpViewer::view() const {
    return *d_->view;
}

Window* HelpViewer::owner() const {
    return windowSystem().isLive(d_->owner) ? d_->owner : nullptr;
}

}  // namespace lh
