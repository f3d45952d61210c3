#pragma once

#include <cstdint>
#include <initializer_list>

#include "app/PhotoAreaPane.h"
#include "core/Counted.h"
#include "ui/GridLayout.h"
#include "ui/ImageElement.h"

namespace lh {

class CollectionView;
class FocusCycle;
class ItemCollection;

// The base of the task panes that show a collection in a collection view:
// the organise pane in both modes and the panes of the ordering, sharing and
// project tasks. Its photo view and collection are those of its collection
// view. It opens the single-photo pane for the view's photo, offers the
// photo-source chooser, warns once about very large photos and moves the
// focus with Tab.
//
// A derived pane constructs PaneBase itself (a virtual base), builds its
// layout, hands the view to setCollectionView, fills its FocusCycle and
// answers it from focusCycle(). User-interface thread only.
class BrowsePane : public PhotoAreaPane {
public:
    static constexpr int32_t kSourceCommand = 444;
    static constexpr int32_t kScaleWarningDialog = 698;
    static constexpr int32_t kDontWarnBox = 580;
    static constexpr const char* kScaleWarningSetting = "ShowScaleWarning";
    // Photos of more pixels than this are slow to show and print.
    static constexpr uint64_t kLargePixels = 0xA00000;
    static constexpr uint32_t kWarningDelayMs = 50;
    // The organise pane in its organising mode.
    static constexpr int32_t kOrganisePaneType = 2;
    // The tiled background behind every browse pane.
    static constexpr int32_t kBackgroundBitmap = 135;

    BrowsePane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
               SettingsAccess* settings = nullptr);
    ~BrowsePane() override;

    // The view the derived pane's layout made; the pane holds a count on it.
    void setCollectionView(CollectionView* view);
    CollectionView* collectionView() const { return view_.get(); }

    PhotoImageView* photoView() override;
    // The collection view shows the collection's name, not the photo's: no
    // label of the photo's name or date.
    EditableLabel* nameLabel() override { return nullptr; }
    UiElement* dateLabel() override { return nullptr; }
    int32_t collectionId() override;

    // The pane's elements in their Tab order.
    virtual FocusCycle& focusCycle() = 0;

    void onActivate() override {}
    // Hides the collection view, ends its editing and lets it show nothing.
    void onDeactivate() override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    bool handleCommand(UiElement* sender, int32_t code) override;
    void onPaneTimer(uint32_t id) override;

    // The warning about very large photos, once the pane shows its photos:
    // started on a 50 ms timer when one of the view's photos has more than
    // kLargePixels pixels, unless the user asked not to be warned again.
    void checkLargePhotos();
    // Which collection or disk folder the organise pane shows; on OK the
    // choice is saved and the organise pane opened on it.
    void choosePhotoSource();

    // The warning's timer while it waits; 0 when none does.
    uint32_t warningTimer() const { return warningTimer_; }

protected:
    // The frame the browse panes share: the tiled background behind a
    // one-column grid with rows of these heights (GridLayout::kAuto for a row
    // that takes what is left), both filling the pane; answers the grid.
    RefPtr<GridLayout> addFrame(std::initializer_list<float> rowHeights);

private:
    void showScaleWarning();

    RefPtr<ImageElement> background_;

    RefPtr<CollectionView> view_;
    uint32_t warningTimer_ = 0;
};

}  // namespace lh
