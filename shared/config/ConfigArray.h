#pragma once

#include <memory>
#include <string>

#include "shared/config/ConfigSchema.h"
#include "shared/soap/SOAPParamArray.h"

namespace lh {

class ConfigElement;

// An array member of the configuration whose items are configuration elements
// of one class. New items take the array's namespace and the array's parent.
class ConfigArray : public SOAPParamArray {
public:
    ConfigArray(const ConfigShape& itemShape, std::string elementName, std::string memberName,
                std::string namespaceUri);

    std::unique_ptr<SOAPParamBase> newItem() override;

    // The item at the index (null past the end).
    ConfigElement* item(size_t index) const;
    const ConfigShape& itemShape() const { return *itemShape_; }

private:
    const ConfigShape* itemShape_;
};

}  // namespace lh
