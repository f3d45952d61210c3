// Completes the checkout of a 500-photo order with three print sizes the way
// the wizard does after the last page: the pricing (quantities, catalogue
// prices, shipping options, discounts, tax), the whole CreateOrder content
// (payment, customer, recipients, summary, one OrderAsset per photo with its
// checksum, the items) and the request text that goes to the service. No
// outside tool does this job, so the run reports our time per photo against
// the target of 1 ms. Runs in a home of its own (the program's identity is
// written to the settings).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/PaymentCard.h"
#include "platform/TempFolder.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderAsset.h"
#include "shared/order/SkuArray.h"
#include "shared/order/SkuItem.h"
#include "shared/soap/SOAPParamInt.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/CreateOrderContent.h"
#include "wizard/OrderPricing.h"
#include "wizard/QueuedOrder.h"

namespace {

using namespace lh;
using Steady = std::chrono::steady_clock;
constexpr int kPhotos = 500;
constexpr int kRuns = 5;

CustomerInfo homeAddress() {
    CustomerInfo info;
    info.setFirstName("Ann");
    info.setLastName("Lee");
    info.setAddress1("1 Main St");
    info.setCity("Olympia");
    info.setState("WA");
    info.setCountry("United States");
    info.setZip("98501");
    info.setEmail("ann@example.com");
    return info;
}

// One checkout from the document to the request text; answers its length.
size_t checkout(const ApplicationConfig& config, const ApplicationProperties& properties,
                const std::vector<std::string>& photos) {
    QueuedOrder::Setup setup;
    setup.cipher.passphrase = [] { return std::string("0123456789abcdef0123456789abcdef"); };
    setup.transaction.machinePassphrase = "0123456789abcdef0123456789abcdef";
    auto order = makeRef<QueuedOrder>(setup);
    order->document().header().setOrderType("UPLOAD");
    for (int i = 0; i < kPhotos; ++i) {
        auto asset = std::make_unique<OrderAsset>();
        asset->setImageFile(photos[static_cast<size_t>(i)]);
        asset->clientId().setValue(i + 1);
        asset->setAttribute("imageDimensionLong", "3000", false);
        asset->setAttribute("imageDimensionShort", "2000", false);
        for (const char* code : {"2", "3", "5"}) {
            SkuItem* line = asset->skuArray().add();
            line->setSku(code);
            line->setQuantity(1);
        }
        order->document().addAsset(std::move(asset));
    }
    DiscountUsageList usage;
    usage.mergeAppDiscounts(config);
    CustomerInfo billing = homeAddress(), shipping = homeAddress();
    PaymentCard card;
    card.setTypeCode("VISA");
    card.setNumber("4111111111111111");
    OrderPricing pricing(config, order->document(), usage);
    pricing.resetPricing();
    pricing.computeAmounts();
    pricing.computeShippingOptions(shipping);
    pricing.recomputeAdjustments(billing, shipping);
    order->transaction().prepareOrder(properties, &config);
    CreateOrderContent::Inputs in;
    in.config = &config;
    in.order = order.get();
    in.pricing = &pricing;
    in.discounts = &usage;
    in.billing = &billing;
    in.shipping = &shipping;
    in.card = &card;
    CreateOrderContent content(in);
    content.fillPayment();
    content.fillCustomer();
    content.fillRecipients();
    content.fillSummary();
    content.payWithoutCard();
    content.addAssetsAndDiscounts();
    std::string text;
    order->transaction().request(OrderMethod::CreateOrder).toXml(text, NameModeMember);
    return text.size();
}

}  // namespace

int main() {
    TempFolder home;
    for (const char* sub : {"/config", "/data", "/run"})
        std::filesystem::create_directories(home.path() + sub);
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home.path() + "/run").c_str(), 1);
    if (!ResourceLibrary::instance().load(LH_BINARY_DIR "/bin/libLumenhavenRes.so")) {
        std::fprintf(stderr, "cannot load the resource library\n");
        return 1;
    }
    ApplicationConfig config;
    if (!config.parse(ResourceLibrary::instance().appConfig())) return 1;
    ApplicationProperties properties;
    properties.loadFromResource();

    // Photos of 200 KB: the content reads each one whole for its checksum.
    std::vector<std::string> photos;
    const std::string bytes(200 * 1024, 'p');
    for (int i = 0; i < kPhotos; ++i) {
        photos.push_back(home.path() + "/IMG_" + std::to_string(i) + ".JPG");
        std::ofstream(photos.back(), std::ios::binary) << bytes << i;
    }

    std::vector<double> times;
    size_t length = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = Steady::now();
        length = checkout(config, properties, photos);
        times.push_back(std::chrono::duration<double, std::milli>(Steady::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf(
        "checkout of %d photos x 3 sizes: median %.1f ms (best %.1f), %.3f ms per photo "
        "(target: under 1 ms), request text %zu bytes\n",
        kPhotos, median, times.front(), median / kPhotos, length);
    return 0;
}
