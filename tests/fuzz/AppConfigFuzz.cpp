// The application configuration file, as the ordering service delivers it
// and the programs keep it: enciphered XML (an input starting with the file's
// marker is taken as the file itself; any other is the deciphered text,
// enciphered here with the configuration's own writer). It loads or is
// refused, every query answers, and a loaded model writes text that loads to
// the same model.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "shared/config/AppConfigFile.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/config/CardNumberRules.h"
#include "shared/config/GetApplicationConfigResult.h"

using namespace lh;

namespace {

// The writer and both models take their setup from here. The passphrase has to be the same on both
// sides, or a file enciphered by this target could not be read back. A fixed string also keeps a
// run repeatable from its input alone.
CipherSetup setup() {
    CipherSetup s;
    s.passphrase = [] { return std::string("fuzz passphrase"); };
    return s;
}

// The answers are dropped: what counts is that each call comes back without a crash or a sanitizer
// report. It runs after a refused load too, so the queries also have to cope with whatever model
// that leaves.
void ask(const ApplicationConfig& config) {
    for (const char* id : {"2", "3", "4", "5", "6", "7", "11", "99", ""}) {
        config.productName(id);
        config.productPrice(id, "USD");
        config.productPriceText(id, "USD");
        config.maxQuantityAllowed(id);
        config.maxOrderQuantity(id);
        config.resourceText(id);
        config.contentTemplateForProduct(id);
    }
    std::string code;
    config.deliveryTypeForSku("LH-P46", code);
    config.findProductBySku("LH-P46");
    std::string shortText, longText;
    config.discountTexts("SPRING", shortText, longText);
    config.catalogCode();
    config.orderFormCode();
    config.organizationAddressText();
    std::vector<std::string> names;
    config.listCountryNames(names);
    std::string country;
    // names still holds what listCountryNames put there, so this call may get a vector that is not
    // empty.
    config.listSubdivisionCodes(names, country);
    // One answer feeds the next query here and in the calls below, so that values from the input
    // itself reach the lookups beside the fixed ones.
    config.countryCodeForName(config.defaultCountryName());
    config.shipOptionsFor(config.shipOptionGroupFor("WA", "US", "STD"), "STD");
    config.shipMethodName("GROUND");
    config.cardTypeCode(config.cardTypeName("VISA"));
    CardNumberRules rules;
    config.cardNumberRules("VISA", rules);
    config.maxCardNumberLength();
    int32_t a = 0, b = 0;
    config.maxImages(a, ApplicationConfig::kUpload);
    config.imageDimensionLimits(a, b, ApplicationConfig::kCD);
    config.uploadJpegQuality(a);
    std::set<std::string> extensions;
    config.uploadFileExtensions(extensions);
    config.albumTitleMaxLength();
    config.emailMessageMinLength();
    config.albumCaptionPropertyName();
    config.instantFixPropertyName();
    config.newVersionAvailable();
    config.lastModifiedDate();
    bool expired = false;
    config.expirationNotice(OleDateFields{}, expired);
}

// Two models count as the same when their XML is the same, so the comparison reaches as far as
// what toXml writes.
std::string modelText(const ApplicationConfig& config) {
    std::string out;
    config.root()->toXml(out, NameModeElement);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::Scratch::file("config.dat");
    const std::string_view input = fuzz::text(data, size);
    // An input shorter than the marker is no error, as substr returns what there is. Without the
    // other branch, few inputs would get past the marker and the cipher to the XML behind them.
    if (input.substr(0, AppConfigFile::kMarkerLength) == AppConfigFile::kMarker) {
        fuzz::Scratch::write("config.dat", data, size);
    } else {
        fuzz::check(AppConfigFile(path, setup()).write(std::string(input)),
                    "the configuration's writer writes any text");
    }

    ApplicationConfig config(setup());
    // A fixed clock keeps answers that depend on the time the same, so an input that fails once
    // fails again.
    config.setClock([] { return 45000.0; });
    bool loaded = false;
    // load reports a refusal through its result, so a Throwable from it is itself the failure.
    try {
        loaded = config.load(path);
    } catch (const Throwable&) {
        fuzz::check(false, "loading answers instead of throwing");
    }
    // Queries may throw, unlike load. The first throw ends the round for this input.
    try {
        ask(config);
    } catch (const Throwable&) {
    }
    if (!loaded) return 0;

    const std::string once = modelText(config);
    // The second writing is compared with the first and not with the input, which leaves the
    // loader free to normalise what it reads.
    ApplicationConfig again(setup());
    fuzz::check(again.parse(once), "a written configuration loads");
    fuzz::checkEqual(modelText(again), once, "a written configuration loads to the same model");
    return 0;
}
