#pragma once

#include <cstdint>
#include <memory>

#include "app/BrowsePane.h"
#include "app/OrderPrintsController.h"
#include "ui/FocusCycle.h"

namespace lh {

class ApplicationConfig;
class GridLayout;
class ImageElement;
class OrderPrintsPanel;
class PanelHeader;
class TextLabel;
struct OrderContext;

// The pane in which the user prepares a prints or photo-CD order from the
// order-prints tray (collection 167): a header with the price list and help,
// the tray's photos with their quantity badges, and the order panel. Pane
// type 3 of the program. User-interface thread only.
class OrderPrintsPane : public BrowsePane {
public:
    static constexpr int32_t kPaneType = 3;
    static constexpr uint32_t kTitleString = 135;
    static constexpr uint32_t kHeaderString = 377;
    static constexpr int32_t kHeaderBitmap = 160;
    static constexpr int32_t kHeaderHeight = 41;
    static constexpr uint32_t kPriceDelayMs = 50;
    static constexpr uint32_t kHelpKey = 112;

    // The program's configuration and order front end.
    OrderPrintsPane(PaneNavigator* navigator, PhotoLibrary& library,
                    const AppServices& appServices);
    // `config`, `orderContext` and what the services name must outlive the pane.
    OrderPrintsPane(PaneNavigator* navigator, PhotoLibrary& library, const AppServices& appServices,
                    const ApplicationConfig& config, OrderContext& orderContext,
                    OrderPrintsServices services);
    ~OrderPrintsPane() override;

    void onActivate() override;
    bool handleCommand(UiElement* sender, int32_t code) override;
    void onPaneTimer(uint32_t id) override;
    bool onKeyDown(uint32_t key, bool shift, bool ctrl, bool alt, bool frameHasFocus) override;
    // Code 1 after every order report: the order has left the wizard, so the
    // pane takes orders again.
    void onOrderEvent(int32_t code) override;
    FocusCycle& focusCycle() override { return focus_; }

    // The enabling operation: the order panel and the photo view.
    void enablePane(bool enabled);

    OrderPrintsController& controller() { return *controller_; }
    OrderPrintsPanel* panel() const { return panel_.get(); }
    CollectionView* view() const { return view_.get(); }
    PanelHeader* header() const { return header_.get(); }
    // The timer that shows the price list after an activation; 0 when none runs.
    uint32_t priceTimer() const { return priceTimer_; }

private:
    void buildLayout(const ApplicationConfig& config, SettingsStore* store);

    RefPtr<GridLayout> layout_;
    RefPtr<GridLayout> body_;
    RefPtr<GridLayout> top_;
    RefPtr<TextLabel> title_;
    RefPtr<PanelHeader> header_;
    RefPtr<CollectionView> view_;
    RefPtr<OrderPrintsPanel> panel_;
    std::unique_ptr<OrderPrintsController> controller_;
    uint32_t priceTimer_ = 0;
    FocusCycle focus_;
};

}  // namespace lh
