/*
 * Builds the configuration's element table once from embedded text and forms namespace texts from
 * a host name that can be changed while running. The table receives the function that forms its
 * namespace, not a finished text.
 */
#include "shared/config/ConfigSchema.h"

#include <mutex>

#include "shared/config/ConfigArray.h"
#include "shared/config/ConfigElement.h"

namespace lh {

namespace {

// The table, ConfigSchema.txt, is a raw string literal.
constexpr char kTable[] =
#include "shared/config/ConfigSchema.txt"
    ;

std::mutex hostMutex;
// The returned reference is unguarded, so callers hold hostMutex for as long as they use it.
std::string& hostSetting() {
    static std::string host;
    return host;
}

}  // namespace

const ElementSchema& ConfigSchema::elements() {
    static const ElementSchemaOf<ConfigElement, ConfigArray> elements(kTable, false,
                                                                      &globalTypesNamespace);
    return elements;
}

const ElementShape& ConfigSchema::shape(std::string_view className) {
    return elements().shape(className);
}

std::span<const ElementShape> ConfigSchema::shapes() {
    return elements().shapes();
}

void ConfigSchema::setWebHost(const std::string& host) {
    std::lock_guard lock(hostMutex);
    hostSetting() = host;
}

std::string ConfigSchema::webHost() {
    std::lock_guard lock(hostMutex);
    // The result is a copy made under the lock, so a later setWebHost cannot change it in the
    // caller's hands.
    return hostSetting().empty() ? std::string(kDefaultWebHost) : hostSetting();
}

std::string ConfigSchema::globalTypesNamespace() {
    // webHost() takes hostMutex itself, and a std::mutex is not recursive, so this must not run
    // with the lock held.
    return "urn:" + webHost() + ":XML-Library/vizo/GlobalTypes/01";
}

std::string ConfigSchema::schemaLocation() {
    return "urn:" + webHost() +
           ":XML-Interface/vizo/OVRA/Method/GetApplicationConfigResponse/01"
           "..\\schema_library\\m_GetApplicationConfigResponseParams.xsd";
}

}  // namespace lh
