#pragma once

#include "ordering/OrderConfig.h"

namespace lh {

class ApplicationConfig;

// The ordering front end's view of the application configuration store.
// The store is not owned and may be reloaded between calls.
class AppOrderConfig : public OrderConfig {
public:
    explicit AppOrderConfig(const ApplicationConfig& config) : config_(config) {}

    std::string cardTypeName(const std::string& typeCode) const override;
    std::string cardTypeCode(const std::string& displayName) const override;
    bool imageRequirements(const std::string& productId, ImageRequirements& out) const override;
    void imageDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide,
                              bool forCD) const override;
    int32_t albumTitleMaxLength() const override;
    int32_t albumCaptionMaxLength() const override;
    std::string albumTitlePropertyName() const override;
    std::string albumDescriptionPropertyName() const override;
    std::string albumCaptionPropertyName() const override;
    std::string albumRotationPropertyName() const override;
    std::string emailAlbumTitlePropertyName() const override;
    std::string emailCaptionPropertyName() const override;
    std::string printEffectPropertyName() const override;

private:
    const ApplicationConfig& config_;
};

}  // namespace lh
