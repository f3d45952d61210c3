#pragma once

#include <string>

#include "shared/soap/SOAPParamFloat.h"

namespace lh {

// An amount: a parent element writes it with two decimals and no line break
// after it; as an attribute or an array item it is written "%.4f" like any
// number field.
class SOAPParamMoney : public SOAPParamFloat {
public:
    SOAPParamMoney(std::string elementName, std::string memberName, std::string namespaceUri = {},
                   SOAPParamBase* parent = nullptr);

    void toXml(std::string& out, int nameMode) const override;

    static constexpr int kDecimals = 2;
};

}  // namespace lh
