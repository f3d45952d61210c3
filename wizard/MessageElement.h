#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shared/soap/SOAPParamStruct.h"
#include "wizard/MessageSchema.h"

namespace lh {

class MessageArray;
class SOAPParamBinary;
class SOAPParamBool;
class SOAPParamCData;
class SOAPParamFloat;
class SOAPParamInt;
class SOAPParamMoney;
class SOAPParamString;
class SOAPParamTimestamp;

// One element of an order message, built from its class's shape: the
// constructor declares the members in written order with their start state
// and declares the class's attributes. Members are reached by element name;
// asking for a member the class lacks, or as the wrong kind, throws Error.
class MessageElement : public SOAPParamStruct {
public:
    explicit MessageElement(const MessageShape& shape);
    MessageElement(const MessageShape& shape, std::string elementName, std::string memberName);
    explicit MessageElement(std::string_view shapeName);
    MessageElement(const MessageElement&) = delete;
    MessageElement& operator=(const MessageElement&) = delete;
    ~MessageElement() override;

    const MessageShape& shape() const { return *shape_; }

    SOAPParamBase& member(std::string_view elementName) const;
    SOAPParamString& text(std::string_view name) const;
    SOAPParamInt& integer(std::string_view name) const;
    SOAPParamBool& boolean(std::string_view name) const;
    SOAPParamFloat& decimal(std::string_view name) const;  // decimal and money members
    SOAPParamTimestamp& dateTime(std::string_view name) const;
    SOAPParamCData& cdata(std::string_view name) const;
    SOAPParamBinary& bytes(std::string_view name) const;
    MessageElement& element(std::string_view name) const;
    MessageArray& array(std::string_view name) const;

    // A value kept only on this machine and never written: the photo file an
    // UploadFile element stands for.
    const std::string& localPath() const { return localPath_; }
    void setLocalPath(std::string path) { localPath_ = std::move(path); }

private:
    void declareMembers();

    const MessageShape* shape_;
    std::vector<std::unique_ptr<SOAPParamBase>> owned_;
    std::string localPath_;
};

}  // namespace lh
