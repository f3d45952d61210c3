#include "ordering/AppOrderConfig.h"

#include "shared/config/ApplicationConfig.h"
#include "shared/config/ConfigElement.h"

namespace lh {

std::string AppOrderConfig::cardTypeName(const std::string& typeCode) const {
    return config_.cardTypeName(typeCode);
}

std::string AppOrderConfig::cardTypeCode(const std::string& displayName) const {
    return config_.cardTypeCode(displayName);
}

bool AppOrderConfig::imageRequirements(const std::string& productId, ImageRequirements& out) const {
    const ConfigElement* product = config_.findProductByResourceId(productId);
    if (!product) return false;
    const ConfigElement& requirements = product->element("ImageRequirements");
    out.minimumDimension = static_cast<int32_t>(requirements.number("MinimumDimension"));
    out.recommendedDimension = static_cast<int32_t>(requirements.number("RecommendedDimension"));
    out.minimumOverrideEnabled = requirements.boolean("MinimumDimensionOverrideEnabled");
    return true;
}

void AppOrderConfig::imageDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide,
                                          bool forCD) const {
    minShortSide = -1;
    maxLongSide = -1;
    config_.imageDimensionLimits(minShortSide, maxLongSide,
                                 forCD ? ApplicationConfig::kCD : ApplicationConfig::kUpload);
}

int32_t AppOrderConfig::albumTitleMaxLength() const {
    return config_.albumTitleMaxLength();
}
int32_t AppOrderConfig::albumCaptionMaxLength() const {
    return config_.albumCaptionMaxLength();
}
std::string AppOrderConfig::albumTitlePropertyName() const {
    return config_.albumTitlePropertyName();
}
std::string AppOrderConfig::albumDescriptionPropertyName() const {
    return config_.albumDescriptionPropertyName();
}
std::string AppOrderConfig::albumCaptionPropertyName() const {
    return config_.albumCaptionPropertyName();
}
std::string AppOrderConfig::albumRotationPropertyName() const {
    return config_.albumRotationPropertyName();
}
std::string AppOrderConfig::emailAlbumTitlePropertyName() const {
    return config_.emailAlbumTitlePropertyName();
}
std::string AppOrderConfig::emailCaptionPropertyName() const {
    return config_.emailCaptionPropertyName();
}
std::string AppOrderConfig::printEffectPropertyName() const {
    return config_.printEffectPropertyName();
}

}  // namespace lh
