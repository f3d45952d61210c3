#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/AppServices.h"
#include "core/Counted.h"
#include "platform/qt/Rect.h"
#include "ui/ElementListener.h"
#include "views/PaneBase.h"

namespace lh {

class ContainerElement;
class GridLayout;
class ImageButton;
class ImageElement;
class PhotoLibrary;
class Picture;
class TasksPane;

// The start pane of the main window (pane type 0): the newest photo of the
// library, large, as a way into the library; the pending tasks with buttons
// to start a new one and discard old ones; a header with the logo (the web
// home page), preferences and help. Each activation drops photos whose files
// are gone from the library, then shows the newest photo and the tasks anew.
// User-interface thread only.
class HomePane : public PaneBase, private ElementListener {
public:
    // Commands and elements.
    static constexpr int32_t kNewTaskCommand = 139;
    static constexpr int32_t kDiscardCommand = 140;
    static constexpr int32_t kHelpCommand = 461;
    static constexpr int32_t kPreferencesCommand = 462;
    static constexpr int32_t kHomePageCommand = 463;
    static constexpr int32_t kLibraryCommand = 465;
    static constexpr int32_t kHelpTopic = 1000;
    // Resources.
    static constexpr int32_t kBackgroundBitmap = 135;
    static constexpr int32_t kLogoBitmap = 143;
    static constexpr int32_t kFrameBitmap = 137;
    static constexpr int32_t kLibraryButtonBitmap = 138;
    static constexpr int32_t kNoPreviewBitmap = 779;
    static constexpr int32_t kPreviewTooltip = 408;
    static constexpr int32_t kSectionBitmap = 131;
    static constexpr int32_t kTasksHeadingBitmap = 460;
    static constexpr int32_t kHandCursor = 472;
    static constexpr int32_t kTaskFailedString = 132;
    static constexpr int32_t kTrayIsSourceString = 757;
    static constexpr const char* kViewFolderSetting = "ViewFolder";
    static constexpr const char* kViewListSetting = "ViewList";
    // Layout.
    static constexpr int32_t kHeaderHeight = 88;
    static constexpr int32_t kTaskColumnWidth = 251;
    static constexpr int32_t kWideTaskColumnWidth = 400;
    static constexpr int32_t kSectionRightMargin = 12;
    static constexpr int32_t kTaskRow = 71;

    // `library` and the services must outlive the pane; `homePage` answers
    // the address the services' launcher opens.
    HomePane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
             std::function<std::string()> homePage);
    ~HomePane() override;

    void onActivate() override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    bool handleCommand(UiElement* sender, int32_t code) override;
    void onSizeChanged() override;

    // Drops photos whose files are gone, then shows the newest photo.
    void refreshPreview();
    // Takes the newest photo that can be read (of the two newest) as the
    // preview and lays it out.
    void showNewestPhoto();
    // Places the preview, its frame and the library button in the preview area.
    void layoutPreview();
    // Gives the task section room for whole task rows.
    void fitTasksSection();
    // The task column's width in a pane that wide: three tenths of it, within
    // kTaskColumnWidth..kWideTaskColumnWidth.
    static int32_t taskColumnWidth(int32_t paneWidth);
    // The task list anew, the section fitted, button 140 enabled when a task exists.
    void refreshTasks();
    // Commands 139, 140 and 463.
    void newTask();
    void discardTasks();
    void openHomePage();

    // The box the photo is fitted into, for the preview area's inner
    // rectangle `inner` and the library button's height.
    static Rect previewBox(const Rect& inner, int32_t buttonHeight);
    struct PreviewPlaces {
        Rect image;
        Rect frame;
        Point button;
    };
    // Where the image of `imageSize`, the frame and the library button of
    // `buttonSize` go for the box.
    static PreviewPlaces placePreview(const Rect& box, Size imageSize, Size buttonSize);

    Picture* previewPicture() const { return preview_.get(); }
    ContainerElement* previewArea() const { return previewArea_.get(); }
    ImageElement* previewImage() const { return image_.get(); }
    ImageElement* previewFrame() const { return frame_.get(); }
    ImageButton* libraryButton() const { return libraryButton_.get(); }
    ContainerElement* taskSection() const { return section_.get(); }
    GridLayout* taskGrid() const { return taskGrid_.get(); }
    TasksPane* tasksPane() const { return tasks_.get(); }
    ImageButton* button(int32_t id) const;

private:
    void onEvent(UiElement* source, const int32_t* code) override;
    RefPtr<ImageButton> makeButton(int32_t id, int32_t bitmapId, int32_t frames, int32_t mask);

    PhotoLibrary& library_;
    AppServices services_;
    std::function<std::string()> homePage_;
    RefPtr<ImageElement> background_;
    RefPtr<GridLayout> gridA_;
    RefPtr<GridLayout> gridB_;
    RefPtr<GridLayout> gridC_;
    RefPtr<GridLayout> gridD_;
    RefPtr<ContainerElement> previewArea_;
    RefPtr<ImageElement> frame_;
    RefPtr<ImageButton> libraryButton_;
    RefPtr<ImageElement> image_;
    RefPtr<ContainerElement> section_;
    RefPtr<ImageElement> sectionGround_;
    RefPtr<GridLayout> taskGrid_;
    RefPtr<ImageElement> tasksHeading_;
    RefPtr<TasksPane> tasks_;
    RefPtr<GridLayout> gridF_;
    RefPtr<ImageButton> logo_;
    RefPtr<ImageButton> preferences_;
    RefPtr<ImageButton> help_;
    RefPtr<ImageButton> newTask_;
    RefPtr<ImageButton> discard_;
    RefPtr<Picture> preview_;
    bool laying_ = false;
};

}  // namespace lh
