/*
 * Swaps task panes in and out of a host container and answers the navigation commands. Switching
 * by type, going back and opening the photo pane all end in activatePane, which moves the old pane
 * to a waiting slot that a timer empties. The photo pane goes in without changing the current
 * type, so type and pane must be checked together where the difference matters. Calls into a pane
 * are made with a local reference, because the pane may cause its own replacement.
 */
#include "views/PaneNavigator.h"

#include <string>

#include "library/ItemCollection.h"
#include "platform/TimerService.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/Window.h"
#include "ui/ContainerElement.h"
#include "ui/ResourceStrings.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/SinglePhotoPane.h"

namespace lh {

namespace {

constexpr const char* kComingSoonText = "Coming soon: Lumenhaven";

}  // namespace

// The host is held weakly, so each use fetches it again and copes with null.
PaneNavigator::PaneNavigator(ContainerElement* host, NavigatorHost& services)
    : host_(host), services_(services) {}

PaneNavigator::~PaneNavigator() {
    if (releaseTimer_) TimerService::stop(this, releaseTimer_);
    // Only the current pane is still a child of the host; activatePane already took the waiting
    // one out.
    if (current_) {
        if (ContainerElement* host = host_.get()) host->removeChild(current_.get());
    }
    current_.reset();
    previous_.reset();
    photoPane_.reset();
}

void PaneNavigator::setPhotoPane(SinglePhotoPane* pane) {
    photoPane_ = RefPtr<SinglePhotoPane>(pane);
}

RefPtr<PaneBase> PaneNavigator::createPane(int32_t type) {
    if (type < kFirstType || type > kLastType) return RefPtr<PaneBase>();
    return services_.createPane(type, *this);
}

void PaneNavigator::switchTo(int32_t type, bool pushHistory, bool force) {
    if (type == kNoType || (!force && type == currentType_)) return;
    // A forced switch to the same type rebuilds the pane without adding a history entry.
    if (pushHistory && type != currentType_) history_.push_back(currentType_);
    // Set before the pane is made and activated, so code that runs during either sees the new
    // type.
    currentType_ = type;
    RefPtr<PaneBase> pane = createPane(type);
    activatePane(pane.get());
    if (type == 0) history_.clear();
}

void PaneNavigator::goBack() {
    if (history_.empty()) return;
    const int32_t type = history_.back();
    // Popped before the switch, which passes no push, so going back never records the type it
    // leaves. With history 0, 3 and type 5 current, the first call shows 3 and leaves 0; the
    // second shows home and leaves nothing.
    history_.pop_back();
    switchTo(type, false, false);
}

void PaneNavigator::activatePane(PaneBase* pane) {
    if (pane == current_.get()) return;
    WaitCursor wait;
    RefPtr<PaneBase> incoming(pane);
    ContainerElement* host = host_.get();
    // The old pane is told while it is still current and still in the host, then removed.
    if (RefPtr<PaneBase> old = current_) {
        if (old->activationNotify()) old->onDeactivate();
        if (host) host->removeChild(old.get());
    }
    if (pane && host) host->addChild(pane);
    // Of two switches within the delay, the first replaced pane goes now and
    // the second one a full delay later.
    previous_ = current_;
    // Restarting the timer gives the newly replaced pane the full delay instead of what was left
    // of the earlier one's.
    if (releaseTimer_) TimerService::stop(this, releaseTimer_);
    releaseTimer_ = TimerService::start(this, kReleaseDelayMs);
    current_ = incoming;
    // Runs last, with the new pane already current and in the host, so a further switch from
    // inside it starts from a settled state.
    if (pane && pane->activationNotify()) pane->onActivate();
}

void PaneNavigator::openPhotoPane(ItemCollection* collection, int32_t collectionId,
                                  PhotoItem* currentPhoto, bool fullScreen,
                                  int32_t slideshowSeconds) {
    SinglePhotoPane* photo = photoPane_.get();
    if (!photo || !collection || collection->count() == 0 || isPhotoPaneShown()) return;
    RefPtr<SinglePhotoPane> holdPhoto(photo);
    RefPtr<PaneBase> returnPane = current_;
    // Turning the flag off makes activatePane skip onDeactivate for this pane. It is not turned on
    // again here.
    if (returnPane) returnPane->setActivationNotify(false);
    photo->setCollection(collection);
    photo->setCollectionId(collectionId);
    photo->setSlideshowSeconds(slideshowSeconds);
    photo->setCurrentPhoto(currentPhoto);
    photo->setFullScreen(fullScreen);
    photo->setReturnPane(returnPane.get());
    // Everything is set before this call because it may run the photo pane's onActivate.
    activatePane(photo);
}

void PaneNavigator::leavePhotoPane() {
    if (!isPhotoPaneShown()) return;
    RefPtr<SinglePhotoPane> hold = photoPane_;
    hold->leave();
}

bool PaneNavigator::isPhotoPaneShown() const {
    // The first test matters: with no photo pane and no current pane, two null pointers would
    // compare equal.
    return photoPane_ && current_.get() == photoPane_.get();
}

PaneBase* PaneNavigator::currentHomePane() const {
    // Over the home pane the photo pane leaves the type at 0, but it is no
    // home pane: callers would treat it as one.
    if (currentType_ != 0 || isPhotoPaneShown()) return nullptr;
    return current_.get();
}

bool PaneNavigator::keyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    RefPtr<PaneBase> pane = current_;
    return pane && pane->onKeyDown(key, shift, ctrl, alt, frameHasFocus);
}

void PaneNavigator::orderCompleted() {
    if (RefPtr<PaneBase> pane = current_) pane->onOrderCompleted();
}

// The sender's id alone picks the command. A null sender or an unknown id gives false, which
// leaves the command untaken.
bool PaneNavigator::handleCommand(UiElement* sender, int32_t) {
    if (!sender) return false;
    switch (sender->getId()) {
        case kHelpCommand:
            showHelp(0);
            return true;
        case kPreferencesCommand:
            services_.showPreferences();
            return true;
        case kComingSoonCommand: {
            std::string caption;
            ResourceStrings::load(kCaptionString, caption);
            showMessageBox(Window::activeWindow(), kComingSoonText, caption,
                           kMbTaskModal | kMbSetForeground);
            return true;
        }
        case kOrganizeCommand:
            switchTo(2, true, false);
            return true;
        case kHomeCommand:
            // The push has no lasting effect, as switching to type 0 clears the history.
            switchTo(0, true, false);
            return true;
        default:
            return false;
    }
}

int32_t PaneNavigator::trayOfOrderKind(int32_t kind) {
    switch (kind) {
        case 1:
        case 2:
            return 167;
        case 3:
            return 105;
        case 4:
            return 103;
        default:
            return 0;
    }
}

void PaneNavigator::completeOrder(int32_t status, int32_t orderFileId, int32_t kind) {
    services_.applyOrderCompletion(trayOfOrderKind(kind), status, orderFileId, kind);
}

void PaneNavigator::notifyOrderPane(int32_t code) {
    if (currentType_ < 3 || currentType_ > 5) return;
    if (RefPtr<PaneBase> pane = current_) pane->onOrderEvent(code);
}

void PaneNavigator::showHelp(int32_t topic) {
    services_.showHelp(topic);
}

void PaneNavigator::onTimer(uint32_t id) {
    // A tick carrying the id of a timer that activatePane has since replaced must not release the
    // newer pane early.
    if (id != releaseTimer_) return;
    TimerService::stop(this, releaseTimer_);
    // Zero marks that no timer runs, so the destructor and activatePane do not stop it again.
    releaseTimer_ = 0;
    previous_.reset();
}

}  // namespace lh
