#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shared/soap/ElementSchema.h"

namespace lh {

// The table of every element class of the application configuration. Its
// elements are ConfigElements, which leave their members' parent unset.
class ConfigSchema {
public:
    static const ElementSchema& elements();
    // The class of that name; throws Error for an unknown name (a programming slip).
    static const ElementShape& shape(std::string_view className);
    static std::span<const ElementShape> shapes();

    // The host name from which the schema namespaces are formed; a setting of
    // the program ("WebHost"), handed over at start. Empty restores the default.
    static void setWebHost(const std::string& host);
    static std::string webHost();
    static std::string globalTypesNamespace();
    static std::string schemaLocation();

    static constexpr const char* kWebHostSetting = "WebHost";
    static constexpr const char* kDefaultWebHost = "www.lumenhaven.com";
};

}  // namespace lh
