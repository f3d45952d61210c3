#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Counted.h"
#include "library/LibraryProgress.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/WindowHandler.h"

namespace lh {

class BusDeliveryPause;
class Clock;
class Picture;
class Window;

// The progress window of a long library job: modeless dialog kDialog with the
// job's title, a bar, an optional picture area showing the photo at hand, and
// Cancel. The job runs in steps on the user-interface thread, so setPosition
// moves the bar and handles the events waiting (at most every
// kTurnInterval, and at the last position); meanwhile only this window takes
// input (its owner is disabled) and the message bus is held, so no relayed
// command starts a second job inside this one. User-interface thread only.
class ProgressWindow : public LibraryProgress, private DialogHandler {
public:
    static constexpr int32_t kDialog = 262;
    static constexpr int32_t kTitleControl = 597;
    static constexpr int32_t kBarControl = 599;
    static constexpr int32_t kPictureControl = 668;
    static constexpr int32_t kCancelControl = Dialog::kCancel;
    // How much shorter the window is without its picture area.
    static constexpr int32_t kPictureHeight = 160;
    // The shortest time between two paints of the picture area: a job going
    // through thousands of known photos a second would otherwise spend most
    // of its time painting pictures no one can see.
    static constexpr std::chrono::milliseconds kPictureInterval{40};
    // The shortest time between two turns of setPosition: moving the bar and
    // asking for events at every one of 100,000 known photos cost a third of
    // a start-up scan, and a window that paints and answers Cancel a hundred
    // times a second looks and answers the same.
    static constexpr std::chrono::milliseconds kTurnInterval{10};

    // Shows the window centred over `owner` (null: the screen), which stays
    // disabled until close. `clock` (the system's when null) times the
    // picture's paints and the turns of setPosition.
    ProgressWindow(const std::string& title, bool withPicture, Window* owner,
                   const Clock* clock = nullptr);
    ~ProgressWindow() override;

    void setRange(int32_t count) override;
    void setPosition(int32_t position) override;
    bool isCancelled() const override { return cancelled_; }
    // Keeps the picture and paints it at once, unless the area was painted
    // less than kPictureInterval ago (then it shows with the next paint).
    void showPicture(Picture* picture) override;
    // True when the window has a picture area that is due for a paint.
    bool wantsPicture() const override;
    void close() override;
    // Runs the event loop (the window paints, Cancel answers) until `ready`
    // answers true; asked again after every wake() and after Cancel.
    void waitUntil(const std::function<bool()>& ready) override;
    void wake() override { wait_.wake(); }

    // For tests and screenshots.
    Dialog& dialog() { return *dialog_; }
    Window* pictureWindow() const { return pictureWindow_.get(); }
    bool isOpen() const { return open_; }

private:
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

    // Fills the picture area with the dialog's background and draws the
    // picture centred; one larger than the area starts at its top-left corner.
    class PictureArea : public WindowHandler {
    public:
        void onWindowPaint(Canvas& canvas) override;
        Window* window = nullptr;
        RefPtr<Picture> picture;
    };

    std::string title_;
    bool withPicture_;
    Window* owner_;
    const Clock& clock_;
    bool painted_ = false;
    std::chrono::steady_clock::time_point lastPaint_;
    int32_t lastPosition_ = 0;  // the range's end
    bool turned_ = false;
    std::chrono::steady_clock::time_point lastTurn_;
    bool cancelled_ = false;
    bool open_ = false;
    PictureArea area_;
    std::unique_ptr<Window> pictureWindow_;
    std::unique_ptr<Dialog> dialog_;
    std::unique_ptr<BusDeliveryPause> busHold_;
    EventLoopWait wait_;
};

}  // namespace lh
