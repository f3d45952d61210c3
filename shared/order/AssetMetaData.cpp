/*
 * Builds the list of named values; reading and adding both produce AssetMeta items.
 */
#include "shared/order/AssetMetaData.h"

namespace lh {

AssetMetaData::AssetMetaData() : SOAPParamArray("metaData", "metaData", "", nullptr) {
    setIsSet(true);
}

std::unique_ptr<SOAPParamBase> AssetMetaData::newItem() {
    return std::make_unique<AssetMeta>();
}

// The name is not looked up first, so adding it twice hands over two items.
AssetMeta* AssetMetaData::add(const std::string& name, const std::string& value) {
    auto meta = std::make_unique<AssetMeta>();
    meta->setName(name);
    meta->setValue(value);
    return static_cast<AssetMeta*>(addItem(std::move(meta)));
}

}  // namespace lh
