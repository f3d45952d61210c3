#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/CollectionViewOwner.h"
#include "core/Listener.h"
#include "core/ObserverHolder.h"
#include "core/Uuid.h"
#include "library/SelectionEvent.h"
#include "library/StoreObserver.h"
#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"

namespace lh {

class EditableLabel;
class GroupBox;
class ImageButton;
class ItemCollection;
class OrderConfig;
class PhotoImageView;
class PhotoItem;
class PhotoLibrary;
class QuantityThumbnailGrid;
class SelectionModel;
class SettingsAccess;
class Slider;
class TextLabel;
class ToggleImageButton;
class UserCollection;
class Window;

// The photo area of a pane: the photos of one collection (the library, a
// tray, a user collection) or of a folder on disk, as a thumbnail grid (view
// mode 1) or one at a time (view mode 2), in one of five orders, with rating
// stars, rotation, removal or deletion, a properties box and scrolling around
// it. The photos' files are never changed here: rotation is the library
// record's angle. User-interface thread only.
class CollectionView : public ContainerElement {
public:
    // Children by id.
    static constexpr int32_t kTitle = 446;
    static constexpr int32_t kPhotoView = 134;
    static constexpr int32_t kGrid = 445;
    static constexpr int32_t kRowUp = 471;
    static constexpr int32_t kRowDown = 470;
    static constexpr int32_t kSlider = 437;
    static constexpr int32_t kRangeCaption = 734;
    static constexpr int32_t kRemove = 467;
    // The owner pane steps with these: 468 to the next photo, 469 back.
    static constexpr int32_t kNext = 468;
    static constexpr int32_t kPrevious = 469;
    static constexpr int32_t kEditGroup = 238;
    static constexpr int32_t kArrangeGroup = 235;
    static constexpr int32_t kRatingGroup = 237;
    static constexpr int32_t kSource = 444;
    static constexpr int32_t kSort = 450;
    static constexpr int32_t kViewMode = 436;
    static constexpr int32_t kProperties = 475;
    static constexpr int32_t kRotateLeft = 708;
    static constexpr int32_t kRotateRight = 477;
    static constexpr int32_t kStar1 = 451;
    static constexpr int32_t kStar2 = 452;
    static constexpr int32_t kStar3 = 453;
    static constexpr int32_t kFix = 499;
    static constexpr int32_t kRedEye = 492;
    static constexpr int32_t kCrop = 493;
    static constexpr int32_t kUndo = 500;
    static constexpr int32_t kLibraryId = 166;

    // Dialogs and messages.
    static constexpr int32_t kSortDialog = 259;
    static constexpr int32_t kSortCombo = 596;
    static constexpr int32_t kPropertiesDialog = 720;
    static constexpr int32_t kNoSelectionString = 122;
    static constexpr int32_t kMissingFileString = 726;
    static constexpr int32_t kSeveralSelectedString = 753;
    static constexpr int32_t kReadOnlyString = 376;
    static constexpr int32_t kEmptyFolderString = 788;
    static constexpr int32_t kEmptyCollectionString = 770;

    // Grid cells: the library's thumbnail plus room for the ring and shadow.
    static constexpr int32_t kCellWidth = 118;
    static constexpr int32_t kCellHeight = 123;
    static constexpr int32_t kRepeatMs = 125;
    static constexpr int32_t kRepeatAcceleration = 50;

    enum SortMode : int32_t {
        kOldestFirst = 0,
        kNewestFirst = 1,
        kBestRated = 2,
        kByFileName = 3,
        kHandOrder = 4,
    };

    // Builds the layout in grid mode with nothing shown (collection -1), the
    // folder preset to the user's pictures folder and the sort mode from
    // "ImageOrderBy". `library`, the services and `owner` must outlive the
    // view; `settings` (null: the program's) too.
    CollectionView(PhotoLibrary& library, const AppServices& services, CollectionViewOwner* owner,
                   bool canChooseSource, bool sortable, SettingsAccess* settings = nullptr);
    ~CollectionView() override;

    // ---- Source

    // Shows another collection; leaving a tray whose store is now empty
    // discards the tray's active task.
    void setCollection(int32_t id);
    // Shows the photos of a folder on disk (the library's view of it).
    void setFolder(const std::string& folder, bool includeSubfolders);
    bool getFolderSource(std::string& folder, bool& includeSubfolders) const;
    int32_t collectionId() const { return collectionId_; }
    bool isFolderMode() const { return folderMode_; }
    // Rebuilds the shown view; `refresh` first brings the collection in line
    // (rating collections rebuilt, photos whose files are gone dropped).
    void reload(bool refresh);
    // The photo-source chooser; on OK the view shows the choice, or the
    // previous source again when the choice holds no photos. True when the
    // view shows the choice.
    bool chooseSource(bool useDefault = false);

    // ---- Modes

    void setViewMode(int32_t mode);
    int32_t getViewMode() const { return viewMode_; }
    // Stores the mode here and in the library's collection table.
    void setSortMode(int32_t mode);
    int32_t sortMode() const { return sortMode_; }
    void enableControls(bool on);
    bool controlsEnabled() const { return controlsEnabled_; }
    void setContentVisible(bool on);
    void endEditing();
    void enableSourceAndSort();

    // ---- What is shown

    // The view shown now (a sorted view, or the store in hand order); null
    // when nothing is.
    ItemCollection* shownView() const { return observer_.store(); }
    // The grid's selection; null when nothing is shown.
    SelectionModel* getSelection() const;
    // The photo of view mode 2; null when none is shown.
    PhotoItem* shownPhoto() const;
    QuantityThumbnailGrid* grid() const { return grid_.get(); }
    // The photo view of view mode 2, which also steps, edits and shows badges.
    PhotoImageView* photoView() const { return photoView_.get(); }

    // ---- Commands (sender ids as above; true = handled)

    bool handleCommand(UiElement* sender, int32_t code);
    // View mode 1 only: the arrow keys move the grid's focus.
    bool onArrowKey(uint32_t virtualKey, bool extend);
    void selectAll();
    // The grid holds the keyboard focus (Tab reached it).
    bool gridHasFocus() const;
    void showQuantities(bool on);
    void setQuantityLookupFlag(bool uploadLimits);
    void redrawBadges();
    void setBadgeHighlight(bool on);
    void setPhotoTooltipString(int32_t stringId);
    // Where the grid's resolution warnings take their limits from (not owned).
    void setOrderConfig(const OrderConfig* config);

    void showProperties();
    // The selected photos moved, in their shown order, to `insertion` (an
    // index of the shown order; what a drop on the grid's marker does).
    void dropSelectionAt(int32_t insertion);
    // Refreshes the labels and buttons that follow the shown photos.
    void updateRatingStars();
    void updateToolButtons();
    // Where the photo view's edit tool stands: 0 none, 1 crop, 2 red eye;
    // `canUndo` is the shown photo's edit session's. The view follows its
    // photo view by itself; this sets the faces directly.
    void setEditToolState(int32_t tool, bool canUndo);

    // The labels as shown now (tests and panes read them).
    std::string sortLabelText() const;
    TextLabel* sortLabel() const { return sortLabel_.get(); }
    std::string rangeText() const;
    bool isRangeShown() const;
    std::string positionText() const;
    std::string titleText() const;
    UiElement* childById(int32_t id) const;

    void onSizeChanged() override;

private:
    class Handler : public CommandHandler {
    public:
        explicit Handler(CollectionView* view) : view_(view) {}
        bool handleCommand(UiElement* sender, int32_t code) override {
            return view_->handleCommand(sender, code);
        }

    private:
        CollectionView* view_;
    };
    struct ViewObserver : StoreObserver {
        explicit ViewObserver(CollectionView* view) : view(view) {}
        void onEvent(Counted* source, const StoreEvent* event) override;
        CollectionView* view;
    };
    // Hears the photo view's current photo (it moved, changed, was edited)
    // and the photo view's own mode and edit notifications.
    struct PhotoListener : CodeListener {
        explicit PhotoListener(CollectionView* view) : view(view) {}
        void onEvent(Counted* source, const int32_t* code) override;
        CollectionView* view;
    };
    struct NameListener : CodeListener {
        explicit NameListener(CollectionView* view) : view(view), holder(this) {}
        void onEvent(Counted* source, const int32_t* code) override;
        CollectionView* view;
        ObserverHolder<UserCollection, CodeListener> holder;
    };

    // While one lives, change events of the shown view only note that the
    // stars and the range need a refresh, which the last one ending does.
    class Batch {
    public:
        explicit Batch(CollectionView* view) : view_(view) { ++view_->batch_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CollectionView* view_;
    };

    void buildLayout();
    void arrange();
    void onStoreEvent(const StoreEvent& event);
    void raiseToOwner(int32_t code);
    ItemCollection* makeView(ItemCollection* store);
    void showPhoto(PhotoItem* photo);
    // The photo view steps through the shown view only in view mode 2.
    void attachPhotoView();
    void onPhotoChanged();
    void updateSortLabel();
    void updateRangeLabel();
    void updatePositionLabel();
    void updateRemoveButton();
    void updateScrollRange();
    std::string describe(PhotoItem* item) const;
    std::string collectionName() const;
    // The title and the name screen readers give the grid.
    void showName(const std::string& name);
    bool removesOnlyReference() const;
    // The selected photos in the shown order.
    std::vector<RefPtr<PhotoItem>> selectedPhotos();
    bool fileExists(PhotoItem* item) const;
    void reportMissing();

    void onGridCommand(int32_t code);
    void showSortDialog();
    void rate(int32_t sender);
    void rotateSelection(int32_t angle);
    void removeSelection();
    void reorderByDrop();
    void scrollRows(int32_t rows);

    PhotoLibrary& library_;
    AppServices services_;
    CollectionViewOwner* owner_;
    SettingsAccess* settings_;
    Handler handler_{this};
    int32_t collectionId_ = -1;
    // Whose sort mode and order file the shown photos follow: the collection,
    // or in folder mode the folder's own view collection.
    int32_t sortId_ = -1;
    int32_t sortMode_ = 0;
    bool folderMode_ = false;
    std::string folder_;
    bool includeSubfolders_ = false;
    bool canChooseSource_;
    bool sortable_;
    int32_t viewMode_ = 1;
    bool controlsEnabled_ = true;
    int32_t editTool_ = 0;
    int32_t batch_ = 0;
    bool changedInBatch_ = false;
    // The tool the editing buttons' faces were last set for.
    int32_t facesTool_ = 0;
    // The width of the range label's column; the label itself takes its text's.
    int32_t rangeRoom_ = 0;
    bool canUndo_ = false;
    RefPtr<ItemCollection> view_;

    RefPtr<EditableLabel> title_;
    PhotoListener photoListener_{this};
    RefPtr<PhotoImageView> photoView_;
    RefPtr<QuantityThumbnailGrid> grid_;
    RefPtr<ImageButton> rowUp_;
    RefPtr<ImageButton> rowDown_;
    RefPtr<Slider> slider_;
    RefPtr<TextLabel> rangeCaption_;
    RefPtr<TextLabel> range_;
    RefPtr<TextLabel> position_;
    RefPtr<TextLabel> sortLabel_;
    RefPtr<ImageButton> remove_;
    RefPtr<ImageButton> previous_;
    RefPtr<ImageButton> next_;
    RefPtr<GroupBox> editGroup_;
    RefPtr<GroupBox> arrangeGroup_;
    RefPtr<GroupBox> ratingGroup_;
    RefPtr<ImageButton> source_;
    RefPtr<ImageButton> sort_;
    RefPtr<ImageButton> viewModeButton_;
    RefPtr<ImageButton> properties_;
    RefPtr<ImageButton> rotateLeft_;
    RefPtr<ImageButton> rotateRight_;
    RefPtr<ToggleImageButton> stars_[3];
    RefPtr<ImageButton> fix_;
    RefPtr<ImageButton> redEye_;
    RefPtr<ImageButton> crop_;
    RefPtr<ImageButton> undo_;

    NameListener nameListener_{this};
    // Last, so it lets go of the shown view before the children go.
    ViewObserver observer_{this};
};

}  // namespace lh
