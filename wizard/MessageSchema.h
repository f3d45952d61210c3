#pragma once

#include <span>
#include <string_view>

#include "shared/soap/ElementSchema.h"

namespace lh {

// The element classes of every request and reply of the ordering service. Its
// elements are MessageElements, which are their members' parent.
class MessageSchema {
public:
    static const ElementSchema& elements();
    // The class of that name; Error for an unknown name (a programming slip).
    static const ElementShape& shape(std::string_view name);
    static std::span<const ElementShape> shapes();
};

}  // namespace lh
