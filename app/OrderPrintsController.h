#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "core/Counted.h"
#include "ordering/OrderPrintsChecks.h"

namespace lh {

class ApplicationConfig;
class CollectionView;
class ItemCollection;
class ItemStore;
class OrderJob;
class OrderPrintsPanel;
class PhotoItem;
class PhotoLibrary;
class SettingsAccess;
class SettingsStore;
class UiElement;
struct OrderContext;

// What the order-prints pane reaches outside itself; an empty member takes
// the program's own.
struct OrderPrintsServices {
    SettingsAccess* settings = nullptr;  // the program's settings
    SettingsStore* store = nullptr;      // addresses; null: the program's store
    std::string credentialStorePath;     // empty: the suite's credential store
    std::function<void(int32_t page)> showPreferences;
    std::function<void(uint32_t topic)> showHelp;
    std::function<void()> showPriceDialog;
};

// The order-prints pane's own work on its tray (collection 167), its photo
// view and its order panel: the command table, activation, quantities, the
// check buttons, photo on disc, express buy, the price dialog on the first
// activation of a run, placing the order and enabling. The pane holds it and
// forwards to it. User-interface thread only.
class OrderPrintsController {
public:
    static constexpr int32_t kTrayId = 167;
    static constexpr uint32_t kHelpTopic = 1003;
    static constexpr int32_t kHelpCommand = 461;
    static constexpr int32_t kPriceCommand = 639;
    static constexpr int32_t kPreferencesAccountPage = 1;
    // Resource strings.
    static constexpr uint32_t kExpressOffQuestion = 313;
    static constexpr uint32_t kExpressOnQuestion = 316;
    // Photo-view modes.
    static constexpr int32_t kGridMode = 1;
    // Setting names.
    static constexpr const char* kExpressBuySetting = "ExpressBuy";
    static constexpr const char* kOrderPodSetting = "OrderPOD";
    static constexpr const char* kOrderSetsSetting = "OrderSets";
    static constexpr const char* kShowPriceSetting = "ShowPriceDlg";
    static constexpr const char* kAutoDownsizeSetting = "ImageAutoDownsize";

    // Reads "ExpressBuy". Everything named must outlive the object.
    OrderPrintsController(PhotoLibrary& library, const AppServices& appServices,
                          const ApplicationConfig& config, OrderContext& orderContext,
                          CollectionView& view, OrderPrintsPanel& panel,
                          OrderPrintsServices services = {});
    ~OrderPrintsController();

    // The process-wide one-shot flag that shows the price dialog on the
    // first activation of a run; set when the program starts.
    static void armPriceDialog();
    static bool priceDialogArmed();

    // The command table; false for ids it does not take.
    bool handleCommand(UiElement* sender, int32_t id);
    // Activation steps 1 to 3: the tray in grid mode, photo on disc carried
    // over, every photo selected, the checks and badges up to date.
    void activate();
    // Run once when the activation's timer fires.
    void showPriceDialog();
    void showPriceInformation();

    bool placeOrder();
    bool checkExpressPrerequisites();
    void applyExpressDefaults();
    bool checkOrderSize(bool forCD);
    bool checkPhotos(bool forCD);
    void changeQuantity(int32_t delta, const std::string& name);
    void setQuantityForAll(int32_t n);
    void updateChecks();
    void togglePhotoOnCD();
    void toggleExpressBuy();
    // Every widget of the order panel and the photo view.
    void enable(bool enabled);

    ItemStore* tray() const;
    bool pod = false;
    bool cdBurn = false;
    bool expressBuy = false;

private:
    SettingsAccess& settings();
    bool expressPrerequisitesMet(bool tell);
    std::vector<RefPtr<PhotoItem>> photosToChange();
    void showPreferences();

    PhotoLibrary& library_;
    AppServices app_;
    const ApplicationConfig& config_;
    OrderContext& orderContext_;
    CollectionView& view_;
    OrderPrintsPanel& panel_;
    OrderPrintsServices services_;
    std::unique_ptr<SettingsAccess> ownSettings_;
    OrderPrintsChecks checks_;
    OrderJob* job_ = nullptr;
};

}  // namespace lh
