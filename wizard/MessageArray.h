#pragma once

#include "shared/soap/SchemaArray.h"
#include "wizard/MessageElement.h"

namespace lh {

// A run of order message elements of one class.
class MessageArray : public SchemaArrayOf<MessageElement> {
public:
    using SchemaArrayOf::SchemaArrayOf;
};

}  // namespace lh
