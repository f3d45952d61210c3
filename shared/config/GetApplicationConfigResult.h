#pragma once

#include "shared/config/ConfigElement.h"

namespace lh {

// The root of the application configuration, empty after construction.
class GetApplicationConfigResult : public ConfigElement {
public:
    GetApplicationConfigResult();

    ConfigElement& application() const { return element("Application"); }
    ConfigElement& catalog() const { return element("Catalog"); }
    ConfigElement& taxes() const { return element("Taxes"); }
    ConfigElement& assetDefinition() const { return element("AssetDefinition"); }
};

}  // namespace lh
