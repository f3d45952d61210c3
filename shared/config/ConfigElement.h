#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/config/ConfigSchema.h"
#include "shared/soap/SchemaElement.h"

namespace lh {

class ConfigArray;

// One element of the application configuration. Its getters answer the
// members' values where SchemaElement's answer the members; each throws Error
// for a member the class lacks or one of another kind.
class ConfigElement : public SchemaElementOf<ConfigElement, ConfigArray, &ConfigSchema::elements> {
public:
    using SchemaElementOf::SchemaElementOf;

    const std::string& text(std::string_view name) const;
    int32_t integer(std::string_view name) const;
    bool boolean(std::string_view name) const;
    float number(std::string_view name) const;  // decimal and money members
    double dateTime(std::string_view name) const;
};

}  // namespace lh
