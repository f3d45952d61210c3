#pragma once

#include <string>
#include <string_view>

#include "shared/soap/SchemaElement.h"
#include "wizard/MessageSchema.h"

namespace lh {

class MessageArray;

// One element of an order message, built from its class's shape. Its getters
// answer the members themselves, to be read or set.
class MessageElement : public SchemaElement {
public:
    explicit MessageElement(const ElementShape& shape);
    MessageElement(const ElementShape& shape, std::string elementName, std::string memberName);
    explicit MessageElement(std::string_view shapeName);

    MessageElement& element(std::string_view name) const;
    MessageArray& array(std::string_view name) const;

    // A value kept only on this machine and never written: the photo file an
    // UploadFile element stands for.
    const std::string& localPath() const { return localPath_; }
    void setLocalPath(std::string path) { localPath_ = std::move(path); }

private:
    std::string localPath_;
};

}  // namespace lh
