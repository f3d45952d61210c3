#include "wizard/MessageSchema.h"

#include "core/Exception.h"

namespace lh {
namespace {

using K = MessageMemberKind;

constexpr MessageMember text(const char* name) {
    return {K::Text, name};
}
constexpr MessageMember integer(const char* name) {
    return {K::Integer, name};
}
constexpr MessageMember boolean(const char* name) {
    return {K::Boolean, name};
}
constexpr MessageMember decimal(const char* name) {
    return {K::Decimal, name};
}
constexpr MessageMember money(const char* name) {
    return {K::Money, name};
}
constexpr MessageMember dateTime(const char* name) {
    return {K::DateTime, name};
}
constexpr MessageMember cdata(const char* name) {
    return {K::CData, name};
}
constexpr MessageMember bytes(const char* name) {
    return {K::Bytes, name};
}
constexpr MessageMember element(const char* name, const char* shape = nullptr) {
    return {K::Element, name, shape ? shape : name};
}
constexpr MessageMember array(const char* name, const char* shape = nullptr) {
    return {K::Array, name, shape ? shape : name};
}

// ---- Requests

constexpr MessageMember kBeginTransactionParams[] = {
    integer("TransactionID"), text("AuthenticationKey"),       text("ApplicationInstanceGUID"),
    text("ClientDeviceId"),   text("ApplicationCode"),         text("SystemCode"),
    text("SysInfoMD5"),       text("ApplicationJobReference"),
};
constexpr MessageMember kEndTransactionParams[] = {
    integer("TransactionID"), text("AuthenticationKey"), text("ApplicationInstanceGUID"),
    text("ClientDeviceId"),   text("ApplicationCode"),   text("SystemCode"),
};
constexpr MessageMember kCloseOrderParams[] = {
    integer("TransactionID"),
    text("OrderReference"),
    element("OrderAction"),
};
constexpr MessageMember kOrderAction[] = {
    text("Verb").attr(),
    text("InitiatedBy").attr(),
    integer("Reason").attr(),
};
constexpr MessageMember kCreateOrderParams[] = {
    integer("TransactionID"),
    text("AuthenticationKey"),
    element("Order"),
};
constexpr MessageMember kGetAssetInfoParams[] = {element("AssetInfo")};
constexpr MessageMember kAssetInfo[] = {
    integer("TransactionID").attr().keep(),
    text("AssetFileName").attr().keep(),
    text("AssetLocationURI").attr().keep(),
};
constexpr MessageMember kGetApplicationConfigParams[] = {
    text("ApplicationInstanceGUID"),
    text("ClientDeviceId"),
    element("CurrentApplicationConfig"),
    element("CurrentSoftwareParams"),
    text("ApplicationCode"),
    text("SystemCode"),
    text("PartnerCode"),
    text("BrandCode"),
    text("SourceCode"),
    text("AuthenticationKey"),
    array("SupplementalData").global(),
};
constexpr MessageMember kCurrentApplicationConfig[] = {
    text("MajorVersion").attr().keep(),
    dateTime("LastModifiedDate").attr().keep(),
    dateTime("InstalledDate").attr().keep(),
};
constexpr MessageMember kCurrentSoftwareParams[] = {
    text("Name").attr().keep(),
    text("Version").attr().keep(),
    text("Build").attr().keep(),
    text("ApplicationPath").attr().keep(),
    dateTime("LastInstallDate").attr().keep(),
    text("Locale").attr().keep(),
    text("Currency").attr().keep(),
};
constexpr MessageMember kRequestKeyParams[] = {
    text("ApplicationInstanceGUID"),
    text("ClientDeviceId"),
    text("ApplicationCode"),
    text("SystemCode"),
    text("PartnerCode"),
    text("BrandCode"),
    text("SourceCode"),
    element("SystemInformation").unset(),
    text("SysInfoMD5"),
    text("AuthenticationKey"),
    element("CreateNewUser"),
    element("TextCredentials"),
    element("EncryptedCredentials"),
    array("SupplementalData").global(),
};
// The machine description sent with a key request.
constexpr MessageMember kSystemInformation[] = {
    text("OSDescription"),          text("OSVersion"),
    text("SystemCPUIdentifier"),    text("BrowserIdentifier"),
    integer("TotalPhysicalMemory"), integer("TotalPhysicalDisk"),
};
constexpr MessageMember kTextCredentials[] = {
    text("LogonName").attr().keep(),
    text("LogonPassword").attr().keep(),
};
constexpr MessageMember kEncryptedCredentials[] = {text("DataSource"), text("EncryptedData")};
constexpr MessageMember kCreateNewUser[] = {
    boolean("MatchExistingAccountEnabled").attr().keep(),
    boolean("ReturnNewCredentialsEnabled").attr().keep(),
    text("RequestedLogonName").attr().keep(),
    text("RequestedLogonPassword").attr().keep(),
    text("NamePrefix").attr().keep(),
    text("NameFirst").attr().keep(),
    text("NameMiddle").attr().keep(),
    text("NameLast").attr().keep(),
    text("NameSuffix").attr().keep(),
    text("NameAlias").attr().keep(),
    text("AddressLine1").attr().keep(),
    text("AddressLine2").attr().keep(),
    text("AddressLine3").attr().keep(),
    text("City").attr().keep(),
    text("Subdivision").attr().keep(),
    text("PostalCode").attr().keep(),
    text("CountryCode").attr().keep(),
    text("EmailAddress").attr().keep(),
    text("TelephoneNumber").attr().keep(),
};
constexpr MessageMember kSupplementalData[] = {cdata("CharacterData")};

// ---- CreateOrder content

constexpr const char* kOrderAttributes[] = {"RequestedAssetTransferProtocol", ""};
constexpr MessageMember kOrder[] = {
    text("ApplicationCode"), text("SystemCode"),   text("SourceCode"),
    text("ChannelCode"),     element("OrderForm"), array("OrderAsset"),
};
constexpr MessageMember kOrderForm[] = {
    text("PartnerCode"),
    text("BrandCode"),
    text("CatalogCode"),
    text("OrderFormCode"),
    element("OrderHeader"),
    element("OrderItemGroup"),
    array("SupplementalData").global(),
};
constexpr MessageMember kOrderHeader[] = {
    text("CurrencyCode"),
    text("Locale"),
    dateTime("DateOrderCreated"),
    element("Customer", "Contact"),
    array("OrderDiscount"),
    element("OrderSummary"),
    array("Payment"),
};
constexpr MessageMember kContact[] = {
    element("FullName"),
    element("PostalAddress"),
    text("EmailAddress"),
    text("TelephoneNumber"),
};
constexpr MessageMember kFullName[] = {
    text("Prefix"),   text("FirstName"), text("MiddleName"),
    text("LastName"), text("Suffix"),    text("Alias"),
};
constexpr MessageMember kPostalAddress[] = {
    text("Line1"),       text("Line2"),      text("Line3"),       text("City"),
    text("Subdivision"), text("PostalCode"), text("CountryCode"),
};
constexpr MessageMember kOrderSummary[] = {
    money("SubtotalAmount"),
    integer("TokenTotalAmount"),
    money("ShippingSubtotalAmount"),
    money("ShippingDiscountTotalAmount"),
    money("ShippingTotalAmount"),
    money("OrderDiscountTotalAmount"),
    money("ItemDiscountTotalAmount"),
    money("DiscountTotalAmount"),
    money("TotalAmount"),
    money("TaxTotalAmount"),
    money("GrandTotalAmount"),
};
constexpr MessageMember kPayment[] = {
    text("PaymentMethod"),
    money("Amount"),
    text("CurrencyCode"),
    element("CreditCardInfo"),
};
constexpr MessageMember kCreditCardInfo[] = {
    text("CreditCardTypeCode"), text("NameOnCard"),       bytes("EncryptedCreditCardNumber"),
    element("ExpirationDate"),  element("PostalAddress"), text("EmailAddress"),
    text("TelephoneNumber"),
};
constexpr MessageMember kExpirationDate[] = {text("Month"), text("Day"), text("Year")};
constexpr MessageMember kOrderItemGroup[] = {
    array("Recipient"),
    text("ShipMethodCode"),
    money("ShipAmount"),
    text("ShipExchangeMethodCode"),
    element("ShippingDiscount", "OrderDiscount").unset(),
    array("Item"),
};
constexpr MessageMember kRecipient[] = {
    boolean("AbilityToPurchaseEnabled"),
    boolean("AddToOnlineContact").named("AddToOnlineContacts"),
    boolean("IsRecipientSameAsCustomer"),
    element("Contact"),
};
constexpr MessageMember kItem[] = {
    text("SKU"),
    money("ItemTotalAmount"),
    integer("ItemTotalQuantity"),
    decimal("ItemTotalShippingWeight"),
    text("WeightUnitOfMeasureCode"),
    element("ItemExchange").unset(),
    array("ItemContent"),
};
constexpr MessageMember kItemExchange[] = {
    integer("ExchangeItemQuantity"),
    text("ExchangeMethodCode"),
    money("ExchangeAmount"),
};
constexpr MessageMember kItemContent[] = {
    integer("ItemContentQuantity"),
    integer("DisplayIndex"),
    array("ItemAsset"),
    array("ItemContentProperty", "AssetContentProperty").items("ItemContentProperty"),
    element("MetaContent"),
};
constexpr MessageMember kItemAsset[] = {
    integer("ClientAssetIDRef"),
    text("AssetName"),
    boolean("MinimumResolutionOverrideEnabled"),
    integer("DisplayIndex"),
    array("AssetContentProperty"),
    text("EditSessionID"),
    text("MetaContent"),
};
constexpr MessageMember kAssetContentProperty[] = {
    text("PropertyName"),
    text("PropertyValue"),
    element("MetaContent"),
};
constexpr MessageMember kOrderDiscount[] = {
    text("DiscountCode"),
    money("Amount"),
    text("ExchangeMethodCode"),
};
constexpr MessageMember kOrderAsset[] = {
    integer("ClientAssetID").attr().keep(),
    dateTime("ClientCreatedDate").attr().keep(),
    dateTime("ClientModifiedDate").attr().keep(),
    text("AssetTypeCode").attr().keep(),
    text("GlobalAssetID"),
    element("UploadFile"),
    element("ExifData"),
    array("OrderAssetProperty").named("AssetContentProperty"),
    text("MetaContent"),
};
constexpr MessageMember kOrderAssetProperty[] = {
    text("PropertyName"),
    text("PropertyValue"),
    element("MetaContent"),
};
constexpr MessageMember kUploadFile[] = {
    text("ClientFileName").attr().keep(),
    text("ClientLocationURI").attr().keep(),
    integer("ClientFileSize").attr().keep(),
    integer("ClientFileCRC").attr().keep(),
    element("ImageProperties"),
};
constexpr MessageMember kImageProperties[] = {
    integer("ImageDimensionShort").attr(),
    integer("ImageDimensionLong").attr(),
    text("Orientation").attr(),
    integer("Rotation").attr(),
};
constexpr const char* kExifAttributes[] = {"IsExifDataEnabled", "0"};

// ---- Replies

constexpr MessageMember kRequestKeyResult[] = {
    text("AuthenticationKey"),
    text("SystemCode"),
    text("LogonName"),
    integer("AccountStatus"),
};
constexpr MessageMember kBeginTransactionResult[] = {
    integer("TransactionID").named("m_TransactionID"),
    integer("TransactionDuration").named("m_TransactionDuration"),
    element("TargetOrderServer"),
};
constexpr MessageMember kTargetOrderServer[] = {text("URI"), text("Protocol"), integer("Port")};
constexpr MessageMember kCreateOrderResult[] = {
    text("OrderReference"),
    text("UploadProtocolType"),
    element("FTPProperties"),
    element("HTTPProperties", "HTTPProperties"),
    element("HTTPSProperties", "HTTPProperties"),
};
constexpr MessageMember kFTPProperties[] = {
    text("FTPMode"),
    text("ServerURI"),
    integer("Port"),
    text("LogonName"),
    text("LogonPassword"),
    text("RootAssetPath"),
    boolean("BinaryModeEnabled"),
};
constexpr MessageMember kHTTPProperties[] = {text("UploadInterfaceURI"), integer("Port")};
constexpr MessageMember kCloseOrderResult[] = {
    integer("TransactionID").named("m_TransactionID"),
    element("AssetsReceived"),
};
constexpr MessageMember kAssetsReceived[] = {
    array("AssetIDAssignmentArray", "AssetIDAssignment").named("AssetIDAssignment"),
};
constexpr MessageMember kAssetIDAssignment[] = {
    integer("ClientAssetID"),
    text("GlobalAssetID"),
};
constexpr MessageMember kGetAssetInfoResult[] = {element("Asset")};
constexpr MessageMember kAsset[] = {
    integer("TransactionID"),
    integer("AssetFileSize"),
    integer("AssetFileCRC32"),
    text("UNCPath"),
};

constexpr const char* kRequestKeyResultAttributes[] = {"xsi:schemaLocation",
                                                       "{method}RequestKeyResponse"};
constexpr const char* kCreateOrderResultAttributes[] = {"xsi:schemaLocation",
                                                        "{method}CreateOrderResponse"};
constexpr const char* kCloseOrderResultAttributes[] = {"xsi:schemaLocation",
                                                       "{method}CloseOrderResponse"};
constexpr const char* kGetAssetInfoResultAttributes[] = {"xsi:schemaLocation",
                                                         "{method}GetAssetInfoResponse"};
constexpr const char* kBeginTransactionResultAttributes[] = {
    "xmlns:vbt-r", "urn:{host}:XML-Interface/vizo/OVRA/Response/BeginTransaction/01",
    "xsi:schemaLocation", "{method}BeginTransactionResponse"};

// The program's identity towards the service, read from a built-in resource.
constexpr MessageMember kInitialApplicationProperties[] = {
    text("ApplicationCode"),
    text("PartnerCode"),
    text("SystemCode"),
    text("BrandCode"),
    text("DefaultAuthenticationKey"),
    text("DefaultPublicKey"),
    text("SourceCode"),
    array("SupplementalData").global().keep(),
};
constexpr const char* kInitialApplicationPropertiesAttributes[] = {
    "xmlns:fiap",         "urn:{host}:XML-Document/vizo/OVRA/InitialApplicationProperties/01",
    "xmlns:vizo",         "urn:{host}:XML-Library/vizo/GlobalTypes/01",
    "xmlns:vizo-dt",      "urn:{host}:XML-Library/vizo/Datatypes/01",
    "xmlns:xsi",          "http://www.w3.org/2001/XMLSchema-instance",
    "xsi:schemaLocation", "urn:{host}:XML-Document/vizo/OVRA/InitialApplicationProperties/01",
};

constexpr MessageMember kNone[] = {text("unused")};

const MessageShape kShapes[] = {
    {"BeginTransactionParams", kBeginTransactionParams},
    {"EndTransactionParams", kEndTransactionParams},
    {"CloseOrderParams", kCloseOrderParams},
    {"OrderAction", kOrderAction},
    {"CreateOrderParams", kCreateOrderParams},
    {"GetAssetInfoParams", kGetAssetInfoParams},
    {"AssetInfo", kAssetInfo},
    {"GetApplicationConfigParams", kGetApplicationConfigParams},
    {"CurrentApplicationConfig", kCurrentApplicationConfig},
    {"CurrentSoftwareParams", kCurrentSoftwareParams},
    {"RequestKeyParams", kRequestKeyParams},
    {"SystemInformation", kSystemInformation},
    {"TextCredentials", kTextCredentials, true},
    {"EncryptedCredentials", kEncryptedCredentials},
    {"CreateNewUser", kCreateNewUser},
    {"SupplementalData", kSupplementalData},
    {"Order", kOrder, false, kOrderAttributes},
    {"OrderForm", kOrderForm},
    {"OrderHeader", kOrderHeader},
    {"Contact", kContact},
    {"FullName", kFullName},
    {"PostalAddress", kPostalAddress},
    {"OrderSummary", kOrderSummary},
    {"Payment", kPayment},
    {"CreditCardInfo", kCreditCardInfo},
    {"ExpirationDate", kExpirationDate},
    {"OrderItemGroup", kOrderItemGroup},
    {"Recipient", kRecipient},
    {"Item", kItem},
    {"ItemExchange", kItemExchange, true},
    {"ItemContent", kItemContent},
    {"ItemAsset", kItemAsset},
    {"AssetContentProperty", kAssetContentProperty},
    {"MetaContent", std::span<const MessageMember>(kNone, 0)},
    {"OrderDiscount", kOrderDiscount},
    {"OrderAsset", kOrderAsset},
    {"OrderAssetProperty", kOrderAssetProperty},
    {"UploadFile", kUploadFile},
    {"ImageProperties", kImageProperties},
    {"ExifData", std::span<const MessageMember>(kNone, 0), false, kExifAttributes},
    {"RequestKeyResult", kRequestKeyResult, false, kRequestKeyResultAttributes},
    {"BeginTransactionResult", kBeginTransactionResult, false, kBeginTransactionResultAttributes},
    {"TargetOrderServer", kTargetOrderServer},
    {"CreateOrderResult", kCreateOrderResult, false, kCreateOrderResultAttributes},
    {"FTPProperties", kFTPProperties},
    {"HTTPProperties", kHTTPProperties},
    {"CloseOrderResult", kCloseOrderResult, false, kCloseOrderResultAttributes},
    {"AssetsReceived", kAssetsReceived},
    {"AssetIDAssignment", kAssetIDAssignment, true},
    {"GetAssetInfoResult", kGetAssetInfoResult, false, kGetAssetInfoResultAttributes},
    {"Asset", kAsset},
    {"InitialApplicationProperties", kInitialApplicationProperties, false,
     kInitialApplicationPropertiesAttributes},
};

}  // namespace

const MessageShape& MessageSchema::shape(std::string_view name) {
    for (const MessageShape& s : kShapes)
        if (name == s.name) return s;
    throw Error("Unknown order message element");
}

std::span<const MessageShape> MessageSchema::shapes() {
    return kShapes;
}

}  // namespace lh
