#pragma once

#include <string>

namespace lh {

class ApplicationConfig;
class ApplicationProperties;
class Clock;
class CustomerInfo;
class DiscountUsageList;
class MessageElement;
class OrderAsset;
class OrderPricing;
class PaymentCard;
class QueuedOrder;

// Turns a checked-out order into the content of its CreateOrder request: the
// payment, the customer, the recipients with the ship method, the summary,
// one OrderAsset per photo placed into one Item per catalogue SKU, the
// photo-CD item and the discounts. Every operation expects the transaction's
// prepareOrder to have run. Money goes through single precision, as the
// request's money fields hold it.
//
// Nothing is owned; everything given must outlive the object. No Qt.
class CreateOrderContent {
public:
    struct Inputs {
        const ApplicationConfig* config = nullptr;
        QueuedOrder* order = nullptr;
        const OrderPricing* pricing = nullptr;
        const DiscountUsageList* discounts = nullptr;
        const CustomerInfo* billing = nullptr;
        const CustomerInfo* shipping = nullptr;
        const PaymentCard* card = nullptr;  // the name on the card comes with it
        bool recipientSameAsCustomer = false;
        const Clock* clock = nullptr;  // null: the system's
    };

    explicit CreateOrderContent(Inputs inputs);

    // The configuration's and the properties' supplemental data, merged into
    // the order form's array (unset when both are empty).
    void addSupplementalData(const ApplicationProperties& properties);
    void fillPayment();
    void fillCustomer();
    void fillRecipients();
    void fillSummary();
    // A zero total: payment "NONE", amount 0, no card.
    void payWithoutCard();
    // The OrderAsset of a document asset with sku lines and its item assets;
    // an asset without sku lines adds nothing (false).
    bool addOrderAsset(OrderAsset& asset);
    void addPhotoCdItem();
    void addOrderDiscounts();
    void addShippingDiscount();
    // Every asset with sku lines, the photo-CD item when "pod" is set, and the
    // discounts: what follows the summary in both checkouts.
    void addAssetsAndDiscounts();

private:
    MessageElement& header();
    MessageElement& group();
    MessageElement& newOrderAsset(OrderAsset& asset);
    void fillOrderAssetDetails(OrderAsset& asset, MessageElement& created);
    void fillEmailProperties(MessageElement& content);
    double now() const;

    Inputs in_;
};

}  // namespace lh
