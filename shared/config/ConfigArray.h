#pragma once

#include "shared/config/ConfigElement.h"
#include "shared/soap/SchemaArray.h"

namespace lh {

// An array member of the configuration whose items are configuration elements
// of one class.
class ConfigArray : public SchemaArrayOf<ConfigElement> {
public:
    using SchemaArrayOf::SchemaArrayOf;
};

}  // namespace lh
