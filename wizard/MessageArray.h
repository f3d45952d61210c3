#pragma once

#include "shared/soap/SchemaArray.h"

namespace lh {

class MessageElement;

// A run of order message elements of one class.
class MessageArray : public SchemaArray {
public:
    using SchemaArray::SchemaArray;

    // A new item appended to the array (made by newItem).
    MessageElement& appendNew();
    // The item at the index (null past the end).
    MessageElement* item(size_t index) const;
};

}  // namespace lh
