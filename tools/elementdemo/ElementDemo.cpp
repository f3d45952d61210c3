// Shows the element framework in a real window: a root container with a
// caption, a framed panel holding windowless swatches, a masked artwork strip,
// a transparent child window over the panel, and a push area that raises
// commands up a chain of handlers. Hover the elements for their tooltips.

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "library/core/Counted.h"
#include "platform/TimerClient.h"
#include "platform/TimerService.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "ui/AppGlobals.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/FontTable.h"
#include "ui/ResourceStrings.h"
#include "ui/StringTable.h"
#include "ui/WindowlessElement.h"

namespace lh {
namespace {

enum Ids : int32_t { kCaption = 100, kPanel = 101, kRed = 102, kGreen = 103, kBlue = 104, kArt = 105, kGlass = 106, kPush = 107 };
enum Styles : int32_t { kTitleStyle = 1, kBodyStyle = 2 };

FontTable fonts;

// One line of text, cut with an ellipsis when it does not fit.
class Caption : public WindowlessElement {
public:
    Caption(int32_t id, int32_t style) : WindowlessElement(id, true) {
        auto [font, color] = fonts.get(style);
        setFont(font, color);
        setBackgroundColor(kColorNone);
    }
    void paintContent(Canvas& canvas) override {
        canvas.setFont(getFont());
        canvas.setTextColor(getTextColor());
        canvas.drawText(getText(), getInnerRect(), kTextSingleLine | kTextVCenter | kTextEndEllipsis | kTextNoPrefix);
    }
};

class Swatch : public WindowlessElement {
public:
    Swatch(int32_t id, Color color) : WindowlessElement(id, false) {
        setBackgroundColor(color);
        setBorder(1, rgb(60, 60, 60), kSidesAll);
    }
    void paintContent(Canvas&) override {}
};

// A two-frame strip drawn here: a ring on the chroma key, so the panel shows
// through its middle and corners.
class ArtStrip : public WindowlessElement {
public:
    ArtStrip() : WindowlessElement(kArt, false), art_(64, 32, kMaskKey) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                int dx = x % 32 - 16, dy = y - 16, d = dx * dx + dy * dy;
                if (d < 15 * 15 && d >= 9 * 9) art_.setPixel(x, y, x < 32 ? rgb(230, 140, 20) : rgb(20, 140, 230));
            }
        setBackgroundColor(kColorNone);
    }
    void paintContent(Canvas& canvas) override {
        canvas.drawPixels(art_.view(), {0, 0, 32, 32}, {0, 0}, kMaskKey);
        canvas.drawPixels(art_.view(), {32, 0, 64, 32}, {36, 0}, kMaskKey);
    }

private:
    PixelImage art_;
};

// An input element that shows whether the pointer is on it or pressing it.
class PushArea : public ContainerElement {
public:
    PushArea() : ContainerElement(kPush, false) {
        setBorder(1, rgb(0, 90, 160), kSidesAll);
        setCursor(Cursor::standard(CursorShape::Hand));
    }
    void onMouseState(int32_t code) override {
        if (code == kMouseEntered || code == kMouseLeft) invalidate(nullptr);
    }
    void onClick(int32_t code) override {
        if (code == kClickLeftDown) pressed_ = true;
        if (code == kClickLeftUp) {
            if (pressed_ && isPointerInside()) fireCommand();
            pressed_ = false;
        }
        invalidate(nullptr);
    }
    void paintContent(Canvas& canvas) override {
        Color face = pressed_ ? rgb(0, 90, 160) : isPointerInside() ? rgb(200, 225, 250) : rgb(230, 240, 250);
        canvas.fillRect(getInnerRect(), face);
        auto [font, color] = fonts.get(kBodyStyle);
        canvas.setFont(font);
        canvas.setTextColor(pressed_ ? rgb(255, 255, 255) : color);
        canvas.drawText(getText(), getInnerRect(), kTextSingleLine | kTextCenter | kTextVCenter);
    }

private:
    bool pressed_ = false;
};

class Glass : public ContainerElement {
public:
    Glass() : ContainerElement(kGlass, true) { setBorder(2, rgb(120, 0, 120), kSidesAll); }
};

// The last link of the chain: counts pushes and writes them into the caption.
class CountingHandler : public CommandHandler {
public:
    void setCaption(UiElement* caption) { caption_ = caption; }
    bool handleCommand(UiElement* sender, int32_t code) override {
        if (!sender || !caption_ || code != kCmdClicked) return false;
        if (sender->getId() == kPush) {
            caption_->setText("Pushed " + std::to_string(++pushes_) + " times");
        } else {
            caption_->setText("Pressed element " + std::to_string(sender->getId()));
        }
        caption_->invalidate(nullptr);
        return true;
    }

private:
    UiElement* caption_ = nullptr;
    int pushes_ = 0;
};

class DemoFrame : public WindowHandler {
public:
    DemoFrame() : top_(Window::createTopLevel(this, "Lumenhaven element demo")) {
        root_ = makeRef<ContainerElement>(top_.get());
        root_->setBackgroundColor(rgb(236, 236, 236));
        root_->enableTooltips(true);

        caption_ = makeRef<Caption>(kCaption, kTitleStyle);
        caption_->setTextFromResource(kCaption, true);
        caption_->setTooltipFromResource();
        caption_->setAlignment(kAlignStretch, kAlignTop);
        caption_->setMargin(12, kSideLeft | kSideTop | kSideRight);
        caption_->setRect({0, 0, 10, 28});
        root_->addChild(caption_.get());
        appHandler_.setCaption(caption_.get());

        panel_ = makeRef<ContainerElement>(kPanel, false);
        panel_->setBackgroundColor(rgb(255, 255, 255));
        panel_->setBorder(1, rgb(150, 150, 150), kSidesAll);
        panel_->setMargin(12, kSidesAll);
        panel_->setMargin(48, kSideTop);
        root_->addChild(panel_.get());
        panel_->addCommandHandler(&panelHandler_);

        const struct { int32_t id; Color color; int32_t h; } swatches[] = {
            {kRed, rgb(220, 60, 60), kAlignLeft}, {kGreen, rgb(60, 180, 90), kAlignCenter}, {kBlue, rgb(60, 110, 220), kAlignRight}};
        for (const auto& s : swatches) {
            auto swatch = makeRef<Swatch>(s.id, s.color);
            swatch->setAlignment(s.h, kAlignTop);
            swatch->setMargin(16, kSidesAll);
            swatch->setRect({0, 0, 90, 60});
            panel_->addChild(swatch.get());
            swatch->setTooltipFromResource();
        }

        auto art = makeRef<ArtStrip>();
        art->setAlignment(kAlignLeft, kAlignBottom);
        art->setMargin(16, kSidesAll);
        art->setRect({0, 0, 68, 32});
        panel_->addChild(art.get());

        auto glass = makeRef<Glass>();
        glass->setAlignment(kAlignRight, kAlignTop);
        glass->setMargin(40, kSideRight);
        glass->setMargin(50, kSideTop);
        glass->setRect({0, 0, 120, 70});
        panel_->addChild(glass.get());
        glass->setTooltip("A transparent window: the panel shows through.");

        push_ = makeRef<PushArea>();
        push_->setTextFromResource(kPush, true);
        push_->setAlignment(kAlignCenter, kAlignBottom);
        push_->setMargin(16, kSidesAll);
        push_->setRect({0, 0, 140, 32});
        panel_->addChild(push_.get());
        push_->setTooltipFromResource();
        push_->addCommandHandler(&panelHandler_);

        panelHandler_.setNext(&appHandler_);
        top_->setRect(Rect::fromSize(40, 40, 520, 300));
        root_->show(true);
        top_->show(true);
    }
    ~DemoFrame() override { root_.reset(); }

    void onWindowPaint(Canvas& canvas) override { canvas.fillRect(canvas.clipBox(), rgb(236, 236, 236)); }
    void onWindowResized() override { root_->setRect(top_->clientRect()); }
    Window* window() const { return top_.get(); }

private:
    std::unique_ptr<Window> top_;
    RefPtr<ContainerElement> root_;
    RefPtr<Caption> caption_;
    RefPtr<ContainerElement> panel_;
    RefPtr<PushArea> push_;
    CommandHandler panelHandler_;  // passes everything on
    CountingHandler appHandler_;
};

// Ends the demo after a while, grabbing the window first when asked.
class Finisher : public TimerClient {
public:
    Finisher(Window* window, std::string grabPath) : window_(window), grabPath_(std::move(grabPath)) {}
    void onTimer(uint32_t id) override {
        TimerService::stop(this, id);
        if (!grabPath_.empty() && !window_->grab().save(grabPath_))
            std::cerr << "Cannot write " << grabPath_ << "\n";
        quitMainLoop();
    }

private:
    Window* window_;
    std::string grabPath_;
};

}  // namespace
}  // namespace lh

int main(int argc, char** argv) {
    using namespace lh;
    uint32_t quitAfter = 0;
    std::string grabPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--quit-after")) quitAfter = static_cast<uint32_t>(std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--grab")) grabPath = argv[i + 1];
    }
    if (!grabPath.empty() && !quitAfter) quitAfter = 500;

    startAppGlobals();
    StringTable strings{
        {kCaption, "Element framework\nThe caption of the demo window."},
        {kRed, "Red\nA windowless swatch painted by its container."},
        {kGreen, "Green\nCentred by its alignment codes."},
        {kBlue, "Blue\nPlaced against the right side."},
        {kPush, "Push me\nRaises a command that climbs the handler chain."},
    };
    ResourceStrings::install(&strings);
    fonts.add(kTitleStyle, "Liberation Sans", 13, false, true, rgb(30, 30, 30));
    fonts.add(kBodyStyle, "Liberation Sans", 9, false, false, rgb(20, 40, 80));

    int result = 0;
    {
        DemoFrame frame;
        Finisher finisher(frame.window(), grabPath);
        if (quitAfter) TimerService::start(&finisher, quitAfter);
        result = runMainLoop();
    }
    ResourceStrings::install(nullptr);
    stopAppGlobals();
    return result;
}
