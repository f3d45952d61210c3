#pragma once

#include "shared/soap/ElementSchema.h"

namespace lh {

// The element classes of every request and reply of the ordering service. Its
// elements are MessageElements, which are their members' parent.
class MessageSchema {
public:
    static const ElementSchema& elements();
};

}  // namespace lh
