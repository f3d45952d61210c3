#pragma once

#include <string>

#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

// One named value of an order asset or a product line: <meta name="...">value</meta>.
class AssetMeta : public SOAPParamTrimmedString {
public:
    AssetMeta();
    std::string name() const { return getAttribute("name"); }
    void setName(const std::string& name) { setAttribute("name", name, false); }
};

}  // namespace lh
