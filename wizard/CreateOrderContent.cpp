/*
 * Fills the CreateOrder message from the order document, the customer's records, the payment card,
 * the prices and the discounts handed in as Inputs. The fill and add methods write straight into
 * the message of the order's transaction, so the parts meet only there: fillSummary copies the
 * grand total into the first payment, and payWithoutCard reads the total that fillSummary wrote
 * and overrides what fillPayment set. The order is therefore fillPayment, fillSummary,
 * payWithoutCard. addAssetsAndDiscounts walks the photos, turning their SKU lines into items,
 * contents and item assets, and ends with the discounts.
 */
#include "wizard/CreateOrderContent.h"

#include <strings.h>

#include <memory>
#include <set>

#include "core/StringList.h"
#include "core/TextHelpers.h"
#include "ordering/CustomerInfo.h"
#include "ordering/DiscountUsageList.h"
#include "ordering/PaymentCard.h"
#include "platform/Clock.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"
#include "shared/order/AssetMeta.h"
#include "shared/order/OrderAsset.h"
#include "shared/order/SkuArray.h"
#include "shared/order/SkuItem.h"
#include "shared/soap/SOAPParamBinary.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamCData.h"
#include "shared/soap/SOAPParamFloat.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"
#include "wizard/ApplicationProperties.h"
#include "wizard/MessageArray.h"
#include "wizard/MessageElement.h"
#include "wizard/OrderPricing.h"
#include "wizard/OrderTransaction.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"

namespace lh {
namespace {

void setMoney(MessageElement& element, const char* name, double amount) {
    element.decimal(name).setValue(static_cast<float>(amount));
}

// A blank value leaves the member as it is, including a value or set mark from before; callers
// that need it gone unset it themselves.
void setIfGiven(MessageElement& element, const char* name, const std::string& value) {
    if (!value.empty()) element.text(name).setValue(value);
}

// Name and postal address of a contact, each field only when given.
void fillAddress(MessageElement& contact, const CustomerInfo& record,
                 const ApplicationConfig& config) {
    MessageElement& name = contact.element("FullName");
    setIfGiven(name, "FirstName", record.firstName());
    setIfGiven(name, "LastName", record.lastName());
    MessageElement& postal = contact.element("PostalAddress");
    setIfGiven(postal, "Line1", record.address1());
    setIfGiven(postal, "Line2", record.address2());
    setIfGiven(postal, "City", record.city());
    setIfGiven(postal, "Subdivision", record.state());
    setIfGiven(postal, "PostalCode", record.zip());
    setIfGiven(postal, "CountryCode", config.countryCodeForName(record.country()));
    // Marked set even when no field was given, which also takes back an earlier unsetAddress on
    // the same contact.
    name.setIsSet(true);
    postal.setIsSet(true);
}

// Counterpart of fillAddress for a record without postal address. It unsets the telephone number
// too, which fillAddress does not touch, so callers write the number afterwards.
void unsetAddress(MessageElement& contact) {
    contact.element("FullName").setIsSet(false);
    contact.element("PostalAddress").setIsSet(false);
    contact.text("TelephoneNumber").setIsSet(false);
}

bool hasProperty(MessageArray& properties, const std::string& name) {
    for (size_t i = 0; i < properties.itemCount(); ++i)
        if (properties.item(i)->text("PropertyName").value() == name) return true;
    return false;
}

// A property for every meta item with a text whose name the array lacks and
// that `wanted` takes.
template <typename Wanted>
void addMetaProperties(MessageArray& properties, const AssetMetaData& meta, Wanted wanted) {
    // Each append is seen by the next hasProperty, so of two items with one name the first wins,
    // within one meta list and across successive calls on the same array.
    for (size_t i = 0; i < meta.itemCount(); ++i) {
        const AssetMeta* item = meta.metaAt(i);
        if (!item || item->value().empty() || !wanted(item->name()) ||
            hasProperty(properties, item->name()))
            continue;
        MessageElement& property = properties.appendNew();
        property.text("PropertyName").setValue(item->name());
        property.text("PropertyValue").setValue(item->value());
        property.element("MetaContent").setIsSet(false);
    }
}

// The names the product's content template gives the properties of each
// photo in it (a caption, say), as against those of the item as a whole.
std::set<std::string> photoPropertyNames(const ApplicationConfig& config,
                                         const std::string& productId) {
    std::set<std::string> names;
    // A product without content template yields no names, and all meta properties of its line then
    // go to the content as a whole.
    const ConfigElement* found = config.contentTemplateForProduct(productId);
    if (!found) return names;
    const ConfigArray& assets = found->array("ProductAsset");
    for (size_t a = 0; a < assets.itemCount(); ++a) {
        const auto& properties =
            static_cast<const ConfigArray&>(assets.item(a)->member("ContentProperty"));
        for (size_t p = 0; p < properties.itemCount(); ++p)
            names.insert(properties.item(p)->text("PropertyName"));
    }
    // A property without name would leave a blank in the set, and a nameless meta item would then
    // pass as a photo property.
    names.erase(std::string());
    return names;
}

MessageElement& appendProperty(MessageArray& properties, const std::string& name) {
    MessageElement& property = properties.appendNew();
    property.text("PropertyName").setValue(name);
    property.element("MetaContent").setIsSet(false);
    return property;
}

}  // namespace

CreateOrderContent::CreateOrderContent(Inputs inputs) : in_(inputs) {}

MessageElement& CreateOrderContent::header() {
    return in_.order->transaction().order().element("OrderForm").element("OrderHeader");
}

MessageElement& CreateOrderContent::group() {
    return in_.order->transaction().order().element("OrderForm").element("OrderItemGroup");
}

double CreateOrderContent::now() const {
    return nowAsOleDate(in_.clock ? *in_.clock : Clock::system());
}

// Configured items come first and are compared by their character data alone, so an item with
// equal data but other attributes counts as present.
void CreateOrderContent::addSupplementalData(const ApplicationProperties& properties) {
    MessageElement& form = in_.order->transaction().order().element("OrderForm");
    MessageArray& target = form.array("SupplementalData");
    const ConfigArray& configured = in_.config->supplementalData();
    for (size_t i = 0; i < configured.itemCount(); ++i) {
        const ConfigElement& from = *configured.item(i);
        const std::string& data =
            static_cast<SOAPParamCData&>(from.member("CharacterData")).value();
        bool present = false;  // a second Finish finds the items of the first
        for (size_t n = 0; n < target.itemCount() && !present; ++n)
            present = target.item(n)->cdata("CharacterData").value() == data;
        if (present) continue;
        MessageElement& item = target.appendNew();
        for (const auto& [name, value] : from.attributes()) {
            // Drops a namespace prefix: "x:Name" is added as "Name", and a name without colon
            // stays whole.
            const size_t colon = name.rfind(':');
            item.addAttributeNs(colon == std::string::npos ? name : name.substr(colon + 1), value);
        }
        item.cdata("CharacterData").setValue(data);
    }
    // The properties' items join unless an item with the same data is there.
    if (properties.supplementalData().itemCount() > 0)
        OrderRequestBuilder::mergeUniqueItems(target, properties.supplementalData());
    if (target.itemCount() > 0) {
        // The items come from two sources, so the array is given the namespace of the CreateOrder
        // parameters it is sent under.
        target.setNamespace(
            in_.order->transaction().request(OrderMethod::CreateOrder).params().namespaceUri());
        for (size_t i = 0; i < target.itemCount(); ++i) target.item(i)->setIsSet(true);
        target.setIsSet(true);
    } else {
        target.setIsSet(false);
    }
}

void CreateOrderContent::fillPayment() {
    MessageElement& payment = in_.order->transaction().payment();
    const PaymentCard& card = *in_.card;
    const CustomerInfo& billing = *in_.billing;
    MessageElement& info = payment.element("CreditCardInfo");
    MessageElement& expiry = info.element("ExpirationDate");
    expiry.text("Month").setValue(card.expiryMonth());
    expiry.text("Year").setValue(card.expiryYear());
    expiry.text("Day").setIsSet(false);
    info.text("CreditCardTypeCode").setValue(card.typeCode());
    info.bytes("EncryptedCreditCardNumber").setValue(card.number());
    info.text("NameOnCard").setValue(card.nameOnCard());
    MessageElement& postal = info.element("PostalAddress");
    postal.text("Line1").setValue(billing.address1());
    setIfGiven(postal, "Line2", billing.address2());
    postal.text("City").setValue(billing.city());
    postal.text("Subdivision").setValue(billing.state());
    postal.text("CountryCode").setValue(in_.config->countryCodeForName(billing.country()));
    postal.text("PostalCode").setValue(billing.zip());
    if (billing.email().empty())
        info.text("EmailAddress").setIsSet(false);
    else
        info.text("EmailAddress").setValue(billing.email());
    if (billing.phone().empty())
        info.text("TelephoneNumber").setIsSet(false);
    else
        info.text("TelephoneNumber").setValue(billing.phone());
    // Marks the card details as set, since payWithoutCard may have unset them on the same payment.
    info.setIsSet(true);
    payment.text("PaymentMethod").setValue(ApplicationConfig::creditCardPaymentCode());
    payment.text("CurrencyCode").setValue("USD");
    // The message has no payment reference member, so there is nothing to write for it.
}

void CreateOrderContent::fillCustomer() {
    MessageElement& customer = header().element("Customer");
    const CustomerInfo& billing = *in_.billing;
    if (billing.email().empty())
        customer.text("EmailAddress").setIsSet(false);
    else
        customer.text("EmailAddress").setValue(billing.email());
    customer.element("FullName").text("Prefix").setIsSet(false);
    if (billing.hasPostalAddress()) {
        fillAddress(customer, billing, *in_.config);
    } else {
        unsetAddress(customer);
    }
    // Cleared first, so that a billing record without telephone does not keep the number of an
    // earlier fill.
    customer.text("TelephoneNumber").setIsSet(false);
    setIfGiven(customer, "TelephoneNumber", billing.phone());
}

// Adds the recipient the order as a whole goes to, and for an EMAIL order one more per address
// listed in the mail. EMAIL and ALBUM use the billing record; only other types read in_.shipping,
// which must not be null for them.
void CreateOrderContent::fillRecipients() {
    const std::string type = in_.order->orderType();
    const bool email = type == "EMAIL";
    const bool album = type == "ALBUM";
    const CustomerInfo& billing = *in_.billing;
    const CustomerInfo& record = email || album ? billing : *in_.shipping;
    MessageArray& recipients = group().array("Recipient");
    MessageElement& first = recipients.appendNew();
    MessageElement& contact = first.element("Contact");
    if (record.hasPostalAddress())
        fillAddress(contact, record, *in_.config);
    else
        unsetAddress(contact);
    // The flag decides e-mail and telephone only; the name and postal address above come from the
    // chosen record either way.
    if (in_.recipientSameAsCustomer) {
        contact.text("EmailAddress").setValue(billing.email());
        setIfGiven(contact, "TelephoneNumber", billing.phone());
        first.boolean("IsRecipientSameAsCustomer").setValue(true);
    } else {
        contact.text("EmailAddress").setIsSet(false);
        contact.text("TelephoneNumber").setIsSet(false);
        first.boolean("IsRecipientSameAsCustomer").setValue(false);
    }
    const OrderPricing& pricing = *in_.pricing;
    // Without a selected option the first offered one is taken; with no options at all
    // ShipMethodCode is left as it was.
    const OrderPricing::ShipOptionEntry* option = pricing.selectedOption();
    if (!option && !pricing.shipOptions().empty()) option = &pricing.shipOptions().front();
    if (option) group().text("ShipMethodCode").setValue(option->shipMethodCode);
    if (email) {
        first.boolean("AbilityToPurchaseEnabled").setValue(true);
        // Both comma and semicolon separate addresses, and blank parts are skipped: "a, b;" gives
        // two extra recipients, a and b.
        StringList parts(in_.order->document().email().addresses().value(), ",;");
        for (size_t i = 0; i < parts.count(); ++i) {
            const std::string address(trimWhiteSpace(parts.at(i)));
            if (address.empty()) continue;
            MessageElement& extra = recipients.appendNew();
            extra.element("Contact").text("EmailAddress").setValue(address);
            extra.element("Contact").element("FullName").setIsSet(false);
            extra.element("Contact").element("PostalAddress").setIsSet(false);
            extra.boolean("AbilityToPurchaseEnabled").setValue(true);
            if (::strcasecmp(address.c_str(), billing.email().c_str()) == 0)
                extra.boolean("IsRecipientSameAsCustomer").setValue(true);
        }
    }
    // Has to come after the branch on recipientSameAsCustomer, which may have written false for an
    // album.
    if (album) first.boolean("IsRecipientSameAsCustomer").setValue(true);
}

// With shipping 5.00 and a shipping discount of 2.00, ShippingSubtotalAmount is 5.00,
// ShippingTotalAmount 3.00 and the group's ShipAmount the full 5.00. The order discount goes into
// both DiscountTotalAmount and OrderDiscountTotalAmount, without the shipping discount.
void CreateOrderContent::fillSummary() {
    const OrderPricing& p = *in_.pricing;
    MessageElement& summary = header().element("OrderSummary");
    setMoney(summary, "ShippingTotalAmount", p.shipping() - p.shippingDiscount());
    setMoney(summary, "ShippingSubtotalAmount", p.shipping());
    setMoney(summary, "GrandTotalAmount", p.grandTotal());
    setMoney(summary, "DiscountTotalAmount", p.orderDiscount());
    setMoney(summary, "TaxTotalAmount", p.tax());
    setMoney(summary, "SubtotalAmount", p.subtotal());
    setMoney(summary, "TotalAmount", p.total());
    summary.integer("TokenTotalAmount").setValue(0);
    setMoney(summary, "OrderDiscountTotalAmount", p.orderDiscount());
    setMoney(summary, "ShippingDiscountTotalAmount", p.shippingDiscount());
    setMoney(group(), "ShipAmount", p.shipping());
    MessageArray& payments = header().array("Payment");
    // Copied from the summary rather than from the pricing, so both carry the same rounded float.
    // With no payment in the header yet nothing is written, so the payment has to be there first.
    if (payments.itemCount() > 0)
        payments.item(0)->decimal("Amount").setValue(summary.decimal("GrandTotalAmount").value());
}

// Compares with exact zero, so an order of 0.01 still pays by card. The test is on TotalAmount,
// not GrandTotalAmount, and needs fillSummary to have written it. An order that costs nothing gets
// the method NONE, and the card details fillPayment wrote are taken out of the message.
void CreateOrderContent::payWithoutCard() {
    MessageElement& summary = header().element("OrderSummary");
    if (summary.decimal("TotalAmount").value() != 0) return;
    MessageElement& payment = in_.order->transaction().payment();
    payment.text("PaymentMethod").setValue("NONE");
    payment.decimal("Amount").setValue(0);
    payment.element("CreditCardInfo").setIsSet(false);
}

MessageElement& CreateOrderContent::newOrderAsset(OrderAsset& asset) {
    MessageElement& created = in_.order->transaction().order().array("OrderAsset").appendNew();
    created.integer("ClientAssetID").setValue(asset.clientId().value());
    const double time = now();
    created.dateTime("ClientCreatedDate").setValue(time);
    created.dateTime("ClientModifiedDate").setValue(time);
    created.text("AssetTypeCode").setValue("IMAGE");
    return created;
}

// Expects created to come from newOrderAsset and adds what depends on the image file. The
// ClientFileCRC and ClientFileSize set here are what AssetUploader::verify later compares with the
// service's reply, so they must describe the same file as the local path.
void CreateOrderContent::fillOrderAssetDetails(OrderAsset& asset, MessageElement& created) {
    MessageElement& fix =
        appendProperty(created.array("OrderAssetProperty"), in_.config->instantFixPropertyName());
    // The property is written for each photo; one without the fix says NONE rather than lacking
    // it.
    fix.text("PropertyValue")
        .setValue(asset.hasInstantFix().value() ? ApplicationConfig::instantFixSku() : "NONE");

    MessageElement& upload = created.element("UploadFile");
    const std::string path = asset.imageFile();
    upload.setLocalPath(path);
    // The CRC keeps its 32 bits in a signed integer, so 0xFFFFFFFF is written as -1.
    upload.integer("ClientFileCRC").setValue(static_cast<int32_t>(fileCrc32(path)));
    upload.text("ClientFileName").setValue(OrderRequestBuilder::uploadFileName(created));
    upload.integer("ClientFileSize").setValue(static_cast<int32_t>(fileSizeOf(path)));
    const int32_t longSide = parseInt32(asset.getAttribute("imageDimensionLong"));
    const int32_t shortSide = parseInt32(asset.getAttribute("imageDimensionShort"));
    MessageElement& image = upload.element("ImageProperties");
    // The attributes may hold the sides in either order: long 1200 and short 1800 give 1800 by
    // 1200 and PORT. Equal sides count as LAND.
    image.integer("ImageDimensionLong").setValue(std::max(longSide, shortSide));
    image.integer("ImageDimensionShort").setValue(std::min(longSide, shortSide));
    image.text("Orientation").setValue(longSide < shortSide ? "PORT" : "LAND");
    image.integer("Rotation").setValue(parseInt32(asset.getAttribute("Rotation")));

    const std::string global = asset.globalAssetId().value();
    // A known GlobalAssetID stands in place of the file: just one of the two is set.
    // AssetUploader::uploadAll skips photos that have the ID.
    if (!global.empty()) {
        created.text("GlobalAssetID").setValue(global);
        upload.setIsSet(false);
    } else {
        upload.setIsSet(true);
        created.text("GlobalAssetID").setIsSet(false);
    }
}

// Adds the photo once to the order and then places it for each of its SKU lines. A photo without
// lines is not added and gives false; true does not mean that a line was placed, since unknown
// products are skipped.
bool CreateOrderContent::addOrderAsset(OrderAsset& asset) {
    SkuArray& lines = asset.skuArray();
    if (lines.itemCount() == 0) return false;
    MessageElement& created = newOrderAsset(asset);
    fillOrderAssetDetails(asset, created);
    OrderTransaction& transaction = in_.order->transaction();
    const bool email = in_.order->orderType() == "EMAIL";
    for (size_t i = 0; i < lines.itemCount(); ++i) {
        SkuItem* line = lines.skuAt(i);
        if (!line) continue;
        const ConfigElement* product = in_.config->findProductByResourceId(line->sku());
        if (!product) continue;
        bool newItem = false;
        MessageElement& item = transaction.findOrAddItem(product->text("SKU"), newItem);

        auto itemAsset = std::make_unique<MessageElement>("ItemAsset");
        itemAsset->integer("DisplayIndex").setValue(asset.displayIndex().value());
        itemAsset->boolean("MinimumResolutionOverrideEnabled")
            .setValue(::strcasecmp(line->getAttribute("MinimumResolutionOverrideEnabled").c_str(),
                                   "true") == 0);
        itemAsset->text("AssetName").setValue("Image");
        itemAsset->integer("ClientAssetIDRef").setValue(asset.clientId().value());
        // A line's photo properties describe this photo alone: they go with its
        // item asset, while the rest describe the content all photos share.
        const std::set<std::string> photoNames = photoPropertyNames(*in_.config, line->sku());
        const auto ofPhoto = [&](const std::string& name) { return photoNames.count(name) > 0; };
        MessageArray& assetProperties = itemAsset->array("AssetContentProperty");
        // The photo's own meta data goes first and so wins over a line property of the same name.
        addMetaProperties(assetProperties, asset.metaData(),
                          [](const std::string&) { return true; });
        addMetaProperties(assetProperties, line->metaData(), ofPhoto);
        // addAssetToItem gets the unique_ptr itself and may take the element out of it, so the
        // plain pointer is kept for the DisplayIndex below. It is used only when a content came
        // back.
        MessageElement* placed = itemAsset.get();

        bool newContent = false;
        MessageElement* content =
            transaction.addAssetToItem(item, itemAsset, *in_.config, newContent);
        if (!content) continue;
        content->element("MetaContent").setIsSet(false);
        // Only the photo that opens a content brings the shared properties and the quantity; a
        // later photo joining it leaves both as they are.
        if (newContent) {
            addMetaProperties(content->array("ItemContentProperty"), line->metaData(),
                              [&](const std::string& name) { return !ofPhoto(name); });
            content->integer("ItemContentQuantity").setValue(line->quantity());
            if (email) fillEmailProperties(*content);
        }
        item.integer("ItemTotalQuantity").setValue(1);
        // Summed anew over all contents on each line, so the weight is replaced and not added up:
        // contents of 2 and 3 at a weight of 0.5 give 2.5.
        int64_t contentQuantity = 0;
        MessageArray& contents = item.array("ItemContent");
        for (size_t c = 0; c < contents.itemCount(); ++c)
            contentQuantity += contents.item(c)->integer("ItemContentQuantity").value();
        item.decimal("ItemTotalShippingWeight")
            .setValue(static_cast<float>(product->number("ShippingWeight") * 1.0 *
                                         static_cast<double>(contentQuantity)));
        const ConfigArray& exchanges = product->array("ExchangeArray");
        // The first exchange entry sets the price; a product without one costs 0.
        const double price = exchanges.itemCount() > 0 ? exchanges.item(0)->number("Amount") : 0;
        // The amount, unlike the weight, grows line by line: 2 at 1.50 make 3.00, and a further
        // line of 1 brings it to 4.50.
        item.decimal("ItemTotalAmount")
            .setValue(static_cast<float>(item.decimal("ItemTotalAmount").value() +
                                         line->quantity() * price));
        // Replaces the index taken from the photo by the number of item assets the content holds
        // now, so the numbering runs within each content.
        placed->integer("DisplayIndex")
            .setValue(static_cast<int32_t>(content->array("ItemAsset").itemCount()));
    }
    return true;
}

// Runs once per new content of an EMAIL order. A blank message or subject adds no property.
void CreateOrderContent::fillEmailProperties(MessageElement& content) {
    const ApplicationConfig& config = *in_.config;
    OrderEmail& mail = in_.order->document().email();
    MessageArray& properties = content.array("ItemContentProperty");
    if (!mail.message().value().empty())
        appendProperty(properties, config.emailMessagePropertyName())
            .text("PropertyValue")
            .setValue(mail.message().value());
    if (!mail.subject().value().empty())
        appendProperty(properties, config.emailSubjectPropertyName())
            .text("PropertyValue")
            .setValue(mail.subject().value());
    MessageElement& sender = appendProperty(properties, config.senderNamePropertyName());
    const std::string fullName = customerFullName(*in_.billing);
    // The sender name given in the mail goes first, then the customer's full name from the billing
    // record; with neither, the property stays in the array but is unset.
    if (!mail.senderName().value().empty())
        sender.text("PropertyValue").setValue(mail.senderName().value());
    else if (!fullName.empty())
        sender.text("PropertyValue").setValue(fullName);
    else
        sender.setIsSet(false);
    appendProperty(properties, config.senderEmailPropertyName())
        .text("PropertyValue")
        .setValue(mail.senderEmail().value().empty() ? in_.billing->email()
                                                     : mail.senderEmail().value());
}

// The amount is set, not added, so a second call that finds the item leaves it with the same
// total. A configuration without this product adds nothing.
void CreateOrderContent::addPhotoCdItem() {
    const ConfigElement* product = in_.config->findProductByResourceId("7");
    if (!product) return;
    bool created = false;
    MessageElement& item = in_.order->transaction().findOrAddItem(product->text("SKU"), created);
    setMoney(item, "ItemTotalAmount", in_.pricing->amount(OrderPricing::kPhotoCd));
    item.integer("ItemTotalQuantity").setValue(1);
}

void CreateOrderContent::addOrderDiscounts() {
    MessageArray& discounts = header().array("OrderDiscount");
    bool added = false;
    for (const DiscountUsage& entry : in_.discounts->entries()) {
        // Written as a negated comparison, the test turns away NaN as well as zero and negative
        // amounts.
        if (entry.appliedTo != "ORDER" || !(entry.amount > 0)) continue;
        MessageElement& discount = discounts.appendNew();
        setMoney(discount, "Amount", entry.amount);
        discount.text("DiscountCode").setValue(entry.code);
        discount.text("ExchangeMethodCode").setValue("USD");
        added = true;
    }
    discounts.setIsSet(added);
}

void CreateOrderContent::addShippingDiscount() {
    // The group holds one ShippingDiscount element, not an array: each matching entry overwrites
    // it and the last one stands.
    MessageElement& discount = group().element("ShippingDiscount");
    bool added = false;
    for (const DiscountUsage& entry : in_.discounts->entries()) {
        if (entry.appliedTo != "SHIPPING" || !(entry.amount > 0)) continue;
        setMoney(discount, "Amount", entry.amount);
        discount.text("DiscountCode").setValue(entry.code);
        discount.text("ExchangeMethodCode").setValue("USD");
        added = true;
    }
    discount.setIsSet(added);
}

void CreateOrderContent::addAssetsAndDiscounts() {
    OrderDefinition& document = in_.order->document();
    // The result of addOrderAsset is not needed: a photo without SKU lines simply leaves no trace
    // in the message.
    for (size_t n = 0; n < document.assetCount(); ++n)
        if (OrderAsset* asset = document.assetAt(n)) addOrderAsset(*asset);
    if (document.header().pod().value()) addPhotoCdItem();
    addOrderDiscounts();
    addShippingDiscount();
}

}  // namespace lh
