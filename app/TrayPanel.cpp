/*
 * Builds and runs the strip of tray buttons from one table, which drives creation, layout,
 * counting and hit testing. A button's command reaches handleCommand first; a false result passes
 * it on to the owner's handler, while the collections button is dealt with here through a popup
 * menu or a dialog. A drop is turned into a click and takes the same path. Counts are read from
 * the library on request and the constructor fills in none, so updateCount or updateAllCounts has
 * to run before the badges carry real numbers.
 */
#include "app/TrayPanel.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "app/CollectionView.h"
#include "app/ManageCollectionsDialog.h"
#include "app/OrganizePane.h"
#include "library/ItemCollection.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/SelectionModel.h"
#include "library/UserCollection.h"
#include "library/UserCollectionList.h"
#include "platform/qt/MenuItems.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/PopupMenu.h"
#include "resources/ResourceLibrary.h"
#include "ui/CountButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageElement.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
constexpr int32_t kButtonFrames = 3;
constexpr int32_t kMenuOffset = 10;
constexpr int32_t kHomeName = 466;

}  // namespace

// The order here is the order on screen, and also the order in which targetAt tests the buttons. A
// new row needs the array size changed here and in the header. The last entry opens the user's
// collections rather than one tray, so it has no count.
const TrayPanel::Tray TrayPanel::kTrays[6] = {
    {PhotoLibrary::kPrintsTray, 458, 227, 340, true},
    {PhotoLibrary::kEmailTray, 501, 228, 341, true},
    {PhotoLibrary::kWebAlbumTray, 504, 226, 342, true},
    {PhotoLibrary::kProjectsTray, 478, 233, 343, true},
    {PhotoLibrary::kPrintAtHomeTray, 502, 230, 344, true},
    {TrayPanel::kCollectionsButton, 507, 229, 345, false},
};

TrayPanel::TrayPanel(OrganizePane* owner, PhotoLibrary& library)
    : ContainerElement(0, true), owner_(owner), library_(library) {
    // Whatever handleCommand turns down goes to the pane through this link, so it is set before
    // any button exists to raise a command.
    handler_.setNext(owner_->commandHandler());
    setLayoutBusy(true);
    for (const Tray& tray : kTrays) {
        // A click puts photos into the tray (code 1); a double click opens
        // the tray's pane, or the collections dialog (code 2).
        auto button = makeRef<CountButton>(tray.id, kCountBadge, tray.bitmap, &handler_,
                                           ButtonElement::kDoubleClickCode, kButtonFrames, kMask);
        button->setShowCount(tray.counted);
        // The part before the first ": " becomes the accessible name, here "Order Prints". Without
        // that separator find returns npos, and substr then keeps the whole tooltip.
        const std::string tooltip = owner_->services().resources->string(tray.tooltip);
        button->setTooltip(tooltip);
        // The name is the label under the button, which opens its tooltip
        // ("Order Prints: drag photos here...").
        button->setAccessName(tooltip.substr(0, tooltip.find(": ")));
        addChild(button.get());
        buttons_[tray.id] = button;
        auto label = makeRef<ImageElement>(tray.label, 1, kMask, ImageElement::kNatural);
        addChild(label.get());
        labels_[tray.id] = label;
    }
    done_ = makeRef<ImageButton>(kDoneButton, kDoneButton, &handler_, 0, kButtonFrames, kMask);
    done_->setAccessNameFromResource(kHomeName);  // it shows a house and goes home
    addChild(done_.get());
    setLayoutBusy(false);
}

TrayPanel::~TrayPanel() = default;

void TrayPanel::onSizeChanged() {
    ContainerElement::onSizeChanged();
    arrange();
}

// Needs the button and label of each tray and the done button to exist already, since all are
// dereferenced unchecked. An empty inner area is left alone; the next size change tries again.
void TrayPanel::arrange() {
    const Rect inner = getInnerRect();
    if (inner.width() <= 0 || inner.height() <= 0) return;
    // The tray buttons side by side from the left, each over its label; done
    // at the right end, below the row's top.
    int32_t x = inner.left + 8;
    for (const Tray& tray : kTrays) {
        CountButton* button = buttons_[tray.id].get();
        ImageElement* label = labels_[tray.id].get();
        const Size face = button->face()->frameSize();
        const Size text = label->frameSize();
        // The wider of button and label sets the column, but never less than 56, and the narrower
        // one is centred in it. With a face of 48 and a label of 70 the column is 70, the button
        // starts 11 in, the label 0 in, and the next column begins 80 further right.
        const int32_t column = std::max({face.width, text.width, 56});
        button->setAlignment(kAlignUnset, kAlignUnset);
        button->setBounds(x + (column - face.width) / 2, inner.top + 6, face.width, face.height);
        label->setAlignment(kAlignUnset, kAlignUnset);
        label->setBounds(x + (column - text.width) / 2, inner.top + 8 + face.height, text.width,
                         text.height);
        x += column + 10;
    }
    const Size doneSize = done_->face()->frameSize();
    done_->setAlignment(kAlignUnset, kAlignUnset);
    // Centred on the height and then moved down by 10: with an inner height of 90 and a button 40
    // high, the top is 25 + 10 = 35. The right edge stays 12 inside the panel.
    done_->setBounds(inner.right - doneSize.width - 12,
                     inner.top + (inner.height() - doneSize.height) / 2 + 10, doneSize.width,
                     doneSize.height);
    layoutAll();
}

// Uses find because operator[] would insert an empty entry for an unknown id; callers get null
// instead.
CountButton* TrayPanel::button(int32_t trayId) const {
    auto it = buttons_.find(trayId);
    return it == buttons_.end() ? nullptr : it->second.get();
}

void TrayPanel::updateCount(int32_t trayId) {
    if (trayId == kCollectionsButton) return;
    CountButton* target = button(trayId);
    if (!target) return;
    int32_t count = 0;
    try {
        // A missing store and one that throws both end as a count of 0, so one failing tray
        // doesn't stop updateAllCounts from reaching the others.
        if (ItemStore* store = library_.collection(trayId)) count = store->count();
    } catch (const std::exception&) {
        count = 0;
    }
    target->setCount(count);
}

void TrayPanel::updateAllCounts() {
    for (const Tray& tray : kTrays)
        if (tray.id != kCollectionsButton) updateCount(tray.id);
}

// The result decides who acts: false hands the command to the pane, true ends it here. Code 2
// opens the dialog and any other code from the collections button leads to the menu.
bool TrayPanel::handleCommand(UiElement* sender, int32_t code) {
    if (!sender || sender->getId() != kCollectionsButton) return false;
    if (code == 2) {
        manageCollections();
        return true;
    }
    CollectionView* view = owner_->collectionView();
    // A null view also gives a null collection, so the check below covers both and view can be
    // used freely from there on.
    ItemCollection* shown = view ? view->shownView() : nullptr;
    if (!shown || shown->count() == 0) return true;
    // The menu either handles the command or hands it on to the pane, which
    // then adds the photos to the collection just made the default.
    RefPtr<TrayPanel> held(this);
    bool handled = true;
    {
        UserCollectionList& list = library_.userCollections();
        // View mode 2 acts on the one photo shown; the other modes act on the selection. The same
        // split is made again when photos are removed.
        const bool single = view->getViewMode() == 2;
        std::vector<Uuid> photos;
        if (single) {
            if (PhotoItem* photo = view->shownPhoto()) photos.push_back(photo->id());
        } else if (SelectionModel* selection = view->getSelection()) {
            for (const Uuid& key : selection->keys()) photos.push_back(key);
        }
        const int32_t count = list.count();
        MenuItemList items;
        // Ids are list index plus 1, since 0 means nothing chosen. Skipped collections leave gaps,
        // so chosen - 1 still leads back to the right index. With 4 collections, index 2 has id 3,
        // the manage entry 5 and the show entry 6.
        for (int32_t i = 0; i < count; ++i) {
            UserCollection* user = list.at(i);
            // Only plain collections take photos by hand: folder views and
            // rating collections follow their folder or the ratings.
            if (!user || user->type() != UserCollection::kPlain) continue;
            MenuItem item = MenuItem::command(i + 1, user->name());
            try {
                ItemStore* store = library_.collection(PhotoLibrary::userCollectionId(i));
                // Ticked only when the collection holds all the photos; with 2 of 3 in it, it
                // stays unticked and choosing it adds. The empty test is needed because all_of is
                // true for an empty range.
                item.checked = store && !photos.empty() &&
                               std::all_of(photos.begin(), photos.end(),
                                           [&](const Uuid& key) { return store->contains(key); });
            } catch (const std::exception&) {
                item.checked = false;
            }
            items.push_back(std::move(item));
        }
        items.push_back(MenuItem::line());
        items.push_back(
            MenuItem::command(count + 1, owner_->services().resources->caption(kManageItemString)));
        if (!owner_->isReviewMode()) {
            items.push_back(MenuItem::line());
            items.push_back(MenuItem::command(
                count + 2, owner_->services().resources->caption(kShowCollectionItemString)));
        }
        Point at = MouseInput::messagePos();
        at.x += kMenuOffset;
        at.y += kMenuOffset;
        const int32_t chosen = trackPopupMenu(items, at, getWindow());
        // A dismissed menu must count as handled: returning false would let the pane add the
        // photos to whichever collection is already the default.
        if (chosen <= 0) return true;
        if (chosen == count + 1) {
            manageCollections();
            return true;
        }
        if (chosen == count + 2) {
            if (view->chooseSource(true)) owner_->becomeOrganiser();
            return true;
        }
        MenuItem* entry = findMenuItem(items, chosen);
        UserCollection* user = list.at(chosen - 1);
        if (!entry || !user) return true;
        const int32_t collectionId = PhotoLibrary::userCollectionId(chosen - 1);
        // A ticked entry works as a switch: choosing it takes the photos out again and needs
        // nothing more from the pane.
        if (entry->checked) {
            if (single) {
                // The reference keeps the photo alive through the call, even if the removal makes
                // the view let go of it.
                if (RefPtr<PhotoItem> photo{view->shownPhoto()})
                    library_.removeItem(collectionId, photo.get());
            } else if (SelectionModel* selection = view->getSelection()) {
                library_.removeSelection(collectionId, *selection);
            }
            return true;
        }
        view->endEditing();
        list.setDefault(user);
        handled = false;
    }
    return handled;
}

bool TrayPanel::confirmInReview() {
    if (!owner_->isReviewMode()) return false;
    const ResourceLibrary& strings = *owner_->services().resources;
    const int32_t answer =
        showMessageBox(owner_->services().ui->mainWindow(), strings.string(kReviewQuestionString),
                       strings.string(kCaptionString),
                       kMbOkCancel | kMbIconQuestion | kMbTaskModal | kMbSetForeground);
    // Only cancel stops the caller; outside review mode nothing is asked and the answer is false.
    return answer == kIdCancel;
}

void TrayPanel::manageCollections() {
    // The dialog runs its own message loop, during which the panel could be released; the
    // reference keeps it valid for the recount. The counts are renewed however the dialog ends.
    RefPtr<TrayPanel> held(this);
    ManageCollectionsDialog dialog(library_, owner_->collectionView(), *owner_->services().ui);
    dialog.run(owner_->services().ui->mainWindow());
    updateAllCounts();
}

void TrayPanel::dragEnter(UiElement* element) {
    // The cast gives null for a null element or one that isn't a button, and both are ignored.
    if (auto* target = dynamic_cast<ButtonElement*>(element)) target->setState(kDragOverState);
}

void TrayPanel::dragLeave(UiElement* element) {
    if (auto* target = dynamic_cast<ButtonElement*>(element)) target->setState(0);
}

void TrayPanel::drop(UiElement* element, SelectionModel*) {
    auto* target = dynamic_cast<CountButton*>(element);
    // Only buttons whose id this panel knows accept a drop. The selection argument isn't used.
    if (!target || !button(target->getId())) return;
    RefPtr<TrayPanel> held(this);
    target->setState(0);
    // As a click on the button: the pane adds the selection to the tray.
    target->raiseCommand(kCmdClicked, target);
}

// Takes screen coordinates. Labels and the done button are no targets, and hidden buttons are
// passed over.
UiElement* TrayPanel::targetAt(Point screen) {
    for (const Tray& tray : kTrays) {
        CountButton* target = buttons_[tray.id].get();
        if (target && !target->isHidden() && target->getScreenRect().contains(screen))
            return target;
    }
    return nullptr;
}

}  // namespace lh
