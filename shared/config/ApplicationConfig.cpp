/*
 * Holds the configuration as a model parsed from XML and answers lookups on products, discounts,
 * shipping, cards, image limits, content templates and expiry. load() lets AppConfigFile decipher
 * the file and offers the text to parse(), which replaces root_ only after a complete read; save()
 * goes through parse() too before it writes. The queries reach the tree through model() and mostly
 * take the first match in document order. Elements and arrays they hand out belong to the current
 * model, so they must not be kept across a later load(), save(), parse() or release().
 */
#include "shared/config/ApplicationConfig.h"

#include <cmath>
#include <exception>

#include <tinyxml.h>

#include "core/Exception.h"
#include "core/StringList.h"
#include "core/TextHelpers.h"
#include "platform/FileSystem.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/AppConfigFile.h"
#include "shared/config/AppConfigUi.h"
#include "shared/config/ConfigArray.h"
#include "shared/config/MoneyText.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamStringArray.h"
#include "shared/soap/XmlSearch.h"
#include "shared/xml/XmlText.h"

namespace lh {

ApplicationConfig::ApplicationConfig(CipherSetup setup, AppConfigUi* ui)
    : setup_(std::move(setup)), ui_(ui) {
    // Gives the object a model from the start, so queries made before load() have a tree to
    // search.
    createEmpty();
}

ApplicationConfig::~ApplicationConfig() {
    release();
}

// Drops the model and the recorded write time together, since the time describes the file the
// model came from. path_ stays, so a later save() can still write to the file loaded before.
void ApplicationConfig::release() {
    root_.reset();
    lastWriteTime_.clear();
}

bool ApplicationConfig::createEmpty() {
    release();
    root_ = std::make_unique<GetApplicationConfigResult>();
    return root_ != nullptr;
}

// Replaces the model with the one read from the text. A text that is refused with a plain false
// gives no message; an exception on the way is caught here and reported through ui_, if there is
// one. In both cases the earlier model stays in use.
bool ApplicationConfig::parse(const std::string& text) {
    // A fresh model, swapped in only when complete: reading into the current
    // one would append every array a second time, and a truncated text would
    // leave half a model behind.
    try {
        TiXmlDocument document;
        if (!parseXmlText(document, text)) return false;
        auto fresh = std::make_unique<GetApplicationConfigResult>();
        if (!fresh->fromXml(document.FirstChildElement())) return false;
        // The swap is the last step, after everything that can fail, and it destroys the earlier
        // model together with the elements handed out from it.
        root_ = std::move(fresh);
        return true;
    } catch (const std::exception&) {
        // A library's failure and our own Exception or Error alike.
    }
    if (ui_) ui_->configurationUnreadable(ResourceLibrary::instance().string(kUnreadableString));
    return false;
}

// Parsing happens inside the accept callback, so the new model is already in place when read()
// returns. The callback also copies the text, because AppConfigFile wipes its own copy afterwards
// and the rewrite under the current passphrase needs it.
bool ApplicationConfig::load(const std::string& path) {
    std::string taken;
    const OpenedWith opened = AppConfigFile(path, setup_).read([&](const std::string& text) {
        if (!parse(text)) return false;
        taken = text;
        return true;
    });
    // A file of the former passphrase opens once: it is written again with
    // the current one.
    if (opened == OpenedWith::Former) AppConfigFile(path, setup_).write(taken);
    // Done before the result is tested, so the copied text is wiped on success and failure alike.
    wipeSecret(taken);
    if (opened == OpenedWith::Nothing) return false;
    path_ = path;
    // Taken after a possible rewrite above, so that the rewrite does not make isFileNewer() report
    // a change.
    lastWriteTime_ = fileWriteTime(path);
    return true;
}

// The text must parse before it may reach the file, so a broken text cannot replace a readable
// configuration. The new model is in use before the write starts: a false answer can therefore
// also mean that the model changed but the file did not, for instance when no file was loaded and
// path_ is empty.
bool ApplicationConfig::save(const std::string& text) {
    if (!parse(text)) return false;
    if (path_.empty()) return false;
    return AppConfigFile(path_, setup_).write(text);
}

// Compares the time recorded by load() with the file's present one, asking the file system on each
// call.
bool ApplicationConfig::isFileNewer() const {
    return FileTime::isEarlier(lastWriteTime_, fileWriteTime(path_));
}

// An empty path or a failed stat gives an empty FileTime, which oleDateOf() later turns into date
// 0.
FileTime ApplicationConfig::fileWriteTime(const std::string& path) {
    FileInfo info;
    if (path.empty() || FileSystem::standard().stat(path, &info) != 0) return FileTime();
    return FileTime::fromTimespec(info.modified);
}

std::string ApplicationConfig::fileName() {
    return ResourceLibrary::instance().string(kFileNameString);
}

// ---- Queries ------------------------------------------------------------

namespace {

// The first item for which `match` holds, in document order, or null.
template <typename Match>
ConfigElement* firstItem(const ConfigArray& array, Match match) {
    for (size_t i = 0; i < array.itemCount(); ++i) {
        ConfigElement* item = array.item(i);
        if (match(*item)) return item;
    }
    return nullptr;
}

// The comparison is exact, including case. Lookups that should ignore case call firstItem() with
// their own test instead.
ConfigElement* firstWithText(const ConfigArray& array, const char* member,
                             const std::string& value) {
    return firstItem(array, [&](const ConfigElement& e) { return e.text(member) == value; });
}

const ConfigElement& emptyAppDiscount(int which) {
    static const ConfigElement first(ConfigSchema::shape("AppDiscount"));
    static const ConfigElement missing(ConfigSchema::shape("AppDiscount"));
    return which == 0 ? first : missing;
}

}  // namespace

// After release() root_ is null; the static empty model then lets the queries run without a null
// test of their own.
const GetApplicationConfigResult& ApplicationConfig::model() const {
    static const GetApplicationConfigResult empty;
    return root_ ? *root_ : empty;
}

ConfigArray& ApplicationConfig::productArray() const {
    return model().catalog().element("Products").array("ProductArray");
}

// Finds the first product whose named field holds the value. The stored text is escaped before it
// is compared, so the value has to be passed in its XML-escaped form; findProductBySku() compares
// the text as stored instead.
ConfigElement* ApplicationConfig::findProductByField(const std::string& fieldName,
                                                     const std::string& value) const {
    return firstItem(productArray(), [&](const ConfigElement& product) {
        const SOAPParamBase* child = product.findChild(fieldName);
        // The field name can come from the configuration itself, through MapToObjectReference, and
        // may name nothing or something other than a text field. Such a product counts as no
        // match.
        if (!child || child->kind() != KindField) return false;
        const auto* field = dynamic_cast<const SOAPParamString*>(child);
        return field && xmlEscape(field->value()) == value;
    });
}

// Goes from a resource id to a product in two steps. The resource with that id, compared without
// case, names a product field in MapToObjectReference and the wanted value in MapToCode: "SKU" and
// "100" lead to the product whose SKU is 100.
ConfigElement* ApplicationConfig::findProductByResourceId(const std::string& id) const {
    const ConfigArray& resources =
        model().application().element("ResourceMapping").array("ResourceArray");
    const ConfigElement* resource = firstItem(resources, [&](const ConfigElement& r) {
        return equalsIgnoringCase(r.text("ApplicationResourceID"), id);
    });
    // Just the first resource with the id is looked at. If its type is not PROD the answer is
    // null, even when a later resource with the same id is a product.
    if (!resource || resource->text("ResourceType") != "PROD") return nullptr;
    return findProductByField(resource->text("MapToObjectReference"), resource->text("MapToCode"));
}

ConfigElement* ApplicationConfig::findProductBySku(const std::string& sku) const {
    return firstWithText(productArray(), "SKU", sku);
}

// Answers false for an unknown SKU and then leaves deliveryTypeCode as the caller set it.
bool ApplicationConfig::deliveryTypeForSku(const std::string& sku,
                                           std::string& deliveryTypeCode) const {
    const ConfigElement* product = findProductByField("SKU", sku);
    if (!product) return false;
    deliveryTypeCode = product->text("DeliveryTypeCode");
    return true;
}

// An id that leads to no product gives 0, which looks the same as a configured 0. Callers that
// must tell the two apart have to call findProductByResourceId() themselves. maxOrderQuantity()
// follows the same rule.
int32_t ApplicationConfig::maxQuantityAllowed(const std::string& id) const {
    const ConfigElement* product = findProductByResourceId(id);
    return product ? product->integer("MaximumQuantityAllowed") : 0;
}

int32_t ApplicationConfig::maxOrderQuantity(const std::string& id) const {
    const ConfigElement* product = findProductByResourceId(id);
    return product ? product->integer("MaxOrderQuantity") : 0;
}

std::string ApplicationConfig::productName(const std::string& id) const {
    const ConfigElement* product = findProductByResourceId(id);
    return product ? product->text("DisplayName") : std::string();
}

// Follows resource id, product and the product's template code in turn; null when a link of this
// chain is missing.
ConfigElement* ApplicationConfig::contentTemplateForProduct(const std::string& id) const {
    const ConfigElement* product = findProductByResourceId(id);
    if (!product) return nullptr;
    return findContentTemplate(product->text("ProductContentTemplateCode"));
}

// Takes the amount of the product's first exchange entry with the given method code, ignoring
// case. Both an unknown product and a method without an entry give 0, so 0 is no proof that the
// product is free.
float ApplicationConfig::productPrice(const std::string& id,
                                      const std::string& exchangeMethodCode) const {
    const ConfigElement* product = findProductByResourceId(id);
    if (!product) return 0;
    const ConfigElement* exchange =
        firstItem(product->array("ExchangeArray"), [&](const ConfigElement& e) {
            return equalsIgnoringCase(e.text("ExchangeMethodCode"), exchangeMethodCode);
        });
    return exchange ? exchange->number("Amount") : 0;
}

std::string ApplicationConfig::productPriceText(const std::string& id,
                                                const std::string& exchangeMethodCode) const {
    return moneyText(productPrice(id, exchangeMethodCode));
}

// Unlike findProductByResourceId(), this compares the id with its case, so an id that finds a
// product there may give an empty text here.
std::string ApplicationConfig::resourceText(const std::string& id) const {
    const ConfigElement* resource =
        firstWithText(model().application().element("ResourceMapping").array("ResourceArray"),
                      "ApplicationResourceID", id);
    return resource ? resource->text("DisplayTextLong") : std::string();
}

ConfigArray& ApplicationConfig::appDiscountArray() const {
    return model().catalog().element("DiscountItems").array("AppDiscountArray");
}

const ConfigElement& ApplicationConfig::firstAppDiscount() const {
    const ConfigElement* first = appDiscountArray().item(0);
    return first ? *first : emptyAppDiscount(0);
}

const ConfigElement& ApplicationConfig::findAppDiscount(const std::string& discountCode) const {
    const ConfigElement* found = firstWithText(appDiscountArray(), "DiscountCode", discountCode);
    return found ? *found : emptyAppDiscount(1);
}

// Finds the texts in two steps: first the discount group that lists the code, then the DISC
// resource that maps to this group's code. When either is missing, both output texts keep what the
// caller put in them.
void ApplicationConfig::discountTexts(const std::string& discountCode, std::string& shortText,
                                      std::string& longText) const {
    const ConfigArray& groups =
        model().catalog().element("DiscountItems").array("DiscountGroupArray");
    std::string groupCode;
    // The break below leaves just the inner loop; the test of groupCode here ends the outer one. A
    // group that lists the code but has an empty group code of its own does not stop the search.
    for (size_t g = 0; g < groups.itemCount() && groupCode.empty(); ++g) {
        const SOAPParamStringArray& codes = groups.item(g)->textArray("DiscountCode");
        for (size_t c = 0; c < codes.itemCount(); ++c) {
            if (codes.text(c) == discountCode) {
                groupCode = groups.item(g)->text("DiscountGroupCode");
                break;
            }
        }
    }
    if (groupCode.empty()) return;
    const ConfigElement* resource =
        firstItem(model().application().element("ResourceMapping").array("ResourceArray"),
                  [&](const ConfigElement& r) {
                      return r.text("ResourceType") == "DISC" && r.text("MapToCode") == groupCode;
                  });
    if (!resource) return;
    shortText = resource->text("DisplayTextShort");
    longText = resource->text("DisplayTextLong");
}

std::string ApplicationConfig::catalogCode() const {
    return model().catalog().text("CatalogCode");
}

std::string ApplicationConfig::orderFormCode() const {
    return model().catalog().text("OrderFormCode");
}

std::string ApplicationConfig::homePageUri() const {
    return model().catalog().element("Organization").text("HomePageURI");
}

// Builds the address as lines ended by CR LF. Address2 and Address3 are left out when empty; the
// other parts keep their line even without text, so an address with neither has five lines: name,
// street, city with subdivision, postal code and country.
std::string ApplicationConfig::organizationAddressText() const {
    const ConfigElement& o = model().catalog().element("Organization");
    std::string out = o.text("PartyName") + "\r\n" + o.text("Address1") + "\r\n";
    if (!o.text("Address2").empty()) out += o.text("Address2") + "\r\n";
    if (!o.text("Address3").empty()) out += o.text("Address3") + "\r\n";
    out += o.text("City") + ", " + o.text("Subdivision") + "\r\n";
    out += o.text("PostalCode") + "\r\n" + o.text("CountryCode") + "\r\n";
    return out;
}

std::string ApplicationConfig::mailingLabelUri() const {
    const ConfigElement* label =
        firstWithText(model().catalog().element("Organization").array("PrintableMailingLabelArray"),
                      "PrintableMailingLabelCode", kMailingLabelCode);
    return label ? label->text("PrintableMailingLabelURI") : std::string();
}

ConfigArray& ApplicationConfig::supplementalData() const {
    return model().array("SupplementalData");
}

// Countries, shipping, taxes and cards.

namespace {

const ConfigArray& countries(const GetApplicationConfigResult& model) {
    return model.application().element("SupportedCountries").array("GeoCountryArray");
}

const ConfigArray& shipping(const GetApplicationConfigResult& model, const char* array) {
    return model.catalog().element("Shipping").array(array);
}

}  // namespace

// Appends to the list without clearing it, and the result counts the earlier entries too: a list
// that came with 2 names and gets 3 countries gives 5.
size_t ApplicationConfig::listCountryNames(std::vector<std::string>& list) const {
    const ConfigArray& all = countries(model());
    for (size_t i = 0; i < all.itemCount(); ++i) list.push_back(all.item(i)->text("DisplayName"));
    return list.size();
}

// Appends the subdivision codes of the country with this display name. An unknown name adds
// nothing, and the result is again the size of the whole list.
size_t ApplicationConfig::listSubdivisionCodes(std::vector<std::string>& list,
                                               std::string& countryName) const {
    const ConfigArray& all = countries(model());
    // An empty name selects the first country in document order, not the one marked as default,
    // and the choice is written back so that the caller knows whose codes it got.
    if (countryName.empty() && all.itemCount() > 0) countryName = all.item(0)->text("DisplayName");
    const ConfigElement* country = firstWithText(all, "DisplayName", countryName);
    if (country) {
        const ConfigArray& subdivisions = country->array("GeoSubdivision");
        for (size_t i = 0; i < subdivisions.itemCount(); ++i)
            list.push_back(subdivisions.item(i)->text("SubdivisionCode"));
    }
    return list.size();
}

std::string ApplicationConfig::defaultCountryName() const {
    const ConfigElement* country = firstItem(
        countries(model()), [](const ConfigElement& c) { return c.boolean("IsDefaultEnabled"); });
    return country ? country->text("DisplayName") : std::string();
}

// Takes the display name as listCountryNames() gives it; an unknown name gives an empty code.
std::string ApplicationConfig::countryCodeForName(const std::string& displayName) const {
    const ConfigElement* country = firstWithText(countries(model()), "DisplayName", displayName);
    return country ? country->text("CountryCode") : std::string();
}

ConfigArray& ApplicationConfig::deliveryTypeArray() const {
    return model().catalog().element("Shipping").array("DeliveryTypeArray");
}

ConfigElement* ApplicationConfig::findDeliveryType(const std::string& deliveryTypeCode) const {
    return firstWithText(deliveryTypeArray(), "DeliveryTypeCode", deliveryTypeCode);
}

// Finds the code that shipOptionsFor() takes as its first argument. The delivery type decides how:
// without geographical areas the address plays no part and the first fitting group wins; with
// them, country and subdivision select an area that names the group. An unknown delivery type or
// address gives an empty code.
std::string ApplicationConfig::shipOptionGroupFor(const std::string& subdivisionCode,
                                                  const std::string& countryCode,
                                                  const std::string& deliveryTypeCode) const {
    const ConfigElement* type = findDeliveryType(deliveryTypeCode);
    if (!type) return {};
    if (!type->boolean("IsGeoShippingAreaEnabled")) {
        const ConfigElement* group =
            firstItem(shipping(model(), "ShipOptionGroupArray"), [&](const ConfigElement& g) {
                // A group without a code is passed over even when it offers the delivery type,
                // because its empty code would read as "not found".
                return firstWithText(g.array("DeliveryOptionArray"), "DeliveryTypeCode",
                                     deliveryTypeCode) &&
                       !g.text("ShipOptionGroupCode").empty();
            });
        return group ? group->text("ShipOptionGroupCode") : std::string();
    }
    const ConfigElement* area =
        firstItem(shipping(model(), "GeographicalShippingAreaArray"), [&](const ConfigElement& a) {
            // Only an area's first region counts.
            const ConfigElement* region = a.array("CountryShipRegion").item(0);
            if (!region || region->text("CountryCode") != countryCode) return false;
            const SOAPParamStringArray& subdivisions = region->textArray("SubdivisionCode");
            for (size_t i = 0; i < subdivisions.itemCount(); ++i)
                if (subdivisions.text(i) == subdivisionCode) return true;
            // The country alone is not enough: a region that lists no subdivisions matches no
            // address.
            return false;
        });
    return area ? area->text("ShipOptionGroupCode") : std::string();
}

// Returns a pointer into the model, or null when nothing fits. The empty code that
// shipOptionGroupFor() gives for "not found" can be passed on directly and leads to null as well.
ConfigArray* ApplicationConfig::shipOptionsFor(const std::string& optionGroupCode,
                                               const std::string& deliveryTypeCode) const {
    if (optionGroupCode.empty()) return nullptr;
    const ConfigArray& groups = shipping(model(), "ShipOptionGroupArray");
    for (size_t g = 0; g < groups.itemCount(); ++g) {
        if (groups.item(g)->text("ShipOptionGroupCode") != optionGroupCode) continue;
        ConfigElement* option = firstWithText(groups.item(g)->array("DeliveryOptionArray"),
                                              "DeliveryTypeCode", deliveryTypeCode);
        // A group with the right code but without the delivery type does not end the search; a
        // later group with the same code may still have it.
        if (option) return &option->array("ShipOptionArray");
    }
    return nullptr;
}

std::string ApplicationConfig::shipMethodName(const std::string& shipMethodCode) const {
    const ConfigElement* method =
        firstWithText(shipping(model(), "ShipMethodArray"), "ShipMethodCode", shipMethodCode);
    return method ? method->text("DisplayName") : std::string();
}

// Gives the shipping charge for a weight. Of the ranges whose threshold the weight reaches, the
// last in document order wins, so they must be listed by rising threshold. With thresholds 0, 5
// and 10 and amounts 4, 6 and 9, a weight of 7 passes the first two and costs 6. A weight below
// them all costs 0.
double ApplicationConfig::shipOptionAmount(const ConfigElement& option, double weight) {
    double amount = 0;
    const ConfigArray& ranges = option.array("WeightRangeArray");
    for (size_t r = 0; r < ranges.itemCount(); ++r) {
        const ConfigElement& range = *ranges.item(r);
        if (range.number("WeightThreshold") > weight) continue;
        const ConfigArray& exchanges = range.array("ExchangeArray");
        // A range without an exchange entry sets the amount to 0 and does not keep that of the
        // range before. Where there are several entries, the first one counts.
        amount = exchanges.itemCount() > 0 ? exchanges.item(0)->number("Amount") : 0.0;
    }
    return amount;
}

ConfigElement& ApplicationConfig::taxes() const {
    return model().taxes();
}

ConfigArray& ApplicationConfig::creditCardTypeArray() const {
    return model()
        .application()
        .element("PaymentMethods")
        .element("CreditCard")
        .array("CreditCardTypeArray");
}

std::string ApplicationConfig::cardTypeName(const std::string& cardTypeCode) const {
    const ConfigElement* type =
        firstWithText(creditCardTypeArray(), "CreditCardTypeCode", cardTypeCode);
    return type ? type->text("DisplayName") : std::string();
}

// The reverse of cardTypeName(). If two types share a display name, the code of the first is
// returned.
std::string ApplicationConfig::cardTypeCode(const std::string& displayName) const {
    const ConfigElement* type = firstWithText(creditCardTypeArray(), "DisplayName", displayName);
    return type ? type->text("CreditCardTypeCode") : std::string();
}

// Copies a card type's allowed lengths and prefix ranges into the caller's structure. An unknown
// type answers false before anything is written, so rules then keeps its earlier content.
bool ApplicationConfig::cardNumberRules(const std::string& cardTypeCode,
                                        CardNumberRules& rules) const {
    const ConfigElement* type =
        firstWithText(creditCardTypeArray(), "CreditCardTypeCode", cardTypeCode);
    if (!type) return false;
    const ConfigArray& lengths = type->array("CreditCardLength");
    rules.lengthCount = 0;
    // Stops after five entries, the bound used for both lists here; further ones in the
    // configuration are ignored.
    for (size_t i = 0; i < lengths.itemCount() && rules.lengthCount < 5; ++i)
        rules.lengths[rules.lengthCount++] = lengths.item(i)->integer("NumberLength");
    const ConfigArray& prefixes = type->array("CreditCardPrefix");
    rules.prefixCount = 0;
    for (size_t i = 0; i < prefixes.itemCount() && rules.prefixCount < 5; ++i) {
        // Index 0 holds the start of the range and index 1 its end; the counter goes up after both
        // are set.
        rules.prefixRanges[rules.prefixCount][0] = prefixes.item(i)->integer("PrefixRangeStart");
        rules.prefixRanges[rules.prefixCount][1] = prefixes.item(i)->integer("PrefixRangeEnd");
        ++rules.prefixCount;
    }
    return true;
}

// Looks through the lengths of all card types, without the five-entry bound of cardNumberRules().
// With no lengths configured the result is 0.
uint32_t ApplicationConfig::maxCardNumberLength() const {
    uint32_t longest = 0;
    const ConfigArray& types = creditCardTypeArray();
    for (size_t t = 0; t < types.itemCount(); ++t) {
        const ConfigArray& lengths = types.item(t)->array("CreditCardLength");
        for (size_t i = 0; i < lengths.itemCount(); ++i)
            longest =
                std::max(longest, static_cast<uint32_t>(lengths.item(i)->integer("NumberLength")));
    }
    return longest;
}

// Image limits, content properties, version and notices.

namespace {

// Selects the limits for uploads or for CDs; another value of which gives null. maxImages() and
// imageDimensionLimits() pass on a caller's value and test for null. The other users pass kUpload
// or kCD themselves and dereference the result at once, so these two cases must keep returning an
// element.
const ConfigElement* exportBranch(const GetApplicationConfigResult& model, int which) {
    const ConfigElement& requirements = model.application().element("AssetExportRequirements");
    if (which == ApplicationConfig::kUpload) return &requirements.element("ImageUpload");
    if (which == ApplicationConfig::kCD) return &requirements.element("ImageCD");
    return nullptr;
}

void jpegQuality(const ConfigElement& branch, int32_t& quality) {
    const ConfigElement* jpeg =
        firstWithText(branch.array("SupportedFormatArray"), "FormatName", "JPEG");
    // Without a format named exactly "JPEG" the quality keeps the caller's value, which can thus
    // serve as a default.
    if (jpeg) quality = jpeg->integer("CompressionQualityFactor");
}

// Cuts the FileExtensions text of each upload format at the commas and calls insert once for each
// piece: "jpg,jpeg" leads to two calls. Both forms of uploadFileExtensions() are built on this.
template <typename Insert>
void eachUploadExtension(const GetApplicationConfigResult& model, Insert insert) {
    const ConfigArray& formats =
        exportBranch(model, ApplicationConfig::kUpload)->array("SupportedFormatArray");
    for (size_t i = 0; i < formats.itemCount(); ++i) {
        StringList pieces(",");
        pieces.split(formats.item(i)->text("FileExtensions"));
        for (const std::string& piece : pieces.items()) insert(piece);
    }
}

}  // namespace

// An unknown which leaves count as it was, whereas imageDimensionLimits() reports this case with
// -1.
void ApplicationConfig::maxImages(int32_t& count, int which) const {
    if (const ConfigElement* branch = exportBranch(model(), which))
        count = branch->integer("MaximumImagesAllowed");
}

int32_t ApplicationConfig::uploadMaxImages() const {
    return exportBranch(model(), kUpload)->integer("MaximumImagesAllowed");
}

int32_t ApplicationConfig::cdMaxImages() const {
    return exportBranch(model(), kCD)->integer("MaximumImagesAllowed");
}

void ApplicationConfig::imageDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide,
                                             int which) const {
    // Set first, so that an unknown which gives -1 for both sides and not the caller's old values.
    minShortSide = -1;
    maxLongSide = -1;
    if (const ConfigElement* branch = exportBranch(model(), which)) {
        minShortSide = branch->integer("MinImageDimensionShort");
        maxLongSide = branch->integer("MaxImageDimensionLong");
    }
}

void ApplicationConfig::uploadDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide) const {
    imageDimensionLimits(minShortSide, maxLongSide, kUpload);
}

void ApplicationConfig::cdDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide) const {
    imageDimensionLimits(minShortSide, maxLongSide, kCD);
}

int32_t ApplicationConfig::uploadBitsPerPixel() const {
    return exportBranch(model(), kUpload)->integer("BitsPerPixel");
}

int32_t ApplicationConfig::cdBitsPerPixel() const {
    return exportBranch(model(), kCD)->integer("BitsPerPixel");
}

std::string ApplicationConfig::uploadColorMode() const {
    return exportBranch(model(), kUpload)->text("ColorMode");
}

std::string ApplicationConfig::cdColorMode() const {
    return exportBranch(model(), kCD)->text("ColorMode");
}

void ApplicationConfig::uploadJpegQuality(int32_t& quality) const {
    jpegQuality(*exportBranch(model(), kUpload), quality);
}

void ApplicationConfig::cdJpegQuality(int32_t& quality) const {
    jpegQuality(*exportBranch(model(), kCD), quality);
}

// The vector keeps document order and repeated extensions; the set form below merges repeats.
// Neither clears its container, so the returned size covers earlier entries as well.
size_t ApplicationConfig::uploadFileExtensions(std::vector<std::string>& list) const {
    eachUploadExtension(model(), [&](const std::string& e) { list.push_back(e); });
    return list.size();
}

size_t ApplicationConfig::uploadFileExtensions(std::set<std::string>& set) const {
    eachUploadExtension(model(), [&](const std::string& e) { set.insert(e); });
    return set.size();
}

std::string ApplicationConfig::imageStorageRootUri() const {
    return exportBranch(model(), kCD)->text("ImageStorageRootURI");
}

std::string ApplicationConfig::serverUri() const {
    return model().application().element("InterfaceParameters").text("ServerURI");
}

ConfigElement* ApplicationConfig::findContentTemplate(const std::string& templateCode) const {
    return firstWithText(model().catalog().element("Products").array("ProductContentTemplateArray"),
                         "ProductContentTemplateCode", templateCode);
}

// Gives a number just for a template with exactly one product asset. With none, or with two or
// more, there is no single limit to report and the answer is -1, as for an unknown template.
int32_t ApplicationConfig::maxAssetsOfTemplate(const std::string& templateCode) const {
    const ConfigElement* found = findContentTemplate(templateCode);
    if (!found || found->array("ProductAsset").itemCount() != 1) return -1;
    return found->array("ProductAsset").item(0)->integer("MaximumNumberOfAssets");
}

// Accepts a null template, so the result of a lookup can be passed in untested. It serves both
// product templates and asset content templates, as both keep their properties in a
// ContentProperty array.
std::string ApplicationConfig::propertyNameInTemplate(const ConfigElement* contentTemplate,
                                                      const std::string& mappingCode) {
    if (!contentTemplate) return {};
    const ConfigElement* property =
        firstWithText(contentTemplate->array("ContentProperty"), "ObjectMappingCode", mappingCode);
    return property ? property->text("PropertyName") : std::string();
}

std::string ApplicationConfig::propertyNameFor(const std::string& templateCode,
                                               const std::string& mappingCode) const {
    return propertyNameInTemplate(findContentTemplate(templateCode), mappingCode);
}

// Null when either the template or the asset in it is missing; assetPropertyName() takes that null
// and answers with an empty name.
ConfigElement* ApplicationConfig::findProductAsset(const std::string& templateCode,
                                                   const std::string& assetCode) const {
    const ConfigElement* found = findContentTemplate(templateCode);
    return found ? firstWithText(found->array("ProductAsset"), "ObjectMappingCode", assetCode)
                 : nullptr;
}

std::string ApplicationConfig::assetPropertyName(const ConfigElement* asset,
                                                 const std::string& mappingCode) {
    // The asset's first ContentProperty array holds its properties; the
    // second of that name holds meta content.
    if (!asset) return {};
    // The cast is not checked at run time, so the first member named ContentProperty has to remain
    // an array in the schema.
    const auto& properties = static_cast<const ConfigArray&>(asset->member("ContentProperty"));
    const ConfigElement* property = firstWithText(properties, "ObjectMappingCode", mappingCode);
    return property ? property->text("PropertyName") : std::string();
}

std::string ApplicationConfig::assetPropertyNameFor(const std::string& templateCode,
                                                    const std::string& assetCode,
                                                    const std::string& mappingCode) const {
    return assetPropertyName(findProductAsset(templateCode, assetCode), mappingCode);
}

// Looks up a length limit of a content property, where -1 means that none was found. An empty
// asset code searches the template's own properties; otherwise those of the assets with that code
// are searched. wantMinimum selects which of the two limits is read, so the public minimum and
// maximum queries share one search.
int32_t ApplicationConfig::contentPropertyLength(const ConfigElement* contentTemplate,
                                                 const std::string& mappingCode,
                                                 const std::string& assetCode, bool wantMinimum) {
    if (!contentTemplate) return -1;
    const char* lengthMember = wantMinimum ? "ValueMinLength" : "ValueMaxLength";
    if (assetCode.empty()) {
        const ConfigElement* property = firstWithText(contentTemplate->array("ContentProperty"),
                                                      "ObjectMappingCode", mappingCode);
        return property ? property->integer(lengthMember) : -1;
    }
    const ConfigArray& assets = contentTemplate->array("ProductAsset");
    for (size_t i = 0; i < assets.itemCount(); ++i) {
        const ConfigElement& asset = *assets.item(i);
        if (asset.text("ObjectMappingCode") != assetCode) continue;
        const ConfigElement* property =
            firstWithText(asset.array("ContentProperty"), "ObjectMappingCode", mappingCode);
        // Several assets may carry the same code. One that lacks the property, or has -1 as its
        // limit, does not end the search: with -1 in the first and 40 in the second, the answer is
        // 40.
        if (property && property->integer(lengthMember) != -1)
            return property->integer(lengthMember);
    }
    return -1;
}

int32_t ApplicationConfig::contentPropertyMaxLength(const std::string& templateCode,
                                                    const std::string& mappingCode,
                                                    const std::string& assetCode) const {
    return contentPropertyLength(findContentTemplate(templateCode), mappingCode, assetCode, false);
}

int32_t ApplicationConfig::contentPropertyMinLength(const std::string& templateCode,
                                                    const std::string& mappingCode,
                                                    const std::string& assetCode) const {
    return contentPropertyLength(findContentTemplate(templateCode), mappingCode, assetCode, true);
}

// Searches the asset definition, a branch of the model apart from the catalog that
// findContentTemplate() uses.
ConfigElement* ApplicationConfig::findAssetContentTemplate(const std::string& templateCode) const {
    return firstWithText(model().assetDefinition().array("AssetContentTemplate"),
                         "AssetContentTemplateCode", templateCode);
}

std::string ApplicationConfig::assetTemplatePropertyName(const std::string& templateCode,
                                                         const std::string& mappingCode) const {
    return propertyNameInTemplate(findAssetContentTemplate(templateCode), mappingCode);
}

namespace {

const ConfigElement& softwareVersion(const GetApplicationConfigResult& model) {
    return model.application().element("CurrentSoftwareVersion");
}

double oleDateOf(FileTime time) {
    // An empty time stands for "unknown" and has to give 0; the subtraction below would turn it
    // into a date centuries back.
    if (time.isZero()) return 0;
    // Converted to whole seconds and to a signed type before the epoch is subtracted, so times
    // before 1970 come out negative and do not wrap. A file written 86400 seconds after the Unix
    // epoch gives 25570, one day after 25569, the OLE date of 1 January 1970.
    const int64_t seconds = static_cast<int64_t>(time.value() / FileTime::kTicksPerSecond) -
                            static_cast<int64_t>(FileTime::kUnixEpochSeconds);
    return oleDateFromUnixSeconds(seconds);
}

}  // namespace

bool ApplicationConfig::newVersionAvailable() const {
    return softwareVersion(model()).boolean("NewVersionAvailable");
}

bool ApplicationConfig::criticalSoftwareUpgrade() const {
    return softwareVersion(model()).boolean("CriticalSoftwareUpgrade");
}

std::string ApplicationConfig::latestVersion() const {
    return softwareVersion(model()).text("LatestVersion");
}

std::string ApplicationConfig::softwareSourceUri() const {
    return softwareVersion(model()).text("SoftwareSourceURI");
}

std::string ApplicationConfig::majorVersion() const {
    return model().text("MajorVersion");
}

double ApplicationConfig::lastModifiedDate() const {
    return model().dateTime("LastModifiedDate");
}

double ApplicationConfig::configFileCreationDate() const {
    // The birth time where the file system keeps one, else the last write.
    FileInfo info;
    // With no file loaded, or when the file cannot be examined, the date is 0.
    if (path_.empty() || FileSystem::standard().stat(path_, &info) != 0) return 0;
    return oleDateFromUnixSeconds(info.created.tv_sec);
}

uint32_t ApplicationConfig::durationDays(const std::string& text) {
    uint32_t days = 0;
    // Stops at the T that opens the time part, so the M of minutes is not taken for months: "P5M"
    // gives 150 days and "PT5M" gives 0. Years count as 365 days and months as 30, so "P1Y2M3D"
    // gives 365 + 60 + 3 = 428.
    for (size_t i = 0; i < text.size() && text[i] != 'T'; ++i) {
        // The first character has none before it to read.
        if (i == 0) continue;
        const char before = text[i - 1];
        const uint32_t digit =
            (before >= '0' && before <= '9') ? static_cast<uint32_t>(before - '0') : 0;
        if (text[i] == 'Y')
            days += 365 * digit;
        else if (text[i] == 'M')
            days += 30 * digit;
        else if (text[i] == 'D')
            days += digit;
    }
    return days;
}

// Decides whether the configuration file has expired and which notice is due today. The age counts
// from the write time recorded by load(). Among the enabled notification periods already reached,
// the one with the fewest days is chosen, and its interval then decides whether today is a day to
// show it. An empty answer means that no notice is due, or that none has a text.
std::string ApplicationConfig::expirationNotice(const OleDateFields& referenceDate,
                                                bool& expired) const {
    const ConfigElement& policy = model().application().element("ExpirationPolicy");
    // Without an active policy of this type expired is not written at all, so the caller has to
    // set it beforehand.
    if (!policy.boolean("IsExpirationPolicyEnabled") ||
        policy.text("ExpirationPolicyTypeCode") != "DOCUMENT")
        return {};
    // Both times in UTC: the file time is UTC, so "now" must be too.
    const double written = oleDateOf(lastWriteTime_);
    const double now = clock_();
    const double expiry = written + static_cast<uint32_t>(policy.integer("DocumentExpirationDays"));
    // Whole days are compared, so the file stays valid through the day of expiry. Written at
    // 45000.6 with 30 days allowed, it expires at 45030.6: at 45030.9 it is still valid, from
    // 45031.0 on it is expired.
    expired = std::floor(now) > std::floor(expiry);

    const ConfigArray& periods = policy.array("NotificationPeriodArray");
    const ConfigElement* kept = nullptr;
    uint32_t keptDays = 99999;
    // Rounded down, and negative once the expiry time has passed. With expiry at 45030.6 and now
    // at 45025.2, the 5.4 days left count as 5.
    const double daysLeft = std::floor(expiry - now);
    for (size_t i = 0; i < periods.itemCount(); ++i) {
        const ConfigElement& period = *periods.item(i);
        const int32_t before = period.integer("DaysBeforeExpiration");
        // A period is reached when no more days are left than it names. With 5 days left and
        // periods of 10, 7 and 3 days, the 3 is skipped, and of the other two the 7 is kept below.
        if (!period.boolean("IsNotificationEnabled") || before < daysLeft) continue;
        // The strict comparison keeps the earlier of two equal periods. A negative count becomes a
        // huge number in the cast and is therefore not kept.
        if (static_cast<uint32_t>(before) < keptDays) {
            kept = &period;
            keptDays = static_cast<uint32_t>(before);
        }
    }
    // expired is already set here, so a file can be reported as expired without a notice.
    if (!kept) return {};

    const bool allZero = referenceDate.year == 0 && referenceDate.month == 0 &&
                         referenceDate.day == 0 && referenceDate.hour == 0 &&
                         referenceDate.minute == 0 && referenceDate.second == 0;
    double reference = 0;
    // A date that is all zero or cannot be converted makes the count start at OLE date 0.
    if (!allZero && !oleDateFromFields(referenceDate, reference)) reference = 0;
    // Goes through a signed integer because converting a negative floating-point value straight to
    // an unsigned type is undefined; it is negative when the reference date lies in the future.
    const auto dayCount = static_cast<uint32_t>(static_cast<int64_t>(std::floor(now - reference)));
    // An interval of no days would divide by zero: the notice is then due every day.
    const uint32_t interval = durationDays(kept->text("NotificationInterval"));
    // Shows the notice on days that are a multiple of the interval after the reference date. With
    // a reference of 45011 and now at 45025.2, 14 days have passed, so an interval of 7 shows it;
    // a day later 15 % 7 is 1 and it stays away.
    if (interval != 0 && dayCount % interval != 0) return {};
    return resourceText(kept->text("ApplicationResourceID"));
}

}  // namespace lh
