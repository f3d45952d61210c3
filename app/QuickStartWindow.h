#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/Counted.h"
#include "platform/qt/WindowHandler.h"
#include "ui/CommandHandler.h"

namespace lh {

class ContainerElement;
class GridLayout;
class ImageButton;
class ImageElement;
class ResourceLibrary;
class TextLabel;
class ToggleImageButton;
class Window;

// The small window the main frame shows after start-up: five pages of
// introduction with previous and next buttons, a close button, and a check
// box that decides whether it comes back at the next start (written at the
// click). It has a title bar but neither system menu nor close box; a close
// asked by the desktop (Alt+F4) counts as the close button. Closing frees its
// elements and runs `onClosed` (the frame raises itself and asks its review
// question). User-interface thread only.
class QuickStartWindow : private WindowHandler {
public:
    static constexpr int32_t kCaptionString = 739;
    static constexpr int32_t kCheckBox = 740;
    static constexpr int32_t kCheckedFace = 718;
    static constexpr int32_t kUncheckedFace = 719;
    static constexpr int32_t kPreviousButton = 709;
    static constexpr int32_t kNextButton = 712;
    static constexpr int32_t kCloseButton = 710;
    static constexpr int32_t kDoneFace = 711;
    static constexpr int32_t kHandCursor = 472;
    static constexpr int32_t kLabelStyle = 16;
    static constexpr int32_t kPageCount = 5;
    static constexpr int32_t kPageBitmaps[kPageCount] = {714, 715, 716, 717, 713};
    static constexpr int32_t kClientWidth = 629;
    static constexpr int32_t kClientHeight = 475;
    static constexpr int32_t kPageHeight = 403;
    static constexpr const char* kSetting = "DontShowQuickstart";
    // Posted to itself: the close, carried out outside any element's code.
    static constexpr uint32_t kCloseCode = 0x0410;

    // Nothing shows until create(). `resources` must outlive the object.
    QuickStartWindow(const ResourceLibrary& resources, std::function<void()> onClosed);
    ~QuickStartWindow() override;
    QuickStartWindow(const QuickStartWindow&) = delete;
    QuickStartWindow& operator=(const QuickStartWindow&) = delete;

    // Creates the window with its elements on page 0, centred over `owner`
    // and kept above it, and shows it. Nothing while it is open.
    void create(Window* owner);
    bool isOpen() const { return root_ != nullptr; }
    // The close button's work: asks the window to close (it closes when the
    // request arrives).
    void requestClose();

    bool handleCommand(UiElement* sender, int32_t code);
    void showPage(int32_t index);

    int32_t page() const { return page_; }
    Window* window() const { return window_.get(); }
    ContainerElement* root() const { return root_.get(); }
    ImageElement* pageImage() const { return pageImage_.get(); }
    ImageButton* button(int32_t id) const;
    // The bitmap the close button shows: kCloseButton, or kDoneFace on the last page.
    int32_t closeFace() const { return closeFace_; }
    ToggleImageButton* checkBox() const { return check_.get(); }
    TextLabel* label() const { return label_.get(); }

private:
    class Handler : public CommandHandler {
    public:
        explicit Handler(QuickStartWindow* owner) : owner_(owner) {}
        bool handleCommand(UiElement* sender, int32_t code) override {
            return owner_->handleCommand(sender, code);
        }

    private:
        QuickStartWindow* owner_;
    };

    void onWindowPaint(Canvas& canvas) override;
    void onWindowResized() override;
    bool onWindowMessage(const Message& message) override;
    bool onWindowClose() override;
    void close();
    RefPtr<ImageButton> makeButton(int32_t id, int32_t frames, int32_t mask);

    const ResourceLibrary& resources_;
    std::function<void()> onClosed_;
    Handler handler_{this};
    std::unique_ptr<Window> window_;
    RefPtr<ContainerElement> root_;
    RefPtr<GridLayout> grid_;
    RefPtr<GridLayout> bar_;
    RefPtr<GridLayout> checkCell_;
    RefPtr<ImageElement> pageImage_;
    RefPtr<ToggleImageButton> check_;
    RefPtr<TextLabel> label_;
    RefPtr<ImageButton> previous_;
    RefPtr<ImageButton> next_;
    RefPtr<ImageButton> close_;
    int32_t page_ = 0;
    int32_t closeFace_ = kCloseButton;
    bool closing_ = false;
};

}  // namespace lh
