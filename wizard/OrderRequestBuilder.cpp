/*
 * Holds one request per service method and fills them as an order run proceeds. prepare enters the
 * program's identity and the fixed order header values once; useTransaction then carries the
 * transaction id and server address from the service's answer into the later requests, and
 * commitOnClose or cancelOnClose settles what CloseOrder asks for. findOrAddItem and
 * addAssetToItem grow the order message with items and their photos. The request objects live as
 * long as the builder, so a value once set stays until something overwrites it.
 */
#include "wizard/OrderRequestBuilder.h"

#include <cstdio>
#include <ctime>

#include "core/OleDate.h"
#include "core/TextHelpers.h"
#include "platform/PathHelpers.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamDateTime.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/MessageArray.h"

namespace lh {
namespace {

// Fixes only the sequence of construction; each request is stored by its enum value, so lookups
// don't depend on this list.
constexpr OrderMethod kBuildOrder[] = {
    OrderMethod::CreateOrder,    OrderMethod::BeginTransaction,     OrderMethod::CloseOrder,
    OrderMethod::EndTransaction, OrderMethod::GetApplicationConfig, OrderMethod::RequestKey,
    OrderMethod::GetAssetInfo,
};

// Unlike pathExtension, a name's leading dot starts its extension here, as
// the names the service was given have always been made.
std::string lowerExtension(const std::string& path) {
    const std::string name = pathFileName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    // The text after the last dot counts: a.b.JPG gives jpg, and a name ending in a dot gives an
    // empty string.
    return toLowerAscii(std::string_view(name).substr(dot + 1));
}

}  // namespace

OrderRequestBuilder::OrderRequestBuilder() {
    for (OrderMethod method : kBuildOrder)
        requests_[static_cast<int>(method)] = std::make_unique<OrderRequest>(method);
    // Owned here until prepare moves it into the order header. payment_ stays valid across that
    // move, because only the ownership changes and not the element's address.
    ownedPayment_ = std::make_unique<MessageElement>("Payment");
    payment_ = ownedPayment_.get();
}

OrderRequestBuilder::~OrderRequestBuilder() = default;

// Plain digits without padding or separators: month 3, day 7, hour 9 give 379. The month counts
// from 1, which is why prepare adds 1 to tm_mon.
std::string OrderRequestBuilder::jobReference(int month, int day, int hour) {
    char text[40];
    std::snprintf(text, sizeof text, "%d%d%d", month, day, hour);
    return text;
}

std::string OrderRequestBuilder::uploadFileName(const MessageElement& asset) {
    // The unsigned cast keeps a minus sign out of the file name: an id of -1 becomes 4294967295.
    // An id of 12 with a local photo.JPG gives 12.jpg.
    const uint32_t id = static_cast<uint32_t>(asset.integer("ClientAssetID").value());
    return std::to_string(id) + "." + lowerExtension(asset.element("UploadFile").localPath());
}

// Copies the items and leaves source as it is, so prepare can merge the same supplemental data
// into two requests. The CharacterData value alone identifies an item: one whose text is already
// in target is dropped, even if its attributes differ.
void OrderRequestBuilder::mergeUniqueItems(MessageArray& target, MessageArray& source) {
    for (size_t i = 0; i < source.itemCount(); ++i) {
        MessageElement& from = *source.item(i);
        std::unique_ptr<SOAPParamBase> made = target.newItem();
        auto& item = static_cast<MessageElement&>(*made);
        for (const auto& [name, value] : from.attributes()) {
            // Attributes lose their namespace prefix on the way: x:Type is added as Type.
            const size_t colon = name.rfind(':');
            item.addAttributeNs(colon == std::string::npos ? name : name.substr(colon + 1), value);
        }
        item.cdata("CharacterData").setValue(from.cdata("CharacterData").value());
        item.setIsSet(true);
        bool present = false;
        // Compares against target as it grows, so duplicates within source collapse to one item as
        // well.
        for (size_t n = 0; n < target.itemCount() && !present; ++n)
            present = target.item(n)->cdata("CharacterData").value() ==
                      item.cdata("CharacterData").value();
        if (!present) target.addItem(std::move(made));
    }
}

// The SKU must match exactly, case included. The reference answered is to an element inside the
// order's item array, and created tells a new item from one that was already there.
MessageElement& OrderRequestBuilder::findOrAddItem(const std::string& sku, bool& created) {
    MessageArray& items = order().element("OrderForm").element("OrderItemGroup").array("Item");
    for (size_t i = 0; i < items.itemCount(); ++i) {
        if (items.item(i)->text("SKU").value() == sku) {
            created = false;
            return *items.item(i);
        }
    }
    MessageElement& item = items.appendNew();
    item.text("SKU").setValue(sku);
    item.text("WeightUnitOfMeasureCode").setValue("oz");
    item.element("ItemExchange").setIsSet(false);
    created = true;
    return item;
}

// Puts the asset into the item's first content with room under the template's limit, else into a
// new content. Ownership passes only on success: if no product has the item's SKU, the answer is
// null and the caller still holds the asset. created reports a new content, not a new item.
MessageElement* OrderRequestBuilder::addAssetToItem(MessageElement& item,
                                                    std::unique_ptr<MessageElement>& asset,
                                                    const ApplicationConfig& config,
                                                    bool& created) {
    created = false;
    const ConfigElement* product = config.findProductBySku(item.text("SKU").value());
    if (!product) return nullptr;
    const int32_t perContent =
        config.maxAssetsOfTemplate(product->text("ProductContentTemplateCode"));
    MessageArray& contents = item.array("ItemContent");
    MessageElement* content = nullptr;
    // With a limit of 2 and contents holding 2 and 1 assets, the second is chosen. A limit of 0 or
    // less never finds room, so each asset then gets a content of its own; the signed cast keeps a
    // negative limit from comparing as a huge number.
    for (size_t i = 0; i < contents.itemCount() && !content; ++i)
        if (static_cast<int64_t>(contents.item(i)->array("ItemAsset").itemCount()) < perContent)
            content = contents.item(i);
    if (!content) {
        content = &contents.appendNew();
        // Read after the append, so the first content gets index 1.
        content->integer("DisplayIndex").setValue(static_cast<int32_t>(contents.itemCount()));
        created = true;
    }
    content->array("ItemAsset").addItem(std::move(asset));
    return content;
}

MessageElement* OrderRequestBuilder::findAsset(int32_t clientAssetId) {
    MessageArray& assets = order().array("OrderAsset");
    for (size_t i = 0; i < assets.itemCount(); ++i)
        if (assets.item(i)->integer("ClientAssetID").value() == clientAssetId)
            return assets.item(i);
    return nullptr;
}

void OrderRequestBuilder::prepare(const ApplicationProperties& properties,
                                  const ApplicationConfig* config, const std::string& passphrase) {
    // Only the first call has an effect; properties, configuration or passphrase passed later are
    // ignored.
    if (prepared_) return;
    prepared_ = true;
    const std::string guid = properties.instanceGuid();
    const std::time_t clock = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&clock, &local);

    MessageElement& begin = request(OrderMethod::BeginTransaction).params();
    begin.text("ApplicationInstanceGUID").setValue(guid);
    begin.text("ApplicationJobReference")
        .setValue(jobReference(local.tm_mon + 1, local.tm_mday, local.tm_hour));
    begin.text("SystemCode").setValue(properties.code("SystemCode"));
    begin.text("ApplicationCode").setValue(properties.code("ApplicationCode"));
    begin.text("AuthenticationKey").setValue(properties.defaultAuthenticationKey());
    begin.text("SysInfoMD5").setValue(passphrase);
    begin.integer("TransactionID").setValue(0);
    MessageElement& end = request(OrderMethod::EndTransaction).params();
    end.text("ApplicationInstanceGUID").setValue(guid);
    // useTransaction overwrites this 0 with the id the service assigned.
    end.integer("TransactionID").setValue(0);

    MessageElement& configRequest = request(OrderMethod::GetApplicationConfig).params();
    for (const char* code :
         {"ApplicationCode", "BrandCode", "SystemCode", "PartnerCode", "SourceCode"})
        configRequest.text(code).setValue(properties.code(code));
    configRequest.text("ApplicationInstanceGUID").setValue(guid);
    MessageElement& current = configRequest.element("CurrentApplicationConfig");
    // Without a configuration these three fields are left as they were built.
    if (config) {
        current.dateTime("InstalledDate").setValue(config->configFileCreationDate());
        current.dateTime("LastModifiedDate").setValue(config->lastModifiedDate());
        current.text("MajorVersion").setValue(config->majorVersion());
    }
    MessageElement& software = configRequest.element("CurrentSoftwareParams");
    software.text("ApplicationPath").setValue(properties.applicationPath());
    software.text("Build").setValue(properties.build());
    software.text("Locale").setValue(properties.locale());
    software.text("Currency").setValue(properties.currency());
    // Shared by the two requests that carry supplemental data. When there is none it returns
    // before touching the array, so an empty one is not marked as set.
    auto mergeSupplemental = [&](MessageElement& params) {
        if (properties.supplementalData().itemCount() == 0) return;
        MessageArray& target = params.array("SupplementalData");
        mergeUniqueItems(target, properties.supplementalData());
        target.setNamespace(params.namespaceUri());
        target.setIsSet(true);
    };
    mergeSupplemental(configRequest);

    MessageElement& key = request(OrderMethod::RequestKey).params();
    for (const char* code :
         {"ApplicationCode", "PartnerCode", "SystemCode", "BrandCode", "SourceCode"})
        key.text(code).setValue(properties.code(code));
    key.text("ApplicationInstanceGUID").setValue(guid);
    key.text("AuthenticationKey").setValue(properties.defaultAuthenticationKey());
    key.text("SysInfoMD5").setValue(passphrase);
    key.element("SystemInformation").setIsSet(true);
    mergeSupplemental(key);

    MessageElement& order = this->order();
    MessageElement& header = order.element("OrderForm").element("OrderHeader");
    header.text("CurrencyCode").setValue("USD");
    header.text("Locale").setValue("EN-US");
    // This is UTC, whereas the job reference above is made from local time.
    header.dateTime("DateOrderCreated").setValue(currentUtcOleDate());
    order.setAttributeNs("RequestedAssetTransferProtocol", "FTP", false);
    // Skipped when the header already has a payment; the builder's own element then stays with the
    // builder.
    if (header.array("Payment").itemCount() == 0 && ownedPayment_)
        header.array("Payment").addItem(std::move(ownedPayment_));
    order.element("OrderForm").text("BrandCode").setValue(properties.code("BrandCode"));
    order.element("OrderForm").text("PartnerCode").setValue(properties.code("PartnerCode"));
    order.text("SourceCode").setValue(properties.code("SourceCode"));
    order.element("OrderForm")
        .element("OrderItemGroup")
        .text("ShipExchangeMethodCode")
        .setValue("USD");
}

// Belongs between the BeginTransaction reply and the first post of the later requests, which need
// both the id and the address set here.
void OrderRequestBuilder::useTransaction(const MessageElement& result) {
    const int32_t id = result.integer("TransactionID").value();
    request(OrderMethod::CreateOrder).params().integer("TransactionID").setValue(id);
    request(OrderMethod::CloseOrder).params().integer("TransactionID").setValue(id);
    MessageElement& end = request(OrderMethod::EndTransaction).params();
    end.integer("TransactionID").setValue(id);
    const MessageElement& begin = request(OrderMethod::BeginTransaction).params();
    // These codes come from the begin request and not from the reply, so prepare must have filled
    // it beforehand.
    for (const char* code : {"ApplicationCode", "SystemCode"}) {
        end.text(code).setValue(begin.text(code).value());
        order().text(code).setValue(begin.text(code).value());
    }
    std::string target = result.element("TargetOrderServer").text("URI").value();
    // A reply without a target server keeps the run at the address BeginTransaction used.
    // BeginTransaction is absent from the list below, so its own address stays unchanged for
    // another transaction.
    if (target.empty()) target = request(OrderMethod::BeginTransaction).url();
    for (OrderMethod method :
         {OrderMethod::RequestKey, OrderMethod::CreateOrder, OrderMethod::EndTransaction,
          OrderMethod::CloseOrder, OrderMethod::GetApplicationConfig, OrderMethod::GetAssetInfo})
        request(method).setUrl(target);
}

// The last call of commitOnClose or cancelOnClose before the post decides, since both write the
// same Verb. closeIsCancel reads that Verb back, so there is no separate flag to keep in step.
void OrderRequestBuilder::commitOnClose() {
    MessageElement& action = request(OrderMethod::CloseOrder).params().element("OrderAction");
    action.text("InitiatedBy").setValue("USER");
    action.text("Verb").setValue("COMMIT");
    action.integer("Reason").setValue(0);
}

void OrderRequestBuilder::cancelOnClose(const std::string& initiatedBy) {
    MessageElement& action = request(OrderMethod::CloseOrder).params().element("OrderAction");
    action.text("InitiatedBy").setValue(initiatedBy);
    action.text("Verb").setValue("CANCEL");
}

bool OrderRequestBuilder::closeIsCancel() {
    return request(OrderMethod::CloseOrder).params().element("OrderAction").text("Verb").value() ==
           "CANCEL";
}

// Needs useTransaction to have run, as the id is read from the CreateOrder params. The photo is
// asked for under the name uploadFileName builds, so a change to that naming changes this request
// too.
void OrderRequestBuilder::askForAsset(const MessageElement& asset, const std::string& locationUri) {
    MessageElement& info = request(OrderMethod::GetAssetInfo).params().element("AssetInfo");
    info.text("AssetFileName").setValue(uploadFileName(asset));
    info.integer("TransactionID")
        .setValue(request(OrderMethod::CreateOrder).params().integer("TransactionID").value());
    info.text("AssetLocationURI").setValue(locationUri);
    info.setIsSet(true);
}

}  // namespace lh
