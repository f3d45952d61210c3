/*
 * Keeps what a Sheet needs between calls and serves as the handler of the sheet's own window,
 * passing what happens there back to the Sheet through self.
 */
#pragma once

// The widgets behind a Sheet; for the layer's sources only.

#include <QEventLoop>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Sheet.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"

namespace lh {

struct Sheet::Impl : public WindowHandler {
    struct Page {
        // Not owned: the caller keeps this object alive for the whole run, while the dialog below
        // belongs to the sheet.
        SheetPage* handler = nullptr;
        int32_t number = 0;
        std::string layout;
        std::unique_ptr<Dialog> dialog;
        QWidget* container = nullptr;
    };

    void onWindowPaint(Canvas&) override {}
    bool onWindowClose() override {
        // Takes the button's own path, so a hidden or disabled Cancel makes closing do nothing.
        self->clickButton(SheetButton::Cancel);
        return false;  // end() hides it
    }
    bool onWindowMessage(const Message& message) override;
    // Enter presses the sheet's default button, Escape Cancel.
    bool key(uint32_t vk);
    void build();

    Sheet* self = nullptr;
    bool wizard = false;
    std::string title;
    Window* owner = nullptr;
    std::unique_ptr<Window> window;
    QTabWidget* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    std::map<SheetButton, QPushButton*> buttons;
    std::vector<Page> pages;
    int32_t start = 0;
    // -1 until a page has become current, so check it before indexing pages.
    int32_t current = -1;
    bool built = false;
    bool running = false;
    bool ended = false;
    int32_t result = 0;
    QEventLoop* loop = nullptr;
};

}  // namespace lh
