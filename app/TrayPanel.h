#pragma once

#include <cstdint>
#include <map>

#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/DropTarget.h"

namespace lh {

class CountButton;
class ImageButton;
class ImageElement;
class OrganizePane;
class PhotoLibrary;

// The strip under the organise pane's photos: a button per task tray with the
// number of photos in it, the collections button with its menu, and the done
// button. Photos dragged from the grid onto a button go into that tray (the
// panel is the grid's drop target). The panel also runs the dialogs that
// manage the user's collections. User-interface thread only.
class TrayPanel : public ContainerElement, public DropTarget {
public:
    static constexpr int32_t kCollectionsButton = 673;
    static constexpr int32_t kDoneButton = 498;
    static constexpr int32_t kCountBadge = 6020;
    static constexpr uint32_t kManageItemString = 175;
    static constexpr uint32_t kShowCollectionItemString = 772;
    static constexpr uint32_t kReviewQuestionString = 785;
    static constexpr uint32_t kCaptionString = 165;
    static constexpr int32_t kHeight = 90;
    // A button's highlight while photos are dragged over it.
    static constexpr int32_t kDragOverState = 2;

    struct Tray {
        int32_t id;
        int32_t bitmap;
        int32_t label;
        int32_t tooltip;
        bool counted;
    };
    // Left to right.
    static const Tray kTrays[6];

    // `owner` owns the panel; `library` must outlive it.
    TrayPanel(OrganizePane* owner, PhotoLibrary& library);
    ~TrayPanel() override;

    // The tray's number of photos on its button (0 without a store); nothing
    // for an id without a counted button.
    void updateCount(int32_t trayId);
    void updateAllCounts();

    // The collections button's own commands; everything else goes on to the pane.
    bool handleCommand(UiElement* sender, int32_t code);
    // In review mode, asks whether to leave the review for a tray: true
    // (stop) when the user cancels.
    bool confirmInReview();
    // The manage-collections dialog over the active window.
    void manageCollections();

    void dragEnter(UiElement* element) override;
    void dragLeave(UiElement* element) override;
    void drop(UiElement* element, SelectionModel* selection) override;
    UiElement* targetAt(Point screen) override;

    CountButton* button(int32_t trayId) const;
    ImageButton* doneButton() const { return done_.get(); }
    CommandHandler* commandHandler() { return &handler_; }

private:
    class Handler : public CommandHandler {
    public:
        explicit Handler(TrayPanel* panel) : panel_(panel) {}
        bool handleCommand(UiElement* sender, int32_t code) override {
            return panel_->handleCommand(sender, code);
        }

    private:
        TrayPanel* panel_;
    };

    void showCollectionsMenu();
    void arrange();
    void onSizeChanged() override;

    OrganizePane* owner_;
    PhotoLibrary& library_;
    Handler handler_{this};
    std::map<int32_t, RefPtr<CountButton>> buttons_;
    std::map<int32_t, RefPtr<ImageElement>> labels_;
    RefPtr<ImageButton> done_;
};

}  // namespace lh
