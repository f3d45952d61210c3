#pragma once

#include <cstdint>
#include <string>

namespace lh {

// What a product asks of a photo before it is ordered.
struct ImageRequirements {
    int32_t minimumDimension = 0;
    int32_t recommendedDimension = 0;
    bool minimumOverrideEnabled = false;
};

// What the ordering front end reads from the application configuration
// delivered by the ordering service. The program answers from its loaded
// configuration; tests answer from a table. Every query answers empty text,
// false or -1 when the configuration lacks what is asked, so ordering keeps
// working (and refuses what it cannot check) on an empty configuration.
class OrderConfig {
public:
    virtual ~OrderConfig() = default;

    // Payment-card types: display name for a type code, and back.
    virtual std::string cardTypeName(const std::string& typeCode) const = 0;
    virtual std::string cardTypeCode(const std::string& displayName) const = 0;

    // The image requirements of the product with that resource id ("2" 4x6,
    // "3" 5x7, "5" 8x10, "7" photo CD, "9" web album, "10" e-mail); false when
    // the configuration has no such product.
    virtual bool imageRequirements(const std::string& productId, ImageRequirements& out) const = 0;

    // The image dimension limits of uploads (forCD false) or CDs; -1 when the
    // configuration has none.
    virtual void imageDimensionLimits(int32_t& minShortSide, int32_t& maxLongSide,
                                      bool forCD) const = 0;

    // Text limits and property names of the content templates.
    virtual int32_t albumTitleMaxLength() const = 0;
    virtual int32_t albumCaptionMaxLength() const = 0;
    virtual std::string albumTitlePropertyName() const = 0;
    virtual std::string albumDescriptionPropertyName() const = 0;
    virtual std::string albumCaptionPropertyName() const = 0;
    virtual std::string albumRotationPropertyName() const = 0;
    virtual std::string emailAlbumTitlePropertyName() const = 0;
    virtual std::string emailCaptionPropertyName() const = 0;
    virtual std::string printEffectPropertyName() const = 0;
};

}  // namespace lh
