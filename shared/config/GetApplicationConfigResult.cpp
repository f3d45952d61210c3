/*
 * Builds the configuration's root, making it the parent of its first three members and recording
 * the schema location for the host set at that moment.
 */
#include "shared/config/GetApplicationConfigResult.h"

namespace lh {

GetApplicationConfigResult::GetApplicationConfigResult()
    : ConfigElement(ConfigSchema::shape("GetApplicationConfigResult")) {
    for (size_t i = 0; i < 3; ++i) memberAt(i).setParent(this);
    addAttributeNs("xsi:schemaLocation", ConfigSchema::schemaLocation());
}

}  // namespace lh
