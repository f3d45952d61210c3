/*
 * Shadows the member getters of SchemaElement with ones that go on to return the member's value.
 * The qualified calls reach the base getter; without the qualifier each method would call itself.
 * The float getter needs none, since decimal has a different name.
 */
#include "shared/config/ConfigElement.h"

#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamFloat.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "shared/soap/SOAPParamTimestamp.h"

namespace lh {

const std::string& ConfigElement::text(std::string_view name) const {
    return SchemaElement::text(name).value();
}

int32_t ConfigElement::integer(std::string_view name) const {
    return SchemaElement::integer(name).value();
}

bool ConfigElement::boolean(std::string_view name) const {
    return SchemaElement::boolean(name).value();
}

float ConfigElement::number(std::string_view name) const {
    return decimal(name).value();
}

double ConfigElement::dateTime(std::string_view name) const {
    return SchemaElement::dateTime(name).value();
}

}  // namespace lh
