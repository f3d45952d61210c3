#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/FileTime.h"
#include "core/OleDate.h"
#include "shared/config/CardNumberRules.h"
#include "shared/config/GetApplicationConfigResult.h"
#include "shared/crypto/CipherSetup.h"

namespace lh {

class AppConfigUi;
class ConfigArray;
class ConfigElement;
class SOAPParamStringArray;

// The application configuration the ordering service delivered: the parsed
// model and the enciphered file it is loaded from and saved to. One thread
// uses a store at a time.
class ApplicationConfig {
public:
    static constexpr uint32_t kFileNameString = 269;
    static constexpr uint32_t kUnreadableString = 7001;

    explicit ApplicationConfig(CipherSetup setup = {}, AppConfigUi* ui = nullptr);
    virtual ~ApplicationConfig();
    ApplicationConfig(const ApplicationConfig&) = delete;
    ApplicationConfig& operator=(const ApplicationConfig&) = delete;

    // Drops the model (until createEmpty) and forgets the file's time.
    void release();
    // release, then an empty model.
    bool createEmpty();
    // Reads and parses the file; on success remembers its path and time.
    bool load(const std::string& path);
    // Reads the text into a fresh model, which replaces the current one only
    // when the whole text was read; otherwise the model stays as it was.
    bool parse(const std::string& text);
    // Parses the text and writes it to path(). True only when both worked.
    bool save(const std::string& text);
    // Whether the file at path() was written after the last successful load.
    bool isFileNewer() const;

    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    FileTime lastWriteTime() const { return lastWriteTime_; }
    // The model; null only between release and createEmpty.
    GetApplicationConfigResult* root() const { return root_.get(); }

    // ---- Queries. Each reads the model, takes the first match in document
    // order, compares texts case-sensitively unless said otherwise and answers
    // an empty text, null, 0 or -1 when the model lacks what it looks for.
    // Elements answered belong to the model and live until it is replaced.

    // Products, by the resource ids the program uses.
    static constexpr const char* kId4x6 = "2";
    static constexpr const char* kId5x7 = "3";
    static constexpr const char* kId8x10 = "5";
    static constexpr const char* kIdPhotoCD = "7";
    static constexpr const char* kIdWebAlbum = "9";
    static constexpr const char* kIdEmail = "10";

    ConfigArray& productArray() const;
    ConfigElement* findProductByField(const std::string& fieldName, const std::string& value) const;
    ConfigElement* findProductByResourceId(const std::string& id) const;
    ConfigElement* product4x6() const { return findProductByResourceId(kId4x6); }
    ConfigElement* product5x7() const { return findProductByResourceId(kId5x7); }
    ConfigElement* product8x10() const { return findProductByResourceId(kId8x10); }
    ConfigElement* productPhotoCD() const { return findProductByResourceId(kIdPhotoCD); }
    ConfigElement* productWebAlbum() const { return findProductByResourceId(kIdWebAlbum); }
    ConfigElement* productEmail() const { return findProductByResourceId(kIdEmail); }
    ConfigElement* findProductBySku(const std::string& sku) const;
    bool deliveryTypeForSku(const std::string& sku, std::string& deliveryTypeCode) const;
    int32_t maxQuantityAllowed(const std::string& id) const;
    int32_t maxOrderQuantity(const std::string& id) const;
    std::string productName(const std::string& id) const;
    std::string name4x6() const { return productName(kId4x6); }
    std::string name5x7() const { return productName(kId5x7); }
    std::string name8x10() const { return productName(kId8x10); }
    std::string namePhotoCD() const { return productName(kIdPhotoCD); }
    std::string nameWebAlbum() const { return productName(kIdWebAlbum); }
    std::string nameEmail() const { return productName(kIdEmail); }
    ConfigElement* contentTemplateForProduct(const std::string& id) const;
    ConfigElement* webAlbumContentTemplate() const {
        return contentTemplateForProduct(kIdWebAlbum);
    }

    // Prices.
    float productPrice(const std::string& id, const std::string& exchangeMethodCode) const;
    std::string productPriceText(const std::string& id,
                                 const std::string& exchangeMethodCode) const;
    std::string price4x6Text() const { return productPriceText(kId4x6, "USD"); }
    std::string price5x7Text() const { return productPriceText(kId5x7, "USD"); }
    std::string price8x10Text() const { return productPriceText(kId8x10, "USD"); }
    std::string pricePhotoCDText() const { return productPriceText(kIdPhotoCD, "USD"); }
    std::string priceWebAlbumText() const { return productPriceText(kIdWebAlbum, "USD"); }
    std::string priceEmailText() const { return productPriceText(kIdEmail, "USD"); }

    // The service's texts.
    std::string resourceText(const std::string& id) const;
    std::string resourceText11() const { return resourceText("11"); }
    std::string resourceText12() const { return resourceText("12"); }
    std::string resourceText15() const { return resourceText("15"); }
    std::string resourceText16() const { return resourceText("16"); }
    std::string resourceText17() const { return resourceText("17"); }

    // Discounts. The two lookups never answer null: without a match they give
    // an empty discount shared by the whole program.
    ConfigArray& appDiscountArray() const;
    const ConfigElement& firstAppDiscount() const;
    const ConfigElement& findAppDiscount(const std::string& discountCode) const;
    // Leaves both texts untouched when nothing matches.
    void discountTexts(const std::string& discountCode, std::string& shortText,
                       std::string& longText) const;

    // Catalog and organization.
    std::string catalogCode() const;
    std::string orderFormCode() const;
    std::string homePageUri() const;
    std::string organizationAddressText() const;
    std::string mailingLabelUri() const;
    ConfigArray& supplementalData() const;
    static constexpr const char* kMailingLabelCode = "LHSLBNB1";
    static std::string creditCardPaymentCode() { return "CRED"; }
    static std::string instantFixSku() { return "K7V1-ALL"; }
    static std::string colorEffectValue() { return "COLOR"; }

    // Countries.
    size_t listCountryNames(std::vector<std::string>& list) const;
    // An empty countryName takes the first country and hands its name back.
    size_t listSubdivisionCodes(std::vector<std::string>& list, std::string& countryName) const;
    std::string defaultCountryName() const;
    std::string countryCodeForName(const std::string& displayName) const;

    // Shipping and taxes.
    ConfigArray& deliveryTypeArray() const;
    ConfigElement* findDeliveryType(const std::string& deliveryTypeCode) const;
    std::string shipOptionGroupFor(const std::string& subdivisionCode,
                                   const std::string& countryCode,
                                   const std::string& deliveryTypeCode) const;
    ConfigArray* shipOptionsFor(const std::string& optionGroupCode,
                                const std::string& deliveryTypeCode) const;
    std::string shipMethodName(const std::string& shipMethodCode) const;
    // What a ship option charges for an order of `weight`: the first exchange
    // of the last weight range whose threshold the weight reaches; 0 when no
    // range applies. The price overviews and the order's pricing both ask here.
    static double shipOptionAmount(const ConfigElement& option, double weight);
    ConfigElement& taxes() const;

    // Payment cards.
    ConfigArray& creditCardTypeArray() const;
    ConfigArray& cardTypes() const { return creditCardTypeArray(); }
    std::string cardTypeName(const std::string& cardTypeCode) const;
    std::string cardTypeCode(const std::string& displayName) const;
    bool cardNumberRules(const std::string& cardTypeCode, CardNumberRules& rules) const;
    uint32_t maxCardNumberLength() const;

    // Image limits; `which` is kUpload or kCD, anything else leaves outputs as stated.
    static constexpr int kUpload = 0;
    static constexpr int kCD = 1;
    void maxImages(int32_t& count, int which) const;
    int32_t uploadMaxImages() const;
    int32_t cdMaxImages() const;
    void imageDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide, int which) const;
    void uploadDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide) const;
    void cdDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide) const;
    int32_t uploadBitsPerPixel() const;
    int32_t cdBitsPerPixel() const;
    std::string uploadColorMode() const;
    std::string cdColorMode() const;
    // The quality of the format named exactly "JPEG"; without one the
    // caller's value stays (edited photos keep their default quality).
    void uploadJpegQuality(int32_t& quality) const;
    void cdJpegQuality(int32_t& quality) const;
    size_t uploadFileExtensions(std::vector<std::string>& list) const;
    size_t uploadFileExtensions(std::set<std::string>& set) const;
    std::string imageStorageRootUri() const;
    std::string serverUri() const;

    // Content templates and properties; an empty asset code means the template itself.
    ConfigElement* findContentTemplate(const std::string& templateCode) const;
    int32_t maxAssetsOfTemplate(const std::string& templateCode) const;
    static std::string propertyNameInTemplate(const ConfigElement* contentTemplate,
                                              const std::string& mappingCode);
    std::string propertyNameFor(const std::string& templateCode,
                                const std::string& mappingCode) const;
    ConfigElement* findProductAsset(const std::string& templateCode,
                                    const std::string& assetCode) const;
    static std::string assetPropertyName(const ConfigElement* asset,
                                         const std::string& mappingCode);
    std::string assetPropertyNameFor(const std::string& templateCode, const std::string& assetCode,
                                     const std::string& mappingCode) const;
    static int32_t contentPropertyLength(const ConfigElement* contentTemplate,
                                         const std::string& mappingCode,
                                         const std::string& assetCode, bool wantMinimum);
    int32_t contentPropertyMaxLength(const std::string& templateCode,
                                     const std::string& mappingCode,
                                     const std::string& assetCode) const;
    int32_t contentPropertyMinLength(const std::string& templateCode,
                                     const std::string& mappingCode,
                                     const std::string& assetCode) const;
    ConfigElement* findAssetContentTemplate(const std::string& templateCode) const;
    std::string assetTemplatePropertyName(const std::string& templateCode,
                                          const std::string& mappingCode) const;

    int32_t albumTitleMaxLength() const {
        return contentPropertyMaxLength("ALBUM01", "ALBTITLE", "");
    }
    int32_t albumCaptionMaxLength() const {
        return contentPropertyMaxLength("ALBUM01", "CAPTION", "IMAGE");
    }
    int32_t senderEmailMaxLength() const {
        return contentPropertyMaxLength("EMAIL01", "SNDEMAIL", "");
    }
    int32_t emailSubjectMaxLength() const {
        return contentPropertyMaxLength("EMAIL01", "SUBJECT", "");
    }
    int32_t emailMessageMaxLength() const {
        return contentPropertyMaxLength("EMAIL01", "MESSAGE", "");
    }
    int32_t emailSubjectMinLength() const {
        return contentPropertyMinLength("EMAIL01", "SUBJECT", "");
    }
    int32_t emailMessageMinLength() const {
        return contentPropertyMinLength("EMAIL01", "MESSAGE", "");
    }
    std::string albumRotationPropertyName() const { return propertyNameFor("ALBUM01", "IMGROT"); }
    std::string albumDescriptionPropertyName() const {
        return propertyNameFor("ALBUM01", "ALBDESC");
    }
    std::string albumTitlePropertyName() const { return propertyNameFor("ALBUM01", "ALBTITLE"); }
    std::string senderNamePropertyName() const { return propertyNameFor("EMAIL01", "SNDNAME"); }
    std::string senderEmailPropertyName() const { return propertyNameFor("EMAIL01", "SNDEMAIL"); }
    std::string emailSubjectPropertyName() const { return propertyNameFor("EMAIL01", "SUBJECT"); }
    std::string emailMessagePropertyName() const { return propertyNameFor("EMAIL01", "MESSAGE"); }
    std::string emailAlbumDescriptionPropertyName() const {
        return propertyNameFor("EMAIL01", "ALBDESC");
    }
    std::string emailAlbumTitlePropertyName() const {
        return propertyNameFor("EMAIL01", "ALBTITLE");
    }
    std::string emailCaptionPropertyName() const {
        return assetPropertyNameFor("EMAIL01", "IMAGE", "CAPTION");
    }
    std::string albumCaptionPropertyName() const {
        return assetPropertyNameFor("ALBUM01", "IMAGE", "CAPTION");
    }
    std::string printEffectPropertyName() const {
        return assetPropertyNameFor("IC01", "IMAGE", "EFFECT");
    }
    std::string instantFixPropertyName() const {
        return assetTemplatePropertyName("IMGACT01", "INSTFIX");
    }

    // Software version, configuration identity and expiration.
    bool newVersionAvailable() const;
    bool criticalSoftwareUpgrade() const;
    std::string latestVersion() const;
    std::string softwareSourceUri() const;
    std::string majorVersion() const;
    double lastModifiedDate() const;
    // The file's birth time (else its last change) as an OLE date in UTC; 0 without a file.
    double configFileCreationDate() const;
    // The notice text due on this day, or empty; `expired` says whether the
    // file's age passed the document's lifetime. A reference date whose
    // fields are all zero stands for OLE date 0 (1899-12-30).
    std::string expirationNotice(const OleDateFields& referenceDate, bool& expired) const;
    static uint32_t durationDays(const std::string& text);
    // "Now" as a UTC OLE date for the expiration notice; tests set their own.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // The file's last-write time, zero when it is missing.
    static FileTime fileWriteTime(const std::string& path);
    // The file name in the program's data folder (string kFileNameString).
    static std::string fileName();

private:
    // The model, or an empty one while there is none.
    const GetApplicationConfigResult& model() const;

    CipherSetup setup_;
    AppConfigUi* ui_;
    std::string path_;
    std::unique_ptr<GetApplicationConfigResult> root_;
    FileTime lastWriteTime_;
    std::function<double()> clock_ = &currentUtcOleDate;
};

}  // namespace lh
