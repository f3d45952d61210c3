// Opens the checkout sheet of a 500-photo print order on the offscreen
// platform and times what the user waits for: the sheet coming up on its
// address page, Next to the review page (whose first activation prices the
// order), Next to the payment page, and Back again. No outside tool shows
// these pages, so the run reports each step's time against the target of
// 100 ms. Runs in a home of its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ordering/CustomerInfo.h"
#include "platform/TempFolder.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/ModalHook.h"
#include "platform/qt/Sheet.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderAsset.h"
#include "shared/order/SkuArray.h"
#include "shared/order/SkuItem.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/QueuedOrder.h"
#include "wizard/program/CheckoutSheet.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/WizardUi.h"

namespace {

using namespace lh;
using Steady = std::chrono::steady_clock;
constexpr int kPhotos = 500;
constexpr int kRuns = 5;

class QuietUi : public WizardUi {
public:
    int32_t messageBox(const std::string&, uint32_t) override { return 1; }
    void runBlocking(const std::function<void()>& call) override { call(); }
    void showWaitDialog(const std::string&) override {}
    void closeWaitDialog() override {}
    void pause(uint32_t) override {}
    void showMaintenance(const std::string&) override {}
    RunResult runTransaction(QueuedOrder&) override { return RunResult::kNotFinished; }
};

double since(Steady::time_point start) {
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    TempFolder home;
    for (const char* sub : {"/config", "/data", "/run"})
        std::filesystem::create_directories(home.path() + sub);
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home.path() + "/run").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    (void)argc;
    (void)argv;
    ensureApplication();
    if (!ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so")) {
        std::fprintf(stderr, "cannot load the resource library\n");
        return 1;
    }
    startAppGlobals();
    ApplicationConfig config;
    if (!config.parse(ResourceLibrary::instance().appConfig())) return 1;
    ApplicationProperties properties;
    properties.loadFromResource();

    CustomerInfo address;
    address.setFirstName("Ann");
    address.setLastName("Lee");
    address.setAddress1("1 Main St");
    address.setCity("Olympia");
    address.setState("WA");
    address.setCountry("United States");
    address.setZip("98501");
    address.setEmail("ann@example.com");
    address.saveBilling();
    address.saveShipping(nullptr, false);

    QuietUi ui;
    CheckoutServices services;
    services.ui = &ui;
    services.config = &config;
    services.credentialPath = home.path() + "/UserConfig.dat";
    services.cipher.passphrase = [] { return std::string("0123456789abcdef0123456789abcdef"); };
    MessageBoxRecorder boxes;

    const char* steps[] = {"open on the address page", "Next to the review page",
                           "Next to the payment page", "Back to the review page"};
    std::vector<std::vector<double>> times(4);
    for (int run = 0; run < kRuns; ++run) {
        QueuedOrder::Setup setup;
        setup.cipher.passphrase = services.cipher.passphrase;
        setup.transaction.machinePassphrase = "0123456789abcdef0123456789abcdef";
        auto order = makeRef<QueuedOrder>(setup);
        order->document().header().setOrderType("UPLOAD");
        for (int i = 0; i < kPhotos; ++i) {
            auto asset = std::make_unique<OrderAsset>();
            // A 4x6 print of every photo and a 5x7 of every tenth: 60 lb, which
            // the built-in configuration still ships (up to 70 lb).
            for (const char* sku : {"2", "3"}) {
                if (sku[0] == '3' && i % 10 != 0) continue;
                SkuItem* line = asset->skuArray().add();
                line->setSku(sku);
                line->setAttribute("quantity", "1", false);
            }
            asset->setImageFile(home.path() + "/IMG_" + std::to_string(i) + ".JPG");
            order->document().addAsset(std::move(asset));
        }
        order->setPath(home.path() + "/order.xml");
        order->setStatus(QueuedOrder::kNew);
        order->save();

        ModalRecorder modals;
        Steady::time_point start;
        modals.onSheet([&](Sheet& s) {
            times[0].push_back(since(start));
            // A step that leaves the sheet on its page was refused (a check
            // failed), so its time would measure nothing: it is not counted.
            auto step = [&](SheetButton button, int index) {
                const int32_t before = s.currentPage();
                const auto at = Steady::now();
                s.clickButton(button);
                processEvents();
                if (s.currentPage() != before) times[index].push_back(since(at));
            };
            step(SheetButton::Next, 1);
            step(SheetButton::Next, 2);
            step(SheetButton::Back, 3);
            s.clickButton(SheetButton::Cancel);
        });
        OrderCompletionController controller(*order, properties, services,
                                             [&](OrderCompletionController& c) {
                                                 start = Steady::now();
                                                 CheckoutSheet sheet(c, nullptr);
                                                 sheet.run();
                                             });
        controller.runWizard();
    }
    for (int i = 0; i < 4; ++i) {
        std::vector<double>& t = times[i];
        if (t.empty()) {
            std::printf("%s: not reached (the step was refused)\n", steps[i]);
            continue;
        }
        std::sort(t.begin(), t.end());
        std::printf(
            "checkout sheet, %d photos (4x6, every tenth also 5x7), %s: median %.1f ms (best "
            "%.1f; target: under 100 ms)\n",
            kPhotos, steps[i], t[t.size() / 2], t.front());
    }
    stopAppGlobals();
    return 0;
}
