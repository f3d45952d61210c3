#pragma once

#include <array>
#include <memory>
#include <string>

#include "wizard/OrderMethod.h"
#include "wizard/OrderRequest.h"

namespace lh {

class ApplicationConfig;
class ApplicationProperties;
class MessageArray;

// The requests of one order transaction and what they carry: the codes and
// identities the program fills in once, the order itself (CreateOrder's
// Order element with its items, contents, assets and payment), and the
// transaction id and endpoint that BeginTransaction's reply hands on to the
// later requests. No network; one thread at a time.
class OrderRequestBuilder {
public:
    OrderRequestBuilder();
    OrderRequestBuilder(const OrderRequestBuilder&) = delete;
    OrderRequestBuilder& operator=(const OrderRequestBuilder&) = delete;
    ~OrderRequestBuilder();

    OrderRequest& request(OrderMethod method) { return *requests_[static_cast<int>(method)]; }
    MessageElement& order() { return request(OrderMethod::CreateOrder).params().element("Order"); }
    MessageElement& payment() { return *payment_; }

    // Fills what does not come from the order document: the codes and
    // instance of `properties`, the identity of `config` (null: none) and the
    // machine `passphrase`, the job reference of the local time, the order's
    // header. Once.
    bool prepared() const { return prepared_; }
    void prepare(const ApplicationProperties& properties, const ApplicationConfig* config,
                 const std::string& passphrase);
    // Hands BeginTransaction's reply on: its TransactionID to CreateOrder,
    // CloseOrder and EndTransaction, its TargetOrderServer (else the URL of
    // BeginTransaction) to every later request.
    void useTransaction(const MessageElement& beginResult);
    // CloseOrder's OrderAction: the user's commit (reason 0), or a cancel
    // initiated by "USER" or "CLIENT".
    void commitOnClose();
    void cancelOnClose(const std::string& initiatedBy);
    bool closeIsCancel();
    // GetAssetInfo for `asset`, which lies under `locationUri`.
    void askForAsset(const MessageElement& asset, const std::string& locationUri);

    // Copies items whose character data the target lacks, attribute names
    // stripped of their prefix.
    static void mergeUniqueItems(MessageArray& target, MessageArray& source);
    // The order's Item with that SKU, or a new one appended for it ("oz",
    // no exchange); `created` says which.
    MessageElement& findOrAddItem(const std::string& sku, bool& created);
    // Places an ItemAsset in the item's first content with room for it (the
    // product's content template says how many assets a content holds), or in
    // a new content appended with the next DisplayIndex (`created`). Answers
    // the content, or null, leaving `asset` with the caller, when the
    // configuration knows no product with the item's SKU.
    MessageElement* addAssetToItem(MessageElement& item, std::unique_ptr<MessageElement>& asset,
                                   const ApplicationConfig& config, bool& created);
    // The order's asset with that ClientAssetID; null when none.
    MessageElement* findAsset(int32_t clientAssetId);
    // ClientAssetID "." the local file's extension in lower case.
    static std::string uploadFileName(const MessageElement& asset);
    // Month, day and hour of the local time, "%d%d%d".
    static std::string jobReference(int month, int day, int hour);

private:
    std::array<std::unique_ptr<OrderRequest>, kOrderMethodCount> requests_;
    std::unique_ptr<MessageElement> ownedPayment_;
    MessageElement* payment_;
    bool prepared_ = false;
};

}  // namespace lh
