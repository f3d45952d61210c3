#pragma once

namespace lh {

class Window;

// The main frame as the application object sees it. The frame registers itself
// with Application::setMainFrame for as long as it exists.
class AppFrame {
public:
    virtual ~AppFrame() = default;
    // The frame's window: the owner of message boxes, help and notices.
    virtual Window* window() = 0;
    // Asks the frame to close, as the window's close button does.
    virtual void requestClose() = 0;
    virtual void setFullScreen(bool on) = 0;
};

}  // namespace lh
