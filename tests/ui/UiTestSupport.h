#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "platform/qt/Message.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "ui/ContainerElement.h"
#include "ui/WindowlessElement.h"

namespace lh::test {

// A shown top-level window at (100, 100) on the screen whose root container
// covers it, as the main frame will hold one.
struct Frame : WindowHandler {
    explicit Frame(int32_t width = 200, int32_t height = 150);
    ~Frame() override;
    void onWindowPaint(Canvas& canvas) override;

    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
};

// Sends a mouse message at a point of `window`'s client area.
void mouse(uint32_t code, const Window* window, Point client, uint32_t keys = 0);

// A windowless element that fills its rectangle with one colour.
class Swatch : public WindowlessElement {
public:
    Swatch(int32_t id, Color color) : WindowlessElement(id, false), color_(color) {}
    void paintContent(Canvas& canvas) override { canvas.fillRect(getInnerRect(), color_); }
    int32_t paints = 0;
    void paint(Canvas& canvas) override {
        ++paints;
        WindowlessElement::paint(canvas);
    }

private:
    Color color_;
};

// Writes down the element's mouse hooks and change events.
class HookLog : public ContainerElement, public ElementListener {
public:
    explicit HookLog(int32_t id = 0) : ContainerElement(id, false) { changeListeners().add(this); }
    ~HookLog() override { changeListeners().remove(this); }
    void onMouseState(int32_t code) override { log.push_back("state " + std::to_string(code)); }
    void onClick(int32_t code) override {
        log.push_back("click " + std::to_string(code));
        ContainerElement::onClick(code);
    }
    void onSizeChanged() override {
        log.push_back("size");
        ContainerElement::onSizeChanged();
    }
    void onMoved() override { log.push_back("moved"); }
    void onEnable(bool enabled) override { log.push_back(enabled ? "enabled" : "disabled"); }
    void onEvent(UiElement*, const int32_t* code) override {
        log.push_back("event " + std::to_string(*code));
    }
    std::vector<std::string> log;
};

}  // namespace lh::test
