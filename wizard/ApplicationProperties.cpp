/*
 * Builds the program's identity for the ordering service from the properties document, the
 * registry and the program file. A load parses the document if it can and then sets build,
 * version, locale and currency, so these are there even when loaded() is false. The authentication
 * key and the instance GUID are not kept in members: each call reads the registry again, the key
 * falling back to the document and the GUID to a new one that is stored at once.
 */
#include "wizard/ApplicationProperties.h"

#include <sys/random.h>
#include <tinyxml.h>

#include <cstdio>

#include "platform/FileHelpers.h"
#include "platform/ProgramLocation.h"
#include "resources/ResourceLibrary.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/XmlSearch.h"
#include "wizard/MessageArray.h"
#include "wizard/OrderService.h"

namespace lh {
namespace {

std::string registryText(const RegValue& value) {
    if (value.type != RegType::String) return {};
    std::string text(value.data.begin(), value.data.end());
    // Registry strings are commonly stored with their terminating NUL; without the cut it would
    // stay in the text, and a value of a lone NUL would not count as empty.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

}  // namespace

ApplicationProperties::ApplicationProperties(Registry& registry)
    : registry_(registry), document_("InitialApplicationProperties") {
    document_.setNamespace("urn:" + OrderService::webHost() +
                           ":XML-Document/vizo/OVRA/InitialApplicationProperties/01");
}

ApplicationProperties::~ApplicationProperties() = default;

void ApplicationProperties::loadFromResource(uint32_t resourceId) {
    const auto [bytes, size] = ResourceLibrary::instance().data("XML", resourceId);
    loadFromText(bytes ? std::string(reinterpret_cast<const char*>(bytes), size) : std::string());
}

void ApplicationProperties::loadFromText(const std::string& xml) {
    // Cleared first, so a failed second load does not keep the true of the first one.
    loaded_ = false;
    if (!xml.empty()) {
        TiXmlDocument parsed;
        if (parseXmlText(parsed, xml) && parsed.RootElement())
            loaded_ = document_.fromXml(parsed.RootElement());
    }
    fillInstanceValues();
}

void ApplicationProperties::fillInstanceValues() {
    build_.assign(1, '1');
    applicationPath_ = ProgramLocation::file();
    installedDate_ = moduleCreationDate();
    modifiedDate_ = moduleLastWriteDate();
    uint32_t most = 0, least = 0;
    getFileVersion({}, most, least);
    char text[32];
    std::snprintf(text, sizeof text, "%d.%d", static_cast<int32_t>(most),
                  static_cast<int32_t>(least));
    version_ = text;
    locale_ = "EN-US";
    currency_ = "USD";
}

const std::string& ApplicationProperties::code(const char* name) const {
    return document_.text(name).value();
}

std::string ApplicationProperties::defaultAuthenticationKey() const {
    RegValue value;
    if (registry_.queryValue(RegRoot::CurrentUser, kProductKey, kKeyValue, value) ==
        RegStatus::Ok) {
        std::string configured = registryText(value);
        if (!configured.empty()) return configured;
    }
    return code("DefaultAuthenticationKey");
}

MessageArray& ApplicationProperties::supplementalData() const {
    return document_.array("SupplementalData");
}

std::string ApplicationProperties::instanceGuid() const {
    // The key must exist before the value can be stored; without it no GUID is handed out, since
    // the next call could not find it again.
    if (registry_.createKey(RegRoot::CurrentUser, kProductKey) != RegStatus::Ok) return {};
    RegValue value;
    if (registry_.queryValue(RegRoot::CurrentUser, kProductKey, kInstanceValue, value) ==
        RegStatus::Ok) {
        std::string stored = registryText(value);
        if (!stored.empty()) return stored;
    }
    const std::string guid = newGuid();
    if (registry_.setString(RegRoot::CurrentUser, kProductKey, kInstanceValue, guid) !=
        RegStatus::Ok)
        return {};
    return guid;
}

std::string ApplicationProperties::newGuid() {
    uint8_t b[16] = {};
    size_t got = 0;
    // getrandom may deliver fewer bytes than asked or fail when a signal interrupts it, so the
    // loop goes on behind the bytes already there until all 16 are filled.
    while (got < sizeof b) {
        const ssize_t n = ::getrandom(b + got, sizeof b - got, 0);
        if (n > 0) got += static_cast<size_t>(n);
    }
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4, random
    // The top two bits become 10, the RFC 4122 variant: 0xFF turns into 0xBF and 0x00 into 0x80.
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
    // 38 characters with braces and hyphens, plus the terminating NUL.
    char text[39];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

}  // namespace lh
