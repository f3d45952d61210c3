#pragma once

#include "shared/soap/SchemaArray.h"

namespace lh {

class ConfigElement;

// An array member of the configuration whose items are configuration elements
// of one class.
class ConfigArray : public SchemaArray {
public:
    using SchemaArray::SchemaArray;

    // The item at the index (null past the end).
    ConfigElement* item(size_t index) const;
};

}  // namespace lh
