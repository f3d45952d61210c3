/*
 * Describes one photo of an order as a tree of parameter objects. The plain facts about the image
 * are attributes of the element itself, while the lists and state values are member objects that
 * the constructor registers with the base struct by address. The accessors hand out references to
 * those same members, so a change made through them is a change to the document, with no step to
 * store it back.
 */
#pragma once

#include <string>

#include "shared/order/AssetMetaData.h"
#include "shared/order/OrderInfo.h"
#include "shared/soap/SOAPParamBool.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamStruct.h"
#include "shared/soap/SOAPParamTrimmedString.h"

namespace lh {

// One photo of an order: its file, size and identity as attributes
// ("imageFile", "thumbnailFile", "tdwID", "imageDimensionLong",
// "imageDimensionShort", "orientation", "Rotation", all written even while
// empty), its meta list, its product lines and its state.
class OrderAsset : public SOAPParamStruct {
public:
    static constexpr const char* kQueued = "assetQueued";
    static constexpr const char* kSent = "assetSent";

    OrderAsset();
    // A copy could carry over child pointers that still lead into the source object, so copying is
    // ruled out; declaring this also leaves the class without a move.
    OrderAsset(const OrderAsset&) = delete;

    std::string imageFile() const { return getAttribute("imageFile"); }
    void setImageFile(const std::string& path) { setAttribute("imageFile", path, false); }
    std::string tdwId() const { return getAttribute("tdwID"); }
    void setTdwId(const std::string& id) { setAttribute("tdwID", id, false); }

    AssetMetaData& metaData() { return metaData_; }
    OrderInfo& orderInfo() { return orderInfo_; }
    const OrderInfo& orderInfo() const { return orderInfo_; }
    // A shortcut to the array inside orderInfo_, not a second list: lines added here also appear
    // through orderInfo().
    SkuArray& skuArray() { return orderInfo_.skuArray(); }
    SOAPParamTrimmedString& globalAssetId() { return globalAssetId_; }
    const SOAPParamTrimmedString& globalAssetId() const { return globalAssetId_; }
    SOAPParamInt& clientId() { return clientId_; }
    SOAPParamBool& hasInstantFix() { return hasInstantFix_; }
    SOAPParamTrimmedString& assetStatus() { return assetStatus_; }
    const SOAPParamTrimmedString& assetStatus() const { return assetStatus_; }
    SOAPParamInt& displayIndex() { return displayIndex_; }
    SOAPParamBool& downsized() { return downsized_; }
    const SOAPParamBool& downsized() const { return downsized_; }

private:
    // The order of the written elements follows the addChild calls in the constructor, not the
    // order of these declarations.
    AssetMetaData metaData_;
    OrderInfo orderInfo_;
    SOAPParamTrimmedString globalAssetId_{"globalAssetID", "globalAssetID"};
    SOAPParamInt clientId_{"clientId", "clientId"};
    SOAPParamBool hasInstantFix_{"HasInstantFix", "HasInstantFix"};
    SOAPParamTrimmedString assetStatus_{"assetStatus", "assetStatus"};
    SOAPParamInt displayIndex_{"displayIndex", "displayIndex"};
    SOAPParamBool downsized_{"downsized", "downsized"};
};

}  // namespace lh
