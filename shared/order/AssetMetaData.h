#pragma once

#include <memory>
#include <string>

#include "shared/order/AssetMeta.h"
#include "shared/soap/SOAPParamArray.h"

namespace lh {

// The "metaData" list of an order asset or a product line; always written,
// an empty list as its wrapper element alone.
class AssetMetaData : public SOAPParamArray {
public:
    AssetMetaData();
    std::unique_ptr<SOAPParamBase> newItem() override;
    // Appends a meta item with that name and value.
    AssetMeta* add(const std::string& name, const std::string& value);
    AssetMeta* metaAt(size_t index) const { return dynamic_cast<AssetMeta*>(itemAt(index)); }
};

}  // namespace lh
