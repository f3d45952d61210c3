#include "shared/soap/ElementSchema.h"

#include "core/Exception.h"

namespace lh {

const ElementShape& ElementSchema::shape(std::string_view name) const {
    for (const ElementShape& s : shapes_)
        if (name == s.name) return s;
    throw Error("Unknown element class");
}

}  // namespace lh
