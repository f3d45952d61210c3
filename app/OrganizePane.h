#pragma once

#include <cstdint>

#include "app/BrowsePane.h"
#include "ui/FocusCycle.h"

namespace lh {

class GridLayout;
class ImageElement;
class PanelHeader;
class TrayPanel;

// The pane in which the user looks through the library, a collection or a
// folder and moves photos into the task trays and collections: a header, a
// collection view and the tray panel. In review mode (1) it shows the photos
// of the last import one at a time, oldest first; in organising mode (2, or 0
// after becomeOrganiser) it shows what the user chose, remembered in
// "ViewList", "ViewFolder" and "ViewSubfolders". User-interface thread only.
class OrganizePane : public BrowsePane {
public:
    static constexpr int32_t kReviewMode = 1;
    static constexpr int32_t kOrganiseMode = 2;
    static constexpr int32_t kReviewTitle = 387;
    static constexpr int32_t kReviewTitleWidth = 384;
    static constexpr int32_t kOrganiseTitle = 224;
    static constexpr int32_t kOrganiseTitleWidth = 150;
    static constexpr int32_t kHeaderHeight = 41;
    static constexpr int32_t kReviewHelpTopic = 1008;
    static constexpr int32_t kOrganiseHelpTopic = 1001;
    static constexpr const char* kScanSetting = "ScanForNewImages";

    // `library` must outlive the pane; null `settings`: the program's.
    OrganizePane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& services,
                 int32_t mode, SettingsAccess* settings = nullptr);
    ~OrganizePane() override;

    void onActivate() override;
    void onDeactivate() override;
    bool handleCommand(UiElement* sender, int32_t code) override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    FocusCycle& focusCycle() override { return focus_; }

    // A tray's count follows photos added to it through the pane.
    void onCollectionChanged(int32_t collectionId) override;
    void onPhotosChanged() override;
    void onPhotosRemoved() override;
    // In view mode 2 the shown photo, in view mode 1 every selected photo.
    void addCurrentToCollection(int32_t collectionId) override;
    void addSelectionToCollection(int32_t collectionId) { addCurrentToCollection(collectionId); }
    // Shows user collection 10000 + index.
    void showUserCollection(int32_t index);
    // Review mode turned into organising: the organising header, the source
    // chooser and the sort, and mode 0.
    void becomeOrganiser();

    int32_t mode() const { return mode_; }
    bool isReviewMode() const { return mode_ == kReviewMode; }
    TrayPanel* trayPanel() const { return trayPanel_.get(); }
    CollectionView* view() const { return view_.get(); }
    PanelHeader* header() const { return header_.get(); }
    GridLayout* layout() const { return layout_.get(); }

private:
    void buildLayout();
    void setHeader(int32_t titleBitmap, int32_t width);
    void done();
    int32_t helpTopic() const;

    int32_t mode_;
    RefPtr<GridLayout> layout_;
    RefPtr<PanelHeader> header_;
    RefPtr<CollectionView> view_;
    RefPtr<TrayPanel> trayPanel_;
    FocusCycle focus_;
};

}  // namespace lh
