#include "shared/order/OrderAsset.h"

namespace lh {

OrderAsset::OrderAsset() : SOAPParamStruct("orderAsset", "orderAsset", "", nullptr) {
    for (const char* name : {"imageFile", "thumbnailFile", "tdwID", "imageDimensionLong",
                             "imageDimensionShort", "orientation", "Rotation"})
        addAttributeNs(name, "");
    // The written order, which readers of the file expect.
    addChild(&metaData_);
    addChild(&orderInfo_);
    addChild(&globalAssetId_);
    addChild(&clientId_);
    addChild(&hasInstantFix_);
    addChild(&assetStatus_);
    addChild(&displayIndex_);
    addChild(&downsized_);
    // Truth values are always written, "false" until set.
    hasInstantFix_.setIsSet(true);
    downsized_.setIsSet(true);
}

}  // namespace lh
