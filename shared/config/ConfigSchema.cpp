#include "shared/config/ConfigSchema.h"

#include <mutex>

#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"

namespace lh {

namespace {

using namespace schema;

// Root, application and resources.
constexpr SchemaMember kRoot[] = {
    trimmed("MajorVersion").named("m_MajorVersion"),
    dateTime("LastModifiedDate").named("m_LastModifiedDate"),
    trimmed("ApplicationCode").named("m_ApplicationCode"),
    element("Application"),
    element("Catalog"),
    element("Taxes"),
    element("AssetDefinition").global(),
    array("SupplementalData", "SupplementalData").global(),
};
constexpr SchemaMember kSupplementalData[] = {cdata("CharacterData")};
constexpr SchemaMember kApplication[] = {
    trimmed("ApplicationName"),
    trimmed("InstalledVersion"),
    trimmed("SoftwareBuild"),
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
constexpr SchemaMember kCurrentSoftwareVersion[] = {
    boolean("NewVersionAvailable"), boolean("CriticalSoftwareUpgrade"), trimmed("LatestVersion"),
    dateTime("LatestVersionDate"),  trimmed("SoftwareSourceURI"),
};
constexpr SchemaMember kInterfaceParameters[] = {
    trimmed("ServerURI"),
    trimmed("ServerProtocol"),
    integer("ServerPort"),
    array("TransferProtocolArray", "TransferProtocol"),
};
constexpr SchemaMember kTransferProtocol[] = {
    trimmed("ProtocolName"),
    boolean("ProtocolEnabled"),
    boolean("IsDefaultEnabled"),
};
constexpr SchemaMember kExpirationPolicy[] = {
    boolean("IsExpirationPolicyEnabled").attr(),
    trimmed("ExpirationPolicyTypeCode").attr(),
    trimmed("ExpirationStartDateCode").attr(),
    integer("DocumentExpirationDays").attr(),
    array("NotificationPeriodArray", "NotificationPeriod"),
};
constexpr SchemaMember kNotificationPeriod[] = {
    boolean("IsNotificationEnabled").attr(),
    integer("DaysBeforeExpiration").attr(),
    trimmed("NotificationInterval").attr(),
    trimmed("ApplicationResourceID").attr(),
};
constexpr SchemaMember kResourceMapping[] = {
    array("ResourceArray", "Resource"),
    array("ObjectMappingArray", "ObjectMapping"),
};
constexpr SchemaMember kResource[] = {
    trimmed("ApplicationResourceID").attr(), trimmed("ResourceType").attr(),    trimmed("DisplayReferenceCode").attr(),
    trimmed("DisplayTextShort").attr(),      trimmed("DisplayTextLong").attr(), trimmed("MapToObjectPath").attr(),
    trimmed("MapToObjectReference").attr(),  trimmed("MapToCode").attr(),       element("GraphicPreview"),
    element("GraphicThumbnail"),    element("ReferenceURI"),
};
constexpr SchemaMember kReferenceURI[] = {
    trimmed("ReferenceURI").attr(),
    trimmed("ReferenceName").attr(),
    trimmed("ReferenceAltText").attr(),
};
constexpr SchemaMember kGraphic[] = {
    trimmed("VersionNumber").attr(),
    trimmed("ImageSourceURI").attr(),
    trimmed("ImageName").attr(),
    trimmed("ImageAltText").attr(),
};
constexpr SchemaMember kObjectMapping[] = {trimmed("ObjectMappingCode"), trimmed("ObjectID")};
constexpr SchemaMember kExchangeMethods[] = {array("ExchangeMethodArray", "ExchangeMethod")};
constexpr SchemaMember kExchangeMethod[] = {
    trimmed("ExchangeMethodCode"),
    trimmed("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
};
constexpr SchemaMember kSupportedCountries[] = {array("GeoCountryArray", "GeoCountry")};
constexpr SchemaMember kGeoCountry[] = {
    trimmed("CountryCode"),
    trimmed("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
    array("GeoSubdivision", "GeoSubdivision"),
};
constexpr SchemaMember kGeoSubdivision[] = {trimmed("SubdivisionCode"), trimmed("DisplayName")};

// Payment methods, image export and evaluation rules.
constexpr SchemaMember kPaymentMethods[] = {element("CreditCard")};
constexpr SchemaMember kCreditCard[] = {
    boolean("IsEnabled"),
    array("CreditCardTypeArray", "CreditCardType"),
};
constexpr SchemaMember kCreditCardType[] = {
    trimmed("CreditCardTypeCode"),
    trimmed("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
    boolean("IsCheckDigitVerificationEnabled"),
    trimmed("CheckDigitAlgorithm"),
    array("CreditCardPrefix", "CreditCardPrefix"),
    array("CreditCardLength", "CreditCardLength"),
};
constexpr SchemaMember kCreditCardPrefix[] = {
    integer("PrefixRangeStart").attr(),
    integer("PrefixRangeEnd").attr(),
};
constexpr SchemaMember kCreditCardLength[] = {integer("NumberLength").attr()};
constexpr SchemaMember kAssetExportRequirements[] = {element("ImageUpload"), element("ImageCD")};
constexpr SchemaMember kImageUpload[] = {
    integer("MinImageDimensionShort"), integer("MaxImageDimensionLong"),
    integer("BitsPerPixel"),           trimmed("ColorMode"),
    integer("MaximumImagesAllowed"),   array("SupportedFormatArray", "SupportedFormat"),
};
constexpr SchemaMember kImageCD[] = {
    integer("MinImageDimensionShort"),
    integer("MaxImageDimensionLong"),
    integer("BitsPerPixel"),
    trimmed("ColorMode"),
    integer("MaximumImagesAllowed"),
    trimmed("ImageStorageRootURI"),
    array("SupportedFormatArray", "SupportedFormat"),
};
constexpr SchemaMember kSupportedFormat[] = {
    trimmed("FormatName"),
    trimmed("FileExtensions"),
    trimmed("MIMEType"),
    integer("CompressionQualityFactor"),
};
constexpr SchemaMember kEvaluationRules[] = {
    element("DataConstraint"),
    element("EvaluationPolicy"),
    array("EvaluationPatternArray", "EvaluationPattern").wrapped(),
};
constexpr SchemaMember kDataConstraint[] = {
    trimmed("DataConstraintID").attr(),
    trimmed("EvaluationPolicyID").attr(),
    trimmed("TargetNodePath").attr(),
    array("TargetFieldArray", "TargetField").wrapped(),
};
constexpr SchemaMember kEvaluationPolicy[] = {
    trimmed("EvaluationPolicyID").attr(),
    trimmed("EvaluationMethod").attr(),
    trimmed("EvaluationPatternScope").attr(),
    boolean("MatchCaseEnabled").attr(),
    trimmed("ExcludeCharacters").attr(),
    array("EvaluationPatternRefArray", "EvaluationPatternRef").wrapped(),
};
constexpr SchemaMember kEvaluationPatternRef[] = {trimmed("EvaluationPatternID").attr()};
constexpr SchemaMember kEvaluationPattern[] = {trimmed("EvaluationPatternID"), trimmed("TestValue")};

// Catalog, products, content templates and discounts.
constexpr SchemaMember kCatalog[] = {
    trimmed("CatalogCode"),     trimmed("OrderFormCode"),
    trimmed("WeightUnitCode"),  element("Products"),
    element("Shipping"),     element("DiscountItems"),
    element("Organization"), array("SupplementalData", "SupplementalData").global(),
};
constexpr SchemaMember kOrganization[] = {
    trimmed("OrganizationCode").attr(),
    trimmed("PartyName").attr(),
    trimmed("Address1").attr(),
    trimmed("Address2").attr(),
    trimmed("Address3").attr(),
    trimmed("City").attr(),
    trimmed("Subdivision").attr(),
    trimmed("PostalCode").attr(),
    trimmed("CountryCode").attr(),
    trimmed("PhoneNumber").attr(),
    trimmed("PhoneNumberFax").attr(),
    trimmed("EmailAddress").attr(),
    trimmed("HomePageURI").attr(),
    element("CustomerAccount"),
    element("PrintableOrderForm"),
    array("PrintableMailingLabelArray", "PrintableMailingLabel"),
    array("ShipToLocationArray", "ShipToLocation"),
    array("AdditionalInfoArray", "AdditionalInfo"),
};
constexpr SchemaMember kCustomerAccount[] = {trimmed("SignUpPageURI"), trimmed("LogonPageURI")};
constexpr SchemaMember kPrintableOrderForm[] = {
    decimal("PrintableOrderFormCode"),
    trimmed("PrintableOrderFormURI"),
};
constexpr SchemaMember kPrintableMailingLabel[] = {
    trimmed("PrintableMailingLabelCode"),
    trimmed("PrintableMailingLabelURI"),
};
constexpr SchemaMember kShipToLocation[] = {
    trimmed("ShipToCode"),  trimmed("PartyName"),   trimmed("Address1"),       trimmed("Address2"),
    trimmed("Address3"),    trimmed("City"),        trimmed("Subdivision"),    trimmed("PostalCode"),
    trimmed("CountryCode"), trimmed("PhoneNumber"), trimmed("PhoneNumberFax"),
};
constexpr SchemaMember kAdditionalInfo[] = {
    trimmed("ContentName"),
    trimmed("ContentValue"),
    trimmed("Description"),
};
constexpr SchemaMember kProducts[] = {
    array("ProductContentTemplateArray", "ProductContentTemplate"),
    array("ProductArray", "Product"),
};
constexpr SchemaMember kProduct[] = {
    trimmed("SKU").attr(),
    trimmed("SKUBase").attr(),
    trimmed("DisplayName").attr(),
    trimmed("Description").attr(),
    decimal("ShippingWeight").attr(),
    trimmed("DiscountGroupCode").attr(),
    trimmed("ProductContentTemplateCode").attr(),
    trimmed("DeliveryTypeCode").attr(),
    array("ExchangeArray", "Exchange"),
    element("ImageRequirements"),
    integer("MinimumQuantityRequirement").attr(),
    integer("MaximumQuantityAllowed").attr(),
    integer("MaxOrderQuantity").attr(),
};
constexpr SchemaMember kImageRequirements[] = {
    decimal("RecommendedDimension").attr(),
    decimal("MinimumDimension").attr(),
    boolean("MinimumDimensionOverrideEnabled").attr(),
};
constexpr SchemaMember kExchange[] = {trimmed("ExchangeMethodCode"), money("Amount")};
constexpr SchemaMember kProductContentTemplate[] = {
    array("ProductAsset", "ProductAsset"),
    array("ContentProperty", "ContentProperty"),
    element("TemplateMetaContent"),
    trimmed("ProductContentTemplateCode"),
};
constexpr SchemaMember kProductAsset[] = {
    trimmed("AssetName").attr(),
    trimmed("ObjectMappingCode").attr(),
    trimmed("DescriptionDisplayText").attr(),
    integer("MinimumNumberOfAssets").attr(),
    integer("MaximumNumberOfAssets").attr(),
    boolean("GroupItemContentEnabled").attr(),
    trimmed("AssetContentTemplateCode").attr(),
    array("ContentProperty", "ContentProperty"),
    array("ContentProperty", "TemplateMetaContent"),
};
constexpr SchemaMember kAssetDefinition[] = {
    array("AssetContentTemplate", "AssetContentTemplate")
        .named("AssetContentTemplateArray")
        .global(),
};
constexpr SchemaMember kAssetContentTemplate[] = {
    array("ContentProperty", "ContentProperty"),
    element("TemplateMetaContent"),
    trimmed("AssetContentTemplateCode").attr(),
    trimmed("AssetTypeCode").attr(),
};
constexpr SchemaMember kTemplateMetaContent[] = {
    trimmed("MetaContentCode"),
    boolean("MetaContentIsRequired"),
    trimmed("ObjectMappingCode").named("MetaContentTypeCode"),
};
constexpr SchemaMember kContentProperty[] = {
    trimmed("PropertyName").attr(),
    trimmed("ObjectMappingCode").attr(),
    boolean("IsPropertyRequired").attr(),
    trimmed("PropertyTypeCode").attr(),
    trimmed("DescriptionDisplayText").attr(),
    boolean("IsValueNillable").attr(),
    integer("ValueMinLength").attr(),
    integer("ValueMaxLength").attr(),
    array("PropertyEnum", "PropertyEnum"),
    array("ContentProperty", "TemplateMetaContent"),
};
constexpr SchemaMember kPropertyEnum[] = {
    trimmed("EnumValue"),
    trimmed("DisplayName"),
    boolean("IsDefaultEnabled"),
    integer("DisplayIndex"),
};
constexpr SchemaMember kDiscountItems[] = {
    array("DiscountGroupArray", "DiscountGroup"),
    array("AppDiscountArray", "AppDiscount"),
};
constexpr SchemaMember kDiscountGroup[] = {trimmed("DiscountGroupCode"), textArray("DiscountCode")};
constexpr SchemaMember kAppDiscount[] = {
    trimmed("DiscountCode"),
    trimmed("DisplayName"),
    trimmed("Description"),
    trimmed("AppliedToWhatObject"),
    integer("CustomerUsageLimit"),
    integer("OrderUsageLimit"),
    array("QuantityRuleArray", "QuantityRule"),
    array("PriceRuleArray", "PriceRule"),
};
constexpr SchemaMember kPriceRule[] = {
    decimal("MinThreshold"),
    decimal("MaxThreshold"),
    integer("Increment"),
    array("ExchangeArray", "Exchange"),
};
constexpr SchemaMember kQuantityRule[] = {
    integer("MinThreshold"),
    integer("MaxThreshold"),
    integer("Increment"),
    integer("AdditionalQuantity"),
};

// Shipping and taxes.
constexpr SchemaMember kShipping[] = {
    integer("MaximumNumberOfShipments"),
    array("GeographicalShippingAreaArray", "GeographicalShippingArea"),
    array("ShipOptionGroupArray", "ShipOptionGroup"),
    array("ShipMethodArray", "ShipMethod"),
    array("DeliveryTypeArray", "DeliveryType"),
};
constexpr SchemaMember kShipMethod[] = {
    trimmed("ShipMethodCode"),   trimmed("DisplayName"),          boolean("IsTrackingEnabled"),
    trimmed("DeliveryTypeCode"), element("DataConstraintRef"),
};
constexpr SchemaMember kDataConstraintRef[] = {
    boolean("IsConstraintEnabled").attr(),
    integer("DataConstraintID").attr(),
};
constexpr SchemaMember kDeliveryType[] = {
    trimmed("DeliveryTypeCode"),
    trimmed("DisplayName"),
    boolean("IsGeoShippingAreaEnabled"),
    trimmed("DefaultShipOptionGroup"),
    boolean("MultipleRecipientsEnabled"),
    integer("MinimumNumberOfRecipients"),
    integer("MaximumNumberOfRecipients"),
};
constexpr SchemaMember kShipOptionGroup[] = {
    trimmed("ShipOptionGroupCode"),
    array("DeliveryOptionArray", "DeliveryOption"),
};
constexpr SchemaMember kDeliveryOption[] = {
    trimmed("DeliveryTypeCode"),
    boolean("IsWeightRangeEnabled"),
    array("ShipOptionArray", "ShipOption"),
};
constexpr SchemaMember kShipOption[] = {
    trimmed("ShipOptionCode"),
    trimmed("ShipMethodCode"),
    decimal("MinWeight"),
    decimal("MaxWeight"),
    integer("DisplayIndex"),
    array("WeightRangeArray", "WeightRange"),
    array("ExchangeArray", "Exchange").wrapped(),
};
constexpr SchemaMember kWeightRange[] = {
    decimal("WeightThreshold"),
    array("ExchangeArray", "Exchange"),
};
constexpr SchemaMember kGeographicalShippingArea[] = {
    trimmed("GeoAreaCode").attr(),
    trimmed("DisplayName").attr(),
    trimmed("ShipOptionGroupCode").attr(),
    array("CountryShipRegion", "CountryShipRegion"),
};
constexpr SchemaMember kCountryShipRegion[] = {trimmed("CountryCode"), textArray("SubdivisionCode")};
constexpr SchemaMember kTaxes[] = {
    trimmed("Version"),
    trimmed("SourceTaxJurisdictionObject"),
    trimmed("DefaultDisplayTaxMessageShort"),
    trimmed("DefaultDisplayTaxMessageLong"),
    boolean("IsPointOfSaleTaxRateEnabled"),
    decimal("PointOfSaleTaxRate"),
    array("TaxCountryArray", "TaxCountry"),
};
constexpr SchemaMember kTaxCountry[] = {
    trimmed("CountryCode"),           trimmed("DisplayTaxMessageShort"),
    trimmed("DisplayTaxMessageLong"), boolean("IsTaxCalculationEnabled"),
    decimal("AssignedTaxRate"),     array("TaxSubdivisionArray", "TaxSubdivision"),
};
constexpr SchemaMember kTaxSubdivision[] = {
    trimmed("SubdivisionCode"),       trimmed("DisplayTaxMessageShort"),
    trimmed("DisplayTaxMessageLong"), boolean("IsTaxCalculationEnabled"),
    decimal("AssignedTaxRate"),
};

const ElementShape kShapes[] = {
    {"GetApplicationConfigResult", kRoot},
    {.name = "SupplementalData", .members = kSupplementalData, .globalTypes = true},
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
    {.name = "AssetDefinition", .members = kAssetDefinition, .globalTypes = true},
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

const ElementSchema& ConfigSchema::elements() {
    struct Elements final : ElementSchemaOf<ConfigElement, ConfigArray> {
        Elements() : ElementSchemaOf(kShapes, false) {}
        std::string globalTypesNamespace() const override {
            return ConfigSchema::globalTypesNamespace();
        }
    };
    static const Elements elements;
    return elements;
}

const ElementShape& ConfigSchema::shape(std::string_view className) {
    return elements().shape(className);
}

std::span<const ElementShape> ConfigSchema::shapes() {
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
