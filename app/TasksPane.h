#pragma once

#include <cstdint>
#include <map>

#include "core/Uuid.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/GridLayout.h"
#include "ui/ScrollView.h"
#include "ui/WeakPtr.h"

namespace lh {

class Dib;
class ImageButton;
class PaneNavigator;
class PhotoLibrary;
class Picture;
class Slider;

// The home pane's list of pending tasks: one row per task whose collection
// holds photos, newest first, with the first photo framed on the row's
// button, the number of photos on its badge, and the task's name and date
// beside it. The prints tray (167) always has the first row, so an order can
// be started from it when no task exists yet. Clicking a row binds its task
// to its tray and switches to the tray's pane. User-interface thread only.
class TasksPane : public ContainerElement {
public:
    static constexpr int32_t kPrintsTray = 167;
    static constexpr int32_t kExtraRowId = 9999;
    static constexpr int32_t kFirstRowId = 10000;
    static constexpr int32_t kRowHeight = 70;
    static constexpr int32_t kButtonColumnWidth = 70;
    static constexpr int32_t kScrollUnit = 71;
    static constexpr int32_t kPhotoSide = 62;
    static constexpr int32_t kPhotoInset = 4;
    static constexpr int32_t kTextStyle = 17;
    // Packed as the pixel walker writes them, red in the low byte.
    static constexpr uint32_t kFrameColour = 0xADE7FF;
    static constexpr uint32_t kHotFrameColour = 0x1691FF;
    // Behind the name and date of the row pointed at or holding the focus,
    // as element colours take it (red in the low byte).
    static constexpr uint32_t kLitRowColour = 0xB4DCFF;
    // The grid's lines, as element borders take a colour (red in the low byte).
    static constexpr uint32_t kLineColour = 0x6C828A;
    // Resources.
    static constexpr int32_t kSliderId = 437;
    static constexpr int32_t kThumbTopBitmap = 692;
    static constexpr int32_t kThumbBottomBitmap = 693;
    static constexpr int32_t kThumbMiddleBitmap = 694;
    static constexpr int32_t kTrackBitmap = 695;
    static constexpr int32_t kUpButtonId = 690;
    static constexpr int32_t kDownButtonId = 691;
    static constexpr int32_t kSliderTooltip = 6006;
    static constexpr int32_t kUpTooltip = 146;
    static constexpr int32_t kDownTooltip = 144;
    static constexpr int32_t kPrintsRowBitmap = 459;
    static constexpr int32_t kTaskRowBitmap = 337;
    static constexpr int32_t kBadgeBitmap = 6020;
    static constexpr int32_t kDatePictureString = 104;
    static constexpr int32_t kHandCursor = 472;
    static constexpr int32_t kOrderPrintsPane = 3;

    // `library` must outlive the pane; the navigator may go first.
    TasksPane(PhotoLibrary& library, PaneNavigator* navigator);
    ~TasksPane() override;

    // Lists the tasks anew. Stores opened for it are closed again before it
    // returns (the task's own store is opened by the library when it is bound).
    void rebuild();
    // The list's height; 0 before the first rebuild.
    int32_t contentHeight() const;

    // A row was clicked; always handled.
    bool handleCommand(UiElement* sender, int32_t code);

    ScrollView* scrollView() const { return view_.get(); }
    GridLayout* list() const { return list_.get(); }
    // The task a row stood for at the last rebuild; false for a row of none.
    bool rowTask(int32_t rowId, Uuid& taskId) const;

    // The three frames of a row's button (normal, pressed, hot), each with
    // `photo` fitted in. Throws as the resize and the pixel walker do.
    static RefPtr<Dib> makeRowPicture(const Picture& photo);

private:
    class Handler : public CommandHandler {
    public:
        explicit Handler(TasksPane* owner) : owner_(owner) {}
        bool dispatch(UiElement* source, const CommandEvent* event) override;
        bool handleCommand(UiElement* sender, int32_t code) override {
            return owner_->handleCommand(sender, code);
        }

    private:
        TasksPane* owner_;
    };

    void addRow(int32_t row, int32_t id, int32_t bitmap, const std::string& name,
                const std::string& date, Picture* photo, int32_t count);
    void openPrintsTray();
    void switchTo(int32_t paneType);

    Handler handler_{this};
    PhotoLibrary& library_;
    WeakPtr<PaneNavigator> navigator_;
    RefPtr<ScrollView> view_;
    RefPtr<GridLayout> list_;
    std::map<int32_t, Uuid> rowTasks_;
};

}  // namespace lh
