#include "shared/config/ConfigSchema.h"

#include <cstring>
#include <mutex>

#include "core/Exception.h"

namespace lh {

namespace {

using K = ConfigMemberKind;

constexpr ConfigMember text(const char* n) {
    return {K::Text, n};
}
constexpr ConfigMember integer(const char* n) {
    return {K::Integer, n};
}
constexpr ConfigMember boolean(const char* n) {
    return {K::Boolean, n};
}
constexpr ConfigMember number(const char* n) {
    return {K::Float, n};
}
constexpr ConfigMember money(const char* n) {
    return {K::Money, n};
}
constexpr ConfigMember dateTime(const char* n) {
    return {K::DateTime, n};
}
constexpr ConfigMember cdata(const char* n) {
    return {K::CData, n};
}
constexpr ConfigMember element(const char* n) {
    return {K::Element, n, n};
}
constexpr ConfigMember array(const char* n, const char* itemClass) {
    return {K::Array, n, itemClass};
}
constexpr ConfigMember textArray(const char* n) {
    return {K::TextArray, n, n};
}

constexpr ConfigMember textA(const char* n) {
    return text(n).asAttribute();
}
constexpr ConfigMember integerA(const char* n) {
    return integer(n).asAttribute();
}
constexpr ConfigMember booleanA(const char* n) {
    return boolean(n).asAttribute();
}
constexpr ConfigMember numberA(const char* n) {
    return number(n).asAttribute();
}

// Root, application and resources.
constexpr ConfigMember kRoot[] = {
    text("MajorVersion").named("m_MajorVersion"),
    dateTime("LastModifiedDate").named("m_LastModifiedDate"),
    text("ApplicationCode").named("m_ApplicationCode"),
    element("Application"),
    element("Catalog"),
    element("Taxes"),
    element("AssetDefinition").global(),
    array("SupplementalData", "SupplementalData").global(),
};
constexpr ConfigMember kSupplementalData[] = {cdata("CharacterData")};
constexpr ConfigMember kApplication[] = {
    text("ApplicationName"),
    text("InstalledVersion"),
    text("SoftwareBuild"),
    element("CurrentSoftwareVersion"),
    element("ResourceMapping"),
    element("ExchangeMethods"),
    element("SupportedCountries"),
    element("PaymentMethods"),
    element("AssetExportRequirements"),
    element("InterfaceParameters"),
    element("ExpirationPolicy"),
    element("EvaluationRules"),
};
constexpr ConfigMember kCurrentSoftwareVersion[] = {
    boolean("NewVersionAvailable"), boolean("CriticalSoftwareUpgrade"), text("LatestVersion"),
    dateTime("LatestVersionDate"),  text("SoftwareSourceURI"),
};
constexpr ConfigMember kInterfaceParameters[] = {
    text("ServerURI"),
    text("ServerProtocol"),
    integer("ServerPort"),
    array("TransferProtocolArray", "TransferProtocol"),
};
constexpr ConfigMember kTransferProtocol[] = {
    text("ProtocolName"),
    boolean("ProtocolEnabled"),
    boolean("IsDefaultEnabled"),
};
constexpr ConfigMember kExpirationPolicy[] = {
    booleanA("IsExpirationPolicyEnabled"),
    textA("ExpirationPolicyTypeCode"),
    textA("ExpirationStartDateCode"),
    integerA("DocumentExpirationDays"),
    array("NotificationPeriodArray", "NotificationPeriod"),
};
constexpr ConfigMember kNotificationPeriod[] = {
    booleanA("IsNotificationEnabled"),
    integerA("DaysBeforeExpiration"),
    textA("NotificationInterval"),
    textA("ApplicationResourceID"),
};
constexpr ConfigMember kResourceMapping[] = {
    array("ResourceArray", "Resource"),
    array("ObjectMappingArray", "ObjectMapping"),
};
constexpr ConfigMember kResource[] = {
    textA("ApplicationResourceID"), textA("ResourceType"),    textA("DisplayReferenceCode"),
    textA("DisplayTextShort"),      textA("DisplayTextLong"), textA("MapToObjectPath"),
    textA("MapToObjectReference"),  textA("MapToCode"),       element("GraphicPreview"),
    element("GraphicThumbnail"),    element("ReferenceURI"),
};
constexpr ConfigMember kReferenceURI[] = {
    textA("ReferenceURI"),
    textA("ReferenceName"),
    textA("ReferenceAltText"),
};
constexpr ConfigMember kGraphic[] = {
    textA("VersionNumber"),
    textA("ImageSourceURI"),
    textA("ImageName"),
    textA("ImageAltText"),
};
constexpr ConfigMember kObjectMapping[] = {text("ObjectMappingCode"), text("ObjectID")};
constexpr ConfigMember kExchangeMethods[] = {array("ExchangeMethodArray", "ExchangeMethod")};
constexpr ConfigMember kExchangeMethod[] = {
    text("ExchangeMethodCode"),
    text("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
};
constexpr ConfigMember kSupportedCountries[] = {array("GeoCountryArray", "GeoCountry")};
constexpr ConfigMember kGeoCountry[] = {
    text("CountryCode"),
    text("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
    array("GeoSubdivision", "GeoSubdivision"),
};
constexpr ConfigMember kGeoSubdivision[] = {text("SubdivisionCode"), text("DisplayName")};

// Payment methods, image export and evaluation rules.
constexpr ConfigMember kPaymentMethods[] = {element("CreditCard")};
constexpr ConfigMember kCreditCard[] = {
    boolean("IsEnabled"),
    array("CreditCardTypeArray", "CreditCardType"),
};
constexpr ConfigMember kCreditCardType[] = {
    text("CreditCardTypeCode"),
    text("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
    boolean("IsCheckDigitVerificationEnabled"),
    text("CheckDigitAlgorithm"),
    array("CreditCardPrefix", "CreditCardPrefix"),
    array("CreditCardLength", "CreditCardLength"),
};
constexpr ConfigMember kCreditCardPrefix[] = {
    integerA("PrefixRangeStart"),
    integerA("PrefixRangeEnd"),
};
constexpr ConfigMember kCreditCardLength[] = {integerA("NumberLength")};
constexpr ConfigMember kAssetExportRequirements[] = {element("ImageUpload"), element("ImageCD")};
constexpr ConfigMember kImageUpload[] = {
    integer("MinImageDimensionShort"), integer("MaxImageDimensionLong"),
    integer("BitsPerPixel"),           text("ColorMode"),
    integer("MaximumImagesAllowed"),   array("SupportedFormatArray", "SupportedFormat"),
};
constexpr ConfigMember kImageCD[] = {
    integer("MinImageDimensionShort"),
    integer("MaxImageDimensionLong"),
    integer("BitsPerPixel"),
    text("ColorMode"),
    integer("MaximumImagesAllowed"),
    text("ImageStorageRootURI"),
    array("SupportedFormatArray", "SupportedFormat"),
};
constexpr ConfigMember kSupportedFormat[] = {
    text("FormatName"),
    text("FileExtensions"),
    text("MIMEType"),
    integer("CompressionQualityFactor"),
};
constexpr ConfigMember kEvaluationRules[] = {
    element("DataConstraint"),
    element("EvaluationPolicy"),
    array("EvaluationPatternArray", "EvaluationPattern").wrapped(),
};
constexpr ConfigMember kDataConstraint[] = {
    textA("DataConstraintID"),
    textA("EvaluationPolicyID"),
    textA("TargetNodePath"),
    array("TargetFieldArray", "TargetField").wrapped(),
};
constexpr ConfigMember kEvaluationPolicy[] = {
    textA("EvaluationPolicyID"),
    textA("EvaluationMethod"),
    textA("EvaluationPatternScope"),
    booleanA("MatchCaseEnabled"),
    textA("ExcludeCharacters"),
    array("EvaluationPatternRefArray", "EvaluationPatternRef").wrapped(),
};
constexpr ConfigMember kEvaluationPatternRef[] = {textA("EvaluationPatternID")};
constexpr ConfigMember kEvaluationPattern[] = {text("EvaluationPatternID"), text("TestValue")};

// Catalog, products, content templates and discounts.
constexpr ConfigMember kCatalog[] = {
    text("CatalogCode"),     text("OrderFormCode"),
    text("WeightUnitCode"),  element("Products"),
    element("Shipping"),     element("DiscountItems"),
    element("Organization"), array("SupplementalData", "SupplementalData").global(),
};
constexpr ConfigMember kOrganization[] = {
    textA("OrganizationCode"),
    textA("PartyName"),
    textA("Address1"),
    textA("Address2"),
    textA("Address3"),
    textA("City"),
    textA("Subdivision"),
    textA("PostalCode"),
    textA("CountryCode"),
    textA("PhoneNumber"),
    textA("PhoneNumberFax"),
    textA("EmailAddress"),
    textA("HomePageURI"),
    element("CustomerAccount"),
    element("PrintableOrderForm"),
    array("PrintableMailingLabelArray", "PrintableMailingLabel"),
    array("ShipToLocationArray", "ShipToLocation"),
    array("AdditionalInfoArray", "AdditionalInfo"),
};
constexpr ConfigMember kCustomerAccount[] = {text("SignUpPageURI"), text("LogonPageURI")};
constexpr ConfigMember kPrintableOrderForm[] = {
    number("PrintableOrderFormCode"),
    text("PrintableOrderFormURI"),
};
constexpr ConfigMember kPrintableMailingLabel[] = {
    text("PrintableMailingLabelCode"),
    text("PrintableMailingLabelURI"),
};
constexpr ConfigMember kShipToLocation[] = {
    text("ShipToCode"),  text("PartyName"),   text("Address1"),       text("Address2"),
    text("Address3"),    text("City"),        text("Subdivision"),    text("PostalCode"),
    text("CountryCode"), text("PhoneNumber"), text("PhoneNumberFax"),
};
constexpr ConfigMember kAdditionalInfo[] = {
    text("ContentName"),
    text("ContentValue"),
    text("Description"),
};
constexpr ConfigMember kProducts[] = {
    array("ProductContentTemplateArray", "ProductContentTemplate"),
    array("ProductArray", "Product"),
};
constexpr ConfigMember kProduct[] = {
    textA("SKU"),
    textA("SKUBase"),
    textA("DisplayName"),
    textA("Description"),
    numberA("ShippingWeight"),
    textA("DiscountGroupCode"),
    textA("ProductContentTemplateCode"),
    textA("DeliveryTypeCode"),
    array("ExchangeArray", "Exchange"),
    element("ImageRequirements"),
    integerA("MinimumQuantityRequirement"),
    integerA("MaximumQuantityAllowed"),
    integerA("MaxOrderQuantity"),
};
constexpr ConfigMember kImageRequirements[] = {
    numberA("RecommendedDimension"),
    numberA("MinimumDimension"),
    booleanA("MinimumDimensionOverrideEnabled"),
};
constexpr ConfigMember kExchange[] = {text("ExchangeMethodCode"), money("Amount")};
constexpr ConfigMember kProductContentTemplate[] = {
    array("ProductAsset", "ProductAsset"),
    array("ContentProperty", "ContentProperty"),
    element("TemplateMetaContent"),
    text("ProductContentTemplateCode"),
};
constexpr ConfigMember kProductAsset[] = {
    textA("AssetName"),
    textA("ObjectMappingCode"),
    textA("DescriptionDisplayText"),
    integerA("MinimumNumberOfAssets"),
    integerA("MaximumNumberOfAssets"),
    booleanA("GroupItemContentEnabled"),
    textA("AssetContentTemplateCode"),
    array("ContentProperty", "ContentProperty"),
    array("ContentProperty", "TemplateMetaContent"),
};
constexpr ConfigMember kAssetDefinition[] = {
    array("AssetContentTemplate", "AssetContentTemplate")
        .named("AssetContentTemplateArray")
        .global(),
};
constexpr ConfigMember kAssetContentTemplate[] = {
    array("ContentProperty", "ContentProperty"),
    element("TemplateMetaContent"),
    textA("AssetContentTemplateCode"),
    textA("AssetTypeCode"),
};
constexpr ConfigMember kTemplateMetaContent[] = {
    text("MetaContentCode"),
    boolean("MetaContentIsRequired"),
    text("ObjectMappingCode").named("MetaContentTypeCode"),
};
constexpr ConfigMember kContentProperty[] = {
    textA("PropertyName"),
    textA("ObjectMappingCode"),
    booleanA("IsPropertyRequired"),
    textA("PropertyTypeCode"),
    textA("DescriptionDisplayText"),
    booleanA("IsValueNillable"),
    integerA("ValueMinLength"),
    integerA("ValueMaxLength"),
    array("PropertyEnum", "PropertyEnum"),
    array("ContentProperty", "TemplateMetaContent"),
};
constexpr ConfigMember kPropertyEnum[] = {
    text("EnumValue"),
    text("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
};
constexpr ConfigMember kDiscountItems[] = {
    array("DiscountGroupArray", "DiscountGroup"),
    array("AppDiscountArray", "AppDiscount"),
};
constexpr ConfigMember kDiscountGroup[] = {text("DiscountGroupCode"), textArray("DiscountCode")};
constexpr ConfigMember kAppDiscount[] = {
    text("DiscountCode"),
    text("DisplayName"),
    text("Description"),
    text("AppliedToWhatObject"),
    integer("CustomerUsageLimit"),
    integer("OrderUsageLimit"),
    array("QuantityRuleArray", "QuantityRule"),
    array("PriceRuleArray", "PriceRule"),
};
constexpr ConfigMember kPriceRule[] = {
    number("MinThreshold"),
    number("MaxThreshold"),
    integer("Increment"),
    array("ExchangeArray", "Exchange"),
};
constexpr ConfigMember kQuantityRule[] = {
    integer("MinThreshold"),
    integer("MaxThreshold"),
    integer("Increment"),
    integer("AdditionalQuantity"),
};

// Shipping and taxes.
constexpr ConfigMember kShipping[] = {
    integer("MaximumNumberOfShipments"),
    array("GeographicalShippingAreaArray", "GeographicalShippingArea"),
    array("ShipOptionGroupArray", "ShipOptionGroup"),
    array("ShipMethodArray", "ShipMethod"),
    array("DeliveryTypeArray", "DeliveryType"),
};
constexpr ConfigMember kShipMethod[] = {
    text("ShipMethodCode"),   text("DisplayName"),          boolean("IsTrackingEnabled"),
    text("DeliveryTypeCode"), element("DataConstraintRef"),
};
constexpr ConfigMember kDataConstraintRef[] = {
    booleanA("IsConstraintEnabled"),
    integerA("DataConstraintID"),
};
constexpr ConfigMember kDeliveryType[] = {
    text("DeliveryTypeCode"),
    text("DisplayName"),
    boolean("IsGeoShippingAreaEnabled"),
    text("DefaultShipOptionGroup"),
    boolean("MultipleRecipientsEnabled"),
    integer("MinimumNumberOfRecipients"),
    integer("MaximumNumberOfRecipients"),
};
constexpr ConfigMember kShipOptionGroup[] = {
    text("ShipOptionGroupCode"),
    array("DeliveryOptionArray", "DeliveryOption"),
};
constexpr ConfigMember kDeliveryOption[] = {
    text("DeliveryTypeCode"),
    boolean("IsWeightRangeEnabled"),
    array("ShipOptionArray", "ShipOption"),
};
constexpr ConfigMember kShipOption[] = {
    text("ShipOptionCode"),
    text("ShipMethodCode"),
    number("MinWeight"),
    number("MaxWeight"),
    integer("DisplayIndex"),
    array("WeightRangeArray", "WeightRange"),
    array("ExchangeArray", "Exchange").wrapped(),
};
constexpr ConfigMember kWeightRange[] = {
    number("WeightThreshold"),
    array("ExchangeArray", "Exchange"),
};
constexpr ConfigMember kGeographicalShippingArea[] = {
    textA("GeoAreaCode"),
    textA("DisplayName"),
    textA("ShipOptionGroupCode"),
    array("CountryShipRegion", "CountryShipRegion"),
};
constexpr ConfigMember kCountryShipRegion[] = {text("CountryCode"), textArray("SubdivisionCode")};
constexpr ConfigMember kTaxes[] = {
    text("Version"),
    text("SourceTaxJurisdictionObject"),
    text("DefaultDisplayTaxMessageShort"),
    text("DefaultDisplayTaxMessageLong"),
    boolean("IsPointOfSaleTaxRateEnabled"),
    number("PointOfSaleTaxRate"),
    array("TaxCountryArray", "TaxCountry"),
};
constexpr ConfigMember kTaxCountry[] = {
    text("CountryCode"),           text("DisplayTaxMessageShort"),
    text("DisplayTaxMessageLong"), boolean("IsTaxCalculationEnabled"),
    number("AssignedTaxRate"),     array("TaxSubdivisionArray", "TaxSubdivision"),
};
constexpr ConfigMember kTaxSubdivision[] = {
    text("SubdivisionCode"),       text("DisplayTaxMessageShort"),
    text("DisplayTaxMessageLong"), boolean("IsTaxCalculationEnabled"),
    number("AssignedTaxRate"),
};

const ConfigShape kShapes[] = {
    {"GetApplicationConfigResult", kRoot},
    {"SupplementalData", kSupplementalData, true},
    {"Application", kApplication},
    {"CurrentSoftwareVersion", kCurrentSoftwareVersion},
    {"InterfaceParameters", kInterfaceParameters},
    {"TransferProtocol", kTransferProtocol},
    {"ExpirationPolicy", kExpirationPolicy},
    {"NotificationPeriod", kNotificationPeriod},
    {"ResourceMapping", kResourceMapping},
    {"Resource", kResource},
    {"ReferenceURI", kReferenceURI},
    {"GraphicThumbnail", kGraphic},
    {"GraphicPreview", kGraphic},
    {"ObjectMapping", kObjectMapping},
    {"ExchangeMethods", kExchangeMethods},
    {"ExchangeMethod", kExchangeMethod},
    {"SupportedCountries", kSupportedCountries},
    {"GeoCountry", kGeoCountry},
    {"GeoSubdivision", kGeoSubdivision},
    {"PaymentMethods", kPaymentMethods},
    {"CreditCard", kCreditCard},
    {"CreditCardType", kCreditCardType},
    {"CreditCardPrefix", kCreditCardPrefix},
    {"CreditCardLength", kCreditCardLength},
    {"AssetExportRequirements", kAssetExportRequirements},
    {"ImageUpload", kImageUpload},
    {"ImageCD", kImageCD},
    {"SupportedFormat", kSupportedFormat},
    {"EvaluationRules", kEvaluationRules},
    {"DataConstraint", kDataConstraint},
    {"TargetField", {}},
    {"EvaluationPolicy", kEvaluationPolicy},
    {"EvaluationPatternRef", kEvaluationPatternRef},
    {"EvaluationPattern", kEvaluationPattern},
    {"Catalog", kCatalog},
    {"Organization", kOrganization},
    {"CustomerAccount", kCustomerAccount},
    {"PrintableOrderForm", kPrintableOrderForm},
    {"PrintableMailingLabel", kPrintableMailingLabel},
    {"ShipToLocation", kShipToLocation},
    {"AdditionalInfo", kAdditionalInfo},
    {"Products", kProducts},
    {"Product", kProduct},
    {"ImageRequirements", kImageRequirements},
    {"Exchange", kExchange},
    {"ProductContentTemplate", kProductContentTemplate},
    {"ProductAsset", kProductAsset},
    {"AssetDefinition", kAssetDefinition, true},
    {"AssetContentTemplate", kAssetContentTemplate},
    {"TemplateMetaContent", kTemplateMetaContent},
    {"ContentProperty", kContentProperty},
    {"PropertyEnum", kPropertyEnum},
    {"DiscountItems", kDiscountItems},
    {"DiscountGroup", kDiscountGroup},
    {"AppDiscount", kAppDiscount},
    {"PriceRule", kPriceRule},
    {"QuantityRule", kQuantityRule},
    {"Shipping", kShipping},
    {"ShipMethod", kShipMethod},
    {"DataConstraintRef", kDataConstraintRef},
    {"DeliveryType", kDeliveryType},
    {"ShipOptionGroup", kShipOptionGroup},
    {"DeliveryOption", kDeliveryOption},
    {"ShipOption", kShipOption},
    {"WeightRange", kWeightRange},
    {"GeographicalShippingArea", kGeographicalShippingArea},
    {"CountryShipRegion", kCountryShipRegion},
    {"Taxes", kTaxes},
    {"TaxCountry", kTaxCountry},
    {"TaxSubdivision", kTaxSubdivision},
};

std::mutex hostMutex;
std::string& hostSetting() {
    static std::string host;
    return host;
}

}  // namespace

const ConfigShape& ConfigSchema::shape(std::string_view className) {
    for (const ConfigShape& s : kShapes)
        if (className == s.name) return s;
    throw Error("Unknown configuration element class");
}

std::span<const ConfigShape> ConfigSchema::shapes() {
    return kShapes;
}

void ConfigSchema::setWebHost(const std::string& host) {
    std::lock_guard lock(hostMutex);
    hostSetting() = host;
}

std::string ConfigSchema::webHost() {
    std::lock_guard lock(hostMutex);
    return hostSetting().empty() ? std::string(kDefaultWebHost) : hostSetting();
}

std::string ConfigSchema::globalTypesNamespace() {
    return "urn:" + webHost() + ":XML-Library/vizo/GlobalTypes/01";
}

std::string ConfigSchema::schemaLocation() {
    return "urn:" + webHost() +
           ":XML-Interface/vizo/OVRA/Method/GetApplicationConfigResponse/01"
           "..\\schema_library\\m_GetApplicationConfigResponseParams.xsd";
}

}  // namespace lh
