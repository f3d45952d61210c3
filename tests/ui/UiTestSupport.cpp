/*
 * Starts the application globals once for the whole test run and supplies the window frame and
 * mouse helper, which turns client points into screen points before sending.
 */
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include "ui/AppGlobals.h"

namespace lh::test {

namespace {

class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { startAppGlobals(); }
    void TearDown() override { stopAppGlobals(); }
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new UiEnvironment);

}  // namespace

Frame::Frame(int32_t width, int32_t height) : top(Window::createTopLevel(this, "test frame")) {
    top->setRect(Rect::fromSize(100, 100, width, height));
    root = makeRef<ContainerElement>(top.get());
    root->setRect({0, 0, width, height});
    root->show(true);
    top->show(true);
}

// Releasing the capture keeps a test that ended in mid-press from swallowing the next one's mouse
// input.
Frame::~Frame() {
    root.reset();
    Window::releaseCapture();
}

void Frame::onWindowPaint(Canvas& canvas) {
    canvas.fillRect(canvas.clipBox(), rgb(128, 128, 128));
}

void mouse(uint32_t code, const Window* window, Point client, uint32_t keys) {
    MouseInput::send(code, window->mapToScreen(client), keys);
}

}  // namespace lh::test
