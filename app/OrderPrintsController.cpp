/*
 * Turns the print-order panel's commands into quantity changes on the tray's photos and finally
 * into an order for the wizard. Quantity commands go through OrderPrintsChecks, after which
 * updateChecks() derives the buttons from the stored quantities and the view redraws its badges.
 * The choices pod, cdBurn and expressBuy live here between commands and are copied into the job by
 * placeOrder(), which checks the tray, saves the order and then launches the wizard.
 */
#include "app/OrderPrintsController.h"

#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/OrderPrintsPanel.h"
#include "app/PriceInfoDialog.h"
#include "library/ItemCollection.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/SelectionModel.h"
#include "ordering/CustomerInfo.h"
#include "ordering/OrderJob.h"
#include "ordering/PaymentCard.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/ImageButton.h"
#include "ui/ToggleImageButton.h"

namespace lh {

namespace {

// Set when the program starts; the first activation in a run clears it.
bool priceDialogPending = true;

}  // namespace

void OrderPrintsController::armPriceDialog() {
    priceDialogPending = true;
}

bool OrderPrintsController::priceDialogArmed() {
    return priceDialogPending;
}

OrderPrintsController::OrderPrintsController(PhotoLibrary& library, const AppServices& appServices,
                                             const ApplicationConfig& config,
                                             OrderContext& orderContext, CollectionView& view,
                                             OrderPrintsPanel& panel, OrderPrintsServices services)
    : library_(library),
      app_(appServices),
      config_(config),
      orderContext_(orderContext),
      view_(view),
      panel_(panel),
      services_(std::move(services)),
      checks_(config, orderContext.ui) {
    expressBuy = settings().readBool(kExpressBuySetting);
    panel_.showExpressBuy(expressBuy);
    // The tray's photos carry their quantity badges, warned against the
    // upload limits until the order is to be written to CD.
    view_.showQuantities(true);
    view_.setOrderConfig(&orderContext_.config);
    view_.setQuantityLookupFlag(true);
}

OrderPrintsController::~OrderPrintsController() = default;

// Settings handed in with the services win; otherwise an own object is made at first use and kept
// for later calls.
SettingsAccess& OrderPrintsController::settings() {
    if (services_.settings) return *services_.settings;
    if (!ownSettings_) ownSettings_ = std::make_unique<SettingsAccess>();
    return *ownSettings_;
}

// Looked up at each call rather than stored. The result can be null, which setQuantityForAll(),
// checkPhotos() and placeOrder() test for.
ItemStore* OrderPrintsController::tray() const {
    return library_.collection(kTrayId);
}

bool OrderPrintsController::handleCommand(UiElement* sender, int32_t id) {
    switch (id) {
        case OrderPrintsPanel::kMore4x6:
            changeQuantity(+1, OrderPrintsChecks::k4x6);
            return true;
        case OrderPrintsPanel::kLess4x6:
            changeQuantity(-1, OrderPrintsChecks::k4x6);
            return true;
        case OrderPrintsPanel::kMore5x7:
            changeQuantity(+1, OrderPrintsChecks::k5x7);
            return true;
        case OrderPrintsPanel::kLess5x7:
            changeQuantity(-1, OrderPrintsChecks::k5x7);
            return true;
        case OrderPrintsPanel::kMore8x10:
            changeQuantity(+1, OrderPrintsChecks::k8x10);
            return true;
        case OrderPrintsPanel::kLess8x10:
            changeQuantity(-1, OrderPrintsChecks::k8x10);
            return true;
        case OrderPrintsPanel::kExpressBuyCommand:
            (void)sender;
            toggleExpressBuy();
            return true;
        case kHelpCommand:
            // A handler from the services takes precedence over the application object. With
            // neither, nothing is shown, yet the command still counts as handled.
            if (services_.showHelp)
                services_.showHelp(kHelpTopic);
            else if (Application* app = getApp())
                app->showHelp(kHelpTopic);
            return true;
        case OrderPrintsPanel::kWriteCDCommand:
            // cdBurn and the lookup flag are set as opposites here and in the upload case; cdBurn
            // also goes to the size and photo checks of placeOrder().
            cdBurn = true;
            view_.setQuantityLookupFlag(false);
            return true;
        case OrderPrintsPanel::kUploadCommand:
            cdBurn = false;
            view_.setQuantityLookupFlag(true);
            return true;
        // A click while the button is set takes the tray's photos to 0. The button's new look
        // comes from updateChecks(), which works it out from the quantities.
        case OrderPrintsPanel::kTwoOfEachCommand:
            // The state before the click: the button does not flip itself.
            setQuantityForAll(panel_.twoOfEach()->checkState() ? 0 : 2);
            return true;
        case OrderPrintsPanel::kOneOfEachCommand:
            setQuantityForAll(panel_.oneOfEach()->checkState() ? 0 : 1);
            return true;
        case OrderPrintsPanel::kPhotoOnCDCommand:
            togglePhotoOnCD();
            return true;
        case OrderPrintsPanel::kPlaceOrderCommand:
            placeOrder();
            return true;
        case kPriceCommand:
            showPriceInformation();
            return true;
        default:
            return false;
    }
}

// Hides the content while mode, collection and selection change, and shows it when all are in
// place. Grid mode and the tray must be set before changeQuantity() runs: in another mode
// photosToChange() gives only the single shown photo, and it takes its photos from whatever the
// view shows.
void OrderPrintsController::activate() {
    view_.setContentVisible(false);
    view_.setViewMode(kGridMode);
    view_.setCollection(kTrayId);
    if (OrderPrintsChecks::checkStates(tray()).anyPhotoOnCD) {
        pod = true;
        if (ImageButton* button = panel_.photoOnCD()) button->setChecked(true);
        changeQuantity(+1, OrderPrintsChecks::kPhotoOnCD);
    }
    // With everything selected, the next quantity command applies to all the photos until the user
    // narrows the selection.
    view_.selectAll();
    updateChecks();
    view_.redrawBadges();
    view_.setBadgeHighlight(pod);
    view_.setContentVisible(true);
}

void OrderPrintsController::showPriceInformation() {
    if (services_.showPriceDialog) {
        services_.showPriceDialog();
        return;
    }
    PriceInfoDialog dialog(config_, *app_.resources, services_.settings, services_.store);
    dialog.run(Window::activeWindow());
}

void OrderPrintsController::showPriceDialog() {
    // Shown when the setting asks for it or on the first call of a run. Both conditions are
    // cleared afterwards, so a second call in the same run shows nothing unless the setting or the
    // flag has been set again.
    if (settings().readBool(kShowPriceSetting) || priceDialogPending) showPriceInformation();
    priceDialogPending = false;
    settings().writeBool(kShowPriceSetting, false);
}

// Chooses the photos a quantity command works on: the shown one outside grid mode, the selected
// ones in grid mode. An empty selection is first widened to all, which the user sees in the view.
// An empty result tells changeQuantity() to do nothing.
std::vector<RefPtr<PhotoItem>> OrderPrintsController::photosToChange() {
    std::vector<RefPtr<PhotoItem>> photos;
    ItemCollection* shown = view_.shownView();
    if (!shown || shown->count() == 0) return photos;
    if (view_.getViewMode() != kGridMode) {
        if (PhotoItem* photo = view_.shownPhoto()) photos.emplace_back(photo);
        return photos;
    }
    SelectionModel* selection = view_.getSelection();
    if (!selection) return photos;
    if (selection->count() == 0) view_.selectAll();
    // In the order the view shows them.
    for (int32_t i = 0; i < shown->count(); ++i) {
        RefPtr<PhotoItem> photo = shown->getAt(i);
        if (photo && selection->contains(photo->id())) photos.push_back(photo);
    }
    return photos;
}

void OrderPrintsController::changeQuantity(int32_t delta, const std::string& name) {
    std::vector<RefPtr<PhotoItem>> photos = photosToChange();
    if (photos.empty()) return;
    {
        WaitCursor wait;
        // One write of the tray's records and one change event for them all.
        checks_.changeQuantity(photos, delta, name, tray());
    }
    view_.redrawBadges();
    updateChecks();
}

// Works on the whole tray, whatever the selection or view mode, unlike changeQuantity().
void OrderPrintsController::setQuantityForAll(int32_t n) {
    if (ItemStore* photos = tray()) {
        WaitCursor wait;
        OrderPrintsChecks::setQuantityForAll(*photos, n);
    }
    updateChecks();
    view_.redrawBadges();
}

// Derives the buttons from the stored quantities, so it has to run after a change to them. pod is
// only ever switched on here, because it can also be on by the user's choice or a saved default
// while no photo carries the mark.
void OrderPrintsController::updateChecks() {
    const OrderPrintsChecks::CheckStates states = OrderPrintsChecks::checkStates(tray());
    if (states.anyPhotoOnCD) pod = true;  // never cleared here
    panel_.twoOfEach()->setChecked(states.twoOfEach);
    panel_.oneOfEach()->setChecked(states.oneOfEach);
    if (ImageButton* button = panel_.photoOnCD()) button->setChecked(pod);
}

void OrderPrintsController::togglePhotoOnCD() {
    ItemCollection* photos = view_.shownView();
    if (!photos || photos->count() == 0) return;
    SelectionModel* selection = view_.getSelection();
    if (selection && selection->count() == 0) view_.selectAll();
    ImageButton* button = panel_.photoOnCD();
    // The button's state before the click decides the direction; when the panel has no such
    // button, pod stands in for it.
    const bool wasSet = button ? button->checkState() != 0 : pod;
    pod = !wasSet;
    if (button) button->setChecked(pod);
    // This ends in updateChecks(), which turns pod on again if a photo outside the selection still
    // carries the mark. The highlight is therefore set afterwards, from the final value.
    changeQuantity(wasSet ? -1 : +1, OrderPrintsChecks::kPhotoOnCD);
    view_.setBadgeHighlight(pod);
}

void OrderPrintsController::showPreferences() {
    if (services_.showPreferences)
        services_.showPreferences(kPreferencesAccountPage);
    else if (Application* app = getApp())
        app->showPreferences(kPreferencesAccountPage);
}

// Switching off needs a yes to the question; a no changes nothing. Switching on needs complete
// shipping, billing and card data, and then offers the preferences. The setting is written along
// with the member because the constructor reads it to start in the same state.
void OrderPrintsController::toggleExpressBuy() {
    if (expressBuy) {
        if (app_.ui->messageBoxId(kExpressOffQuestion, true)) {
            settings().writeBool(kExpressBuySetting, false);
            expressBuy = false;
            panel_.showExpressBuy(false);
        }
        return;
    }
    if (checkExpressPrerequisites()) {
        settings().writeBool(kExpressBuySetting, true);
        expressBuy = true;
        panel_.showExpressBuy(true);
        if (app_.ui->messageBoxId(kExpressOnQuestion, true)) showPreferences();
        return;
    }
    showPreferences();
    // The result is dropped: this call only tells what is missing. Express buying stays off even
    // when everything is now there, and takes another click to switch on.
    checkExpressPrerequisites();
    // The button does not flip itself: it still shows off.
    panel_.showExpressBuy(false);
}

bool OrderPrintsController::checkExpressPrerequisites() {
    return expressPrerequisitesMet(true);
}

// Loads the three records afresh at each call, so data entered in the preferences counts the next
// time. The check answers 0 or the id of the message naming the problem; with `tell` false nothing
// is shown.
bool OrderPrintsController::expressPrerequisitesMet(bool tell) {
    CustomerInfo shipping;
    shipping.loadShipping(services_.store);
    CustomerInfo billing;
    billing.loadBilling(services_.store, services_.credentialStorePath);
    PaymentCard card;
    card.load(services_.credentialStorePath);
    const uint32_t missing = OrderPrintsChecks::expressPrerequisites(shipping, billing, card);
    if (missing != 0 && tell) app_.ui->messageBoxId(missing);
    return missing == 0;
}

// Replaces pod with the saved choice. A saved count of 2 gives each photo in the tray quantity 2,
// while 0 or a missing value keeps the quantities the user set.
void OrderPrintsController::applyExpressDefaults() {
    pod = settings().readBool(kOrderPodSetting);
    const int32_t sets = settings().readDwordOrZero(kOrderSetsSetting);
    if (sets > 0) setQuantityForAll(sets);
}

bool OrderPrintsController::checkOrderSize(bool forCD) {
    return checks_.checkOrderSize(tray(), forCD);
}

bool OrderPrintsController::checkPhotos(bool forCD) {
    ItemCollection* photos = tray();
    if (!photos) return false;
    return checks_.checkPhotos(*photos, forCD, settings().readBool(kAutoDownsizeSetting));
}

bool OrderPrintsController::placeOrder() {
    // Comes first, so that editing has ended before the tray is counted, checked and saved.
    view_.endEditing();
    WaitCursor wait;
    ItemCollection* photos = tray();
    if (!photos) return false;
    if (photos->count() < 1) {
        app_.ui->messageBoxId(OrderPrintsChecks::kEmptyTray);
        return false;
    }
    // The size check comes first, and when it fails the photos are not checked. A refusal leaves
    // the panel and the view enabled for corrections.
    if (!checkOrderSize(cdBurn) || !checkPhotos(cdBurn)) {
        enable(true);
        return false;
    }
    // Has to precede the job, since it can change pod, which is copied into the job below. The
    // prerequisites are tested without a message.
    if (expressBuy && expressPrerequisitesMet(false)) applyExpressDefaults();
    OrderJob job(orderContext_, RefPtr<ItemCollection>(photos), kTrayId);
    job.pod = pod;
    job.cdBurn = cdBurn;
    job.expressBuy = expressBuy;
    // The job lives on this stack frame, so the pointer is valid only through save() and
    // launchWizard() and is reset before returning.
    job_ = &job;
    const bool saved = static_cast<bool>(job.save());
    if (saved) {
        // The panel and the photos stay disabled while the wizard has the order.
        enable(false);
        job.launchWizard();
    }
    job_ = nullptr;
    // Reports only whether the order was saved; the outcome of launchWizard() is not part of it.
    return saved;
}

void OrderPrintsController::enable(bool enabled) {
    panel_.enableAll(enabled);
    view_.enableControls(enabled);
    view_.enable(enabled);
}

}  // namespace lh
