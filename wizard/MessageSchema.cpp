#include "wizard/MessageSchema.h"

#include "wizard/MessageArray.h"
#include "wizard/MessageElement.h"
#include "wizard/OrderService.h"

namespace lh {
namespace {

using namespace schema;

// ---- Requests

constexpr SchemaMember kBeginTransactionParams[] = {
    integer("TransactionID"), text("AuthenticationKey"),       text("ApplicationInstanceGUID"),
    text("ClientDeviceId"),   text("ApplicationCode"),         text("SystemCode"),
    text("SysInfoMD5"),       text("ApplicationJobReference"),
};
constexpr SchemaMember kEndTransactionParams[] = {
    integer("TransactionID"), text("AuthenticationKey"), text("ApplicationInstanceGUID"),
    text("ClientDeviceId"),   text("ApplicationCode"),   text("SystemCode"),
};
constexpr SchemaMember kCloseOrderParams[] = {
    integer("TransactionID"),
    text("OrderReference"),
    element("OrderAction"),
};
constexpr SchemaMember kOrderAction[] = {
    text("Verb").attr(),
    text("InitiatedBy").attr(),
    integer("Reason").attr(),
};
constexpr SchemaMember kCreateOrderParams[] = {
    integer("TransactionID"),
    text("AuthenticationKey"),
    element("Order"),
};
constexpr SchemaMember kGetAssetInfoParams[] = {element("AssetInfo")};
constexpr SchemaMember kAssetInfo[] = {
    integer("TransactionID").attr().keep(),
    text("AssetFileName").attr().keep(),
    text("AssetLocationURI").attr().keep(),
};
constexpr SchemaMember kGetApplicationConfigParams[] = {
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
constexpr SchemaMember kCurrentApplicationConfig[] = {
    text("MajorVersion").attr().keep(),
    dateTime("LastModifiedDate").attr().keep(),
    dateTime("InstalledDate").attr().keep(),
};
constexpr SchemaMember kCurrentSoftwareParams[] = {
    text("Name").attr().keep(),
    text("Version").attr().keep(),
    text("Build").attr().keep(),
    text("ApplicationPath").attr().keep(),
    dateTime("LastInstallDate").attr().keep(),
    text("Locale").attr().keep(),
    text("Currency").attr().keep(),
};
constexpr SchemaMember kRequestKeyParams[] = {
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
constexpr SchemaMember kSystemInformation[] = {
    text("OSDescription"),          text("OSVersion"),
    text("SystemCPUIdentifier"),    text("BrowserIdentifier"),
    integer("TotalPhysicalMemory"), integer("TotalPhysicalDisk"),
};
constexpr SchemaMember kTextCredentials[] = {
    text("LogonName").attr().keep(),
    text("LogonPassword").attr().keep(),
};
constexpr SchemaMember kEncryptedCredentials[] = {text("DataSource"), text("EncryptedData")};
constexpr SchemaMember kCreateNewUser[] = {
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
constexpr SchemaMember kSupplementalData[] = {cdata("CharacterData")};

// ---- CreateOrder content

constexpr const char* kOrderAttributes[] = {"RequestedAssetTransferProtocol", ""};
constexpr SchemaMember kOrder[] = {
    text("ApplicationCode"), text("SystemCode"),   text("SourceCode"),
    text("ChannelCode"),     element("OrderForm"), array("OrderAsset"),
};
constexpr SchemaMember kOrderForm[] = {
    text("PartnerCode"),
    text("BrandCode"),
    text("CatalogCode"),
    text("OrderFormCode"),
    element("OrderHeader"),
    element("OrderItemGroup"),
    array("SupplementalData").global(),
};
constexpr SchemaMember kOrderHeader[] = {
    text("CurrencyCode"),
    text("Locale"),
    dateTime("DateOrderCreated"),
    element("Customer", "Contact"),
    array("OrderDiscount"),
    element("OrderSummary"),
    array("Payment"),
};
constexpr SchemaMember kContact[] = {
    element("FullName"),
    element("PostalAddress"),
    text("EmailAddress"),
    text("TelephoneNumber"),
};
constexpr SchemaMember kFullName[] = {
    text("Prefix"),   text("FirstName"), text("MiddleName"),
    text("LastName"), text("Suffix"),    text("Alias"),
};
constexpr SchemaMember kPostalAddress[] = {
    text("Line1"),       text("Line2"),      text("Line3"),       text("City"),
    text("Subdivision"), text("PostalCode"), text("CountryCode"),
};
constexpr SchemaMember kOrderSummary[] = {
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
constexpr SchemaMember kPayment[] = {
    text("PaymentMethod"),
    money("Amount"),
    text("CurrencyCode"),
    element("CreditCardInfo"),
};
constexpr SchemaMember kCreditCardInfo[] = {
    text("CreditCardTypeCode"), text("NameOnCard"),       bytes("EncryptedCreditCardNumber"),
    element("ExpirationDate"),  element("PostalAddress"), text("EmailAddress"),
    text("TelephoneNumber"),
};
constexpr SchemaMember kExpirationDate[] = {text("Month"), text("Day"), text("Year")};
constexpr SchemaMember kOrderItemGroup[] = {
    array("Recipient"),
    text("ShipMethodCode"),
    money("ShipAmount"),
    text("ShipExchangeMethodCode"),
    element("ShippingDiscount", "OrderDiscount").unset(),
    array("Item"),
};
constexpr SchemaMember kRecipient[] = {
    boolean("AbilityToPurchaseEnabled"),
    boolean("AddToOnlineContact").named("AddToOnlineContacts"),
    boolean("IsRecipientSameAsCustomer"),
    element("Contact"),
};
constexpr SchemaMember kItem[] = {
    text("SKU"),
    money("ItemTotalAmount"),
    integer("ItemTotalQuantity"),
    decimal("ItemTotalShippingWeight"),
    text("WeightUnitOfMeasureCode"),
    element("ItemExchange").unset(),
    array("ItemContent"),
};
constexpr SchemaMember kItemExchange[] = {
    integer("ExchangeItemQuantity"),
    text("ExchangeMethodCode"),
    money("ExchangeAmount"),
};
constexpr SchemaMember kItemContent[] = {
    integer("ItemContentQuantity"),
    integer("DisplayIndex"),
    array("ItemAsset"),
    array("ItemContentProperty", "AssetContentProperty").items("ItemContentProperty"),
    element("MetaContent"),
};
constexpr SchemaMember kItemAsset[] = {
    integer("ClientAssetIDRef"),
    text("AssetName"),
    boolean("MinimumResolutionOverrideEnabled"),
    integer("DisplayIndex"),
    array("AssetContentProperty"),
    text("EditSessionID"),
    text("MetaContent"),
};
constexpr SchemaMember kAssetContentProperty[] = {
    text("PropertyName"),
    text("PropertyValue"),
    element("MetaContent"),
};
constexpr SchemaMember kOrderDiscount[] = {
    text("DiscountCode"),
    money("Amount"),
    text("ExchangeMethodCode"),
};
constexpr SchemaMember kOrderAsset[] = {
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
constexpr SchemaMember kOrderAssetProperty[] = {
    text("PropertyName"),
    text("PropertyValue"),
    element("MetaContent"),
};
constexpr SchemaMember kUploadFile[] = {
    text("ClientFileName").attr().keep(),
    text("ClientLocationURI").attr().keep(),
    integer("ClientFileSize").attr().keep(),
    integer("ClientFileCRC").attr().keep(),
    element("ImageProperties"),
};
constexpr SchemaMember kImageProperties[] = {
    integer("ImageDimensionShort").attr(),
    integer("ImageDimensionLong").attr(),
    text("Orientation").attr(),
    integer("Rotation").attr(),
};
constexpr const char* kExifAttributes[] = {"IsExifDataEnabled", "0"};

// ---- Replies

constexpr SchemaMember kRequestKeyResult[] = {
    text("AuthenticationKey"),
    text("SystemCode"),
    text("LogonName"),
    integer("AccountStatus"),
};
constexpr SchemaMember kBeginTransactionResult[] = {
    integer("TransactionID").named("m_TransactionID"),
    integer("TransactionDuration").named("m_TransactionDuration"),
    element("TargetOrderServer"),
};
constexpr SchemaMember kTargetOrderServer[] = {text("URI"), text("Protocol"), integer("Port")};
constexpr SchemaMember kCreateOrderResult[] = {
    text("OrderReference"),
    text("UploadProtocolType"),
    element("FTPProperties"),
    element("HTTPProperties", "HTTPProperties"),
    element("HTTPSProperties", "HTTPProperties"),
};
constexpr SchemaMember kFTPProperties[] = {
    text("FTPMode"),
    text("ServerURI"),
    integer("Port"),
    text("LogonName"),
    text("LogonPassword"),
    text("RootAssetPath"),
    boolean("BinaryModeEnabled"),
};
constexpr SchemaMember kHTTPProperties[] = {text("UploadInterfaceURI"), integer("Port")};
constexpr SchemaMember kCloseOrderResult[] = {
    integer("TransactionID").named("m_TransactionID"),
    element("AssetsReceived"),
};
constexpr SchemaMember kAssetsReceived[] = {
    array("AssetIDAssignmentArray", "AssetIDAssignment").named("AssetIDAssignment"),
};
constexpr SchemaMember kAssetIDAssignment[] = {
    integer("ClientAssetID"),
    text("GlobalAssetID"),
};
constexpr SchemaMember kGetAssetInfoResult[] = {element("Asset")};
constexpr SchemaMember kAsset[] = {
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
constexpr SchemaMember kInitialApplicationProperties[] = {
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

constexpr SchemaMember kNone[] = {text("unused")};

const ElementShape kShapes[] = {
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
    {"MetaContent", std::span<const SchemaMember>(kNone, 0)},
    {"OrderDiscount", kOrderDiscount},
    {"OrderAsset", kOrderAsset},
    {"OrderAssetProperty", kOrderAssetProperty},
    {"UploadFile", kUploadFile},
    {"ImageProperties", kImageProperties},
    {"ExifData", std::span<const SchemaMember>(kNone, 0), false, kExifAttributes},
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

const ElementSchema& MessageSchema::elements() {
    struct Elements final : ElementSchemaOf<MessageElement, MessageArray> {
        Elements() : ElementSchemaOf(kShapes, true) {}
        std::string globalTypesNamespace() const override {
            return OrderService::globalTypesNamespace();
        }
        // "{method}Name" is the schema location of that reply; "{host}" the web host.
        std::string attributeValue(std::string_view declared) const override {
            constexpr std::string_view method = "{method}";
            if (declared.starts_with(method))
                return OrderService::schemaLocation(std::string(declared.substr(method.size())));
            std::string value(declared);
            const std::string host = "{host}";
            for (size_t at; (at = value.find(host)) != std::string::npos;)
                value.replace(at, host.size(), OrderService::webHost());
            return value;
        }
    };
    static const Elements elements;
    return elements;
}

const ElementShape& MessageSchema::shape(std::string_view name) {
    return elements().shape(name);
}

std::span<const ElementShape> MessageSchema::shapes() {
    return kShapes;
}

}  // namespace lh
