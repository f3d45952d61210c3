/*
 * Lays out the order-prints pane and turns its events into calls on the controller, which does the
 * work on the tray. The title and header sit above the photo view and the order panel, and these
 * two must exist before the controller, which is given references to both. Each activation
 * refreshes through the controller and then starts a short timer, whose firing shows the price
 * dialog. Commands go to the controller first and reach BrowsePane only when it declines them.
 */
#include "app/OrderPrintsPane.h"

#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/OrderFrontEnd.h"
#include "app/OrderPrintsPanel.h"
#include "library/UserCollection.h"
#include "platform/TimerService.h"
#include "platform/qt/Keys.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/FontTable.h"
#include "ui/GridLayout.h"
#include "ui/ImageElement.h"
#include "ui/PanelHeader.h"
#include "ui/TextLabel.h"
#include "views/PaneNavigator.h"

namespace lh {

namespace {

constexpr int32_t kTitleStyle = 14;
constexpr int32_t kTitleWidth = 200;

}  // namespace

// Delegates with the application's own configuration and order context, and with empty services,
// so no outside settings or store is named.
OrderPrintsPane::OrderPrintsPane(PaneNavigator* navigator, PhotoLibrary& library,
                                 const AppServices& appServices)
    : OrderPrintsPane(navigator, library, appServices, getApp()->getAppConfig(),
                      getApp()->getOrderFrontEnd().context(), OrderPrintsServices{}) {}

// PaneBase is named here because it is a virtual base: the most derived class has to construct it.
OrderPrintsPane::OrderPrintsPane(PaneNavigator* navigator, PhotoLibrary& library,
                                 const AppServices& appServices, const ApplicationConfig& config,
                                 OrderContext& orderContext, OrderPrintsServices services)
    : PaneBase(navigator), BrowsePane(navigator, library, appServices, services.settings) {
    // This order matters twice: the controller binds to *view_ and *panel_, which buildLayout
    // creates, and services.store has to be read before services is moved away.
    buildLayout(config, services.store);
    controller_ = std::make_unique<OrderPrintsController>(
        library, appServices, config, orderContext, *view_, *panel_, std::move(services));
}

OrderPrintsPane::~OrderPrintsPane() {
    // A timer still pending must not fire for a destroyed pane; id 0 means none is running.
    if (priceTimer_) TimerService::stop(this, priceTimer_);
}

void OrderPrintsPane::buildLayout(const ApplicationConfig& config, SettingsStore* store) {
    setLayoutBusy(true);
    layout_ = addFrame({kHeaderHeight, GridLayout::kAuto});

    // The pane's title, then the panel header with the price list and help.
    top_ = makeRef<GridLayout>(1, 2, true);
    top_->setAlignment(kAlignStretch, kAlignStretch);
    top_->setColumnSize(0, kTitleWidth);
    top_->setColumnSize(1, GridLayout::kAuto);
    title_ = makeRef<TextLabel>(services().resources->caption(kTitleString), true);
    auto [font, colour] = FontTable::appStyle(kTitleStyle);
    // Without a font for the style the label keeps both its own font and its own colour.
    if (!font.isNull()) title_->setFont(font, static_cast<Color>(colour));
    title_->setMargin(10, kSideLeft);
    title_->setAlignment(kAlignLeft, kAlignCenter);
    top_->addChildAt(title_.get(), 0, 0);
    header_ = makeRef<PanelHeader>(commandHandler(), kHeaderBitmap, true);
    header_->setAlignment(kAlignStretch, kAlignStretch);
    header_->grid()->setAlignment(kAlignStretch, kAlignStretch);
    header_->setTooltip(services().resources->caption(kHeaderString));
    top_->addChildAt(header_.get(), 0, 1);
    layout_->addChildAt(top_.get(), 0, 0);

    body_ = makeRef<GridLayout>(1, 2, true);
    body_->setAlignment(kAlignStretch, kAlignStretch);
    body_->setColumnSize(0, GridLayout::kAuto);
    // The panel keeps a fixed width of 200, and the photo view gets whatever width is left.
    body_->setColumnSize(1, static_cast<float>(OrderPrintsPanel::kPanelWidth));
    body_->setRowSize(0, GridLayout::kAuto);
    view_ = makeRef<CollectionView>(library(), services(), this, false, false, &settings());
    view_->setAlignment(kAlignStretch, kAlignStretch);
    body_->addChildAt(view_.get(), 0, 0);
    // The controller does not exist yet, so the first express-buy state is read straight from the
    // setting here. A configuration without a photo-CD product gives a panel without that button.
    panel_ = makeRef<OrderPrintsPanel>(
        commandHandler(), *services().resources, config.productPhotoCD() != nullptr,
        settings().readBool(OrderPrintsController::kExpressBuySetting), store);
    panel_->setAlignment(kAlignStretch, kAlignStretch);
    body_->addChildAt(panel_.get(), 0, 1);
    layout_->addChildAt(body_.get(), 1, 0);
    setCollectionView(view_.get());
    setLayoutBusy(false);

    focus_.add(view_->childById(CollectionView::kTitle));
    focus_.add(this);  // then every other control of the pane, in order
}

void OrderPrintsPane::onActivate() {
    view_->show(true);
    controller_->activate();
    // Activating again before the timer has fired replaces it, so at most one price timer is
    // pending.
    if (priceTimer_) TimerService::stop(this, priceTimer_);
    priceTimer_ = TimerService::start(this, kPriceDelayMs);
    BrowsePane::onActivate();
}

void OrderPrintsPane::onPaneTimer(uint32_t id) {
    // The test for 0 is needed because priceTimer_ is itself 0 while no timer runs: an id of 0
    // would then match and show the dialog.
    if (id != priceTimer_ || id == 0) {
        BrowsePane::onPaneTimer(id);
        return;
    }
    // Stopped before the dialog shows: its loop would fire it again.
    TimerService::stop(this, priceTimer_);
    // Cleared before the dialog opens, so an activation or destruction during its loop does not
    // stop an id that has already ended.
    priceTimer_ = 0;
    controller_->showPriceDialog();
}

bool OrderPrintsPane::handleCommand(UiElement* sender, int32_t code) {
    // The controller is asked with the sender's own id, not with code; a command without a sender
    // goes straight to the base.
    if (sender && controller_->handleCommand(sender, sender->getId())) return true;
    return BrowsePane::handleCommand(sender, code);
}

bool OrderPrintsPane::onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) {
    // Only the bare key asks for help; with a modifier held it goes to the base like any other
    // key.
    if (key == kHelpKey && !shift && !ctrl && !alt) {
        controller_->handleCommand(nullptr, OrderPrintsController::kHelpCommand);
        return true;
    }
    return BrowsePane::onKeyDown(key, shift, ctrl, alt, frameHasFocus);
}

void OrderPrintsPane::onOrderEvent(int32_t code) {
    // Other codes leave the pane as it is, enabled or not.
    if (code == 1) enablePane(true);
}

void OrderPrintsPane::enablePane(bool enabled) {
    controller_->enable(enabled);
}

}  // namespace lh
