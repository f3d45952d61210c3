#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/config/ConfigSchema.h"
#include "shared/soap/SOAPParamStruct.h"

namespace lh {

class ConfigArray;
class SOAPParamStringArray;

// One element of the application configuration, built from its class's
// shape: the constructor declares the members in XML order with the start
// values and set states every configuration class shares.
class ConfigElement : public SOAPParamStruct {
public:
    // An element named after its class.
    explicit ConfigElement(const ConfigShape& shape);
    ConfigElement(const ConfigShape& shape, std::string elementName, std::string memberName);
    // A deep copy: every member with its value and set state, every array item.
    ConfigElement(const ConfigElement& other);
    ConfigElement& operator=(const ConfigElement&) = delete;
    ~ConfigElement() override;

    const ConfigShape& shape() const { return *shape_; }
    const char* className() const { return shape_->name; }

    // The first member with that element name; Error when the class has none.
    SOAPParamBase& member(std::string_view elementName) const;
    SOAPParamBase& memberAt(size_t index) const { return *owned_.at(index); }

    // Typed values of members; each throws Error when the member is of another kind.
    const std::string& text(std::string_view name) const;
    int32_t integer(std::string_view name) const;
    bool boolean(std::string_view name) const;
    float number(std::string_view name) const;  // float and money members
    double dateTime(std::string_view name) const;
    ConfigElement& element(std::string_view name) const;
    ConfigArray& array(std::string_view name) const;
    SOAPParamStringArray& textArray(std::string_view name) const;

private:
    void declareMembers();
    void copyMembersFrom(const ConfigElement& other);

    const ConfigShape* shape_;
    std::vector<std::unique_ptr<SOAPParamBase>> owned_;
};

}  // namespace lh
