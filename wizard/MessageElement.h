#pragma once

#include <string>

#include "shared/soap/SchemaElement.h"
#include "wizard/MessageSchema.h"

namespace lh {

class MessageArray;

// One element of an order message. Its getters answer the members themselves,
// to be read or set.
class MessageElement
    : public SchemaElementOf<MessageElement, MessageArray, &MessageSchema::elements> {
public:
    using SchemaElementOf::SchemaElementOf;

    // A value kept only on this machine and never written: the photo file an
    // UploadFile element stands for.
    const std::string& localPath() const { return localPath_; }
    void setLocalPath(std::string path) { localPath_ = std::move(path); }

private:
    std::string localPath_;
};

}  // namespace lh
