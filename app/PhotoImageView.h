#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/AppServices.h"
#include "core/Listener.h"
#include "library/ItemObserver.h"
#include "library/LibraryEvent.h"
#include "library/StoreObserver.h"
#include "ui/CropTool.h"
#include "ui/ImageView.h"
#include "ui/RedEyeTool.h"
#include "views/PictureAhead.h"

namespace lh {

class CommandHandler;
class ImageFile;
class PhotoLibrary;
class SettingsAccess;
class WorkQueue;

// The image view of the photo panes: shows one photo of an item collection at
// a time, steps through it (wrapping at both ends), keeps the photo's edits in
// its edit session and commits them when the user leaves the photo, hosts the
// red-eye and crop tools (made once, attached only while their mode is on),
// applies rotation, Instant Fix and crop, and shows a badge for every tray and
// plain user collection that holds the photo.
//
// While a photo shows, the next one in the direction of the last step is
// decoded ahead on a worker (PictureAhead), so that a step to it only swaps
// pictures; a step elsewhere decodes as it comes.
//
// Its listeners hear kModeChanged after a mode change or a step and
// kEdited after an edit. User-interface thread only; counted.
class PhotoImageView : public ImageView {
public:
    static constexpr int32_t kEdited = 10;
    static constexpr int32_t kModeChanged = 11;
    // Resources.
    static constexpr int32_t kRedEyeTooltip = 696;
    static constexpr int32_t kCropTooltip = 697;
    static constexpr int32_t kPlainTooltip = 134;
    static constexpr int32_t kBadgeTooltip = 347;
    static constexpr int32_t kBadgeCursor = 472;
    static constexpr int32_t kFirstBadgeId = 10000;
    static constexpr int32_t kMinEditableSide = 50;
    static constexpr const char* kCropSetting = "ImageCroppingPref";
    static constexpr const char* kCdText =
        "Photos cannot be edited directly on CDs.  Please copy the photo to your local drive "
        "before editing.";

    // `library` must outlive the view. `commandListener` (may be null) hears
    // the view's commands, the badges' included; `itemListener` (may be null)
    // hears every notification of the current item, with the item as the
    // source. Null `settings`: the process-wide store. The next photo is
    // decoded on `ahead` (not owned; null: a thread of the view's own).
    PhotoImageView(PhotoLibrary& library, const AppServices& services,
                   CommandHandler* commandListener, CodeListener* itemListener,
                   SettingsAccess* settings = nullptr, WorkQueue* ahead = nullptr);
    ~PhotoImageView() override;

    // The collection to step through (null: none); the current photo becomes
    // its first.
    void setCollection(ItemCollection* collection);
    ItemCollection* collection() const { return store_.store(); }
    // Shows `item` (null: none).
    void setCurrentItem(PhotoItem* item);
    PhotoItem* currentItem() const { return item_.item(); }
    // The picture reads as the photo's title; with no photo there is none.
    std::string accessName() const override;
    AccessRole accessRole() const override {
        return currentItem() ? AccessRole::kImage : AccessRole::kNone;
    }
    int32_t currentIndex() const { return index_; }

    // False when the photo stepped to could not be shown.
    bool nextPhoto();
    bool previousPhoto();

    bool isRedEyeToolActive() const;
    bool isCropToolActive() const;
    bool canUndo() const;
    bool isEditablePictureSize() const;
    bool isOnCd() const;

    void setRedEyeMode(bool on);
    void setCropMode(bool on);
    bool rotate(bool quarterTurn);
    void instantFix();
    void applyCrop();
    void undo();
    void commitEdits();
    void revertEdits();
    void refreshCollectionBadges();

    // A picture prepared ahead becomes the display copy when it fits.
    void rebuildDisplay() override;

    RedEyeTool* redEyeTool() const { return redEye_.get(); }
    CropTool* cropTool() const { return crop_.get(); }
    // The crop rectangle's aspect (short : long) for a "ImageCroppingPref" value.
    static void cropAspect(int32_t preference, int32_t& shortSide, int32_t& longSide);

private:
    struct StoreListener : StoreObserver {
        explicit StoreListener(PhotoImageView* view) : view(view) {}
        void onEvent(Counted*, const StoreEvent* event) override { view->onStoreEvent(*event); }
        PhotoImageView* view;
    };
    struct ItemListener : ItemObserver {
        explicit ItemListener(PhotoImageView* view) : view(view) {}
        void onEvent(Counted*, const int32_t* code) override { view->onItemEvent(*code); }
        PhotoImageView* view;
    };
    struct MembershipListener : Listener<LibraryEvent> {
        explicit MembershipListener(PhotoImageView* view) : view(view) {}
        void onEvent(Counted*, const LibraryEvent* event) override;
        PhotoImageView* view;
    };

    bool step(int32_t direction);
    void onStoreEvent(const StoreEvent& event);
    void onItemEvent(int32_t code);
    void recomputeIndex();
    // Shows the current photo at the view's reduction, prepared ahead when it was.
    bool loadPicture();
    // What PictureAhead needs to decode `item` as loadPicture would; none for
    // a photo it cannot, or a view of no size.
    std::optional<PictureAhead::Request> aheadRequest(PhotoItem* item) const;
    // Has the photo after the current one, in the direction of the last step, prepared.
    void prepareNext();
    // Replaces a shown picture by the full photo, open for editing; false when
    // there is none.
    bool makeEditable();
    ImageFile* currentFile() const;
    // The CD guard: true (and the message shown) when the photo is on a CD.
    bool refusedOnCd() const;
    Dib* image() const;
    // Whether removing an item from `collection` drops the library's record.
    bool holdsLibraryRecords(ItemCollection* collection) const;

    PhotoLibrary& library_;
    AppServices services_;
    SettingsAccess* settings_;
    std::unique_ptr<SettingsAccess> ownSettings_;
    CodeListener* itemListener_;
    RefPtr<RedEyeTool> redEye_;
    RefPtr<CropTool> crop_;
    StoreListener store_{this};
    ItemListener item_{this};
    MembershipListener membership_{this};
    int32_t index_ = -1;
    bool wrap_ = true;
    bool busy_ = false;
    int32_t direction_ = 1;
    // The display copy that came with a prepared picture, until it is shown.
    RefPtr<Picture> preparedDisplay_;
    std::unique_ptr<WorkQueue> ownQueue_;
    std::unique_ptr<PictureAhead> ahead_;
};

}  // namespace lh
