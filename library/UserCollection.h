#pragma once

#include <cstdint>
#include <string>

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/Uuid.h"

namespace lh {

// The descriptor of one of the user's own collections. Its photos live in an
// item-store file named after the key; the list that owns the descriptor keeps
// it in "collections.vsq". Listeners hear 0 when the name changes.
class UserCollection : public Counted {
public:
    static constexpr int32_t kPlain = 0;
    static constexpr int32_t kFolder = 1;
    static constexpr int32_t kRating = 2;

    UserCollection(const std::string& name, const Uuid& key, int32_t type)
        : name_(name), key_(key), type_(type) {}

    const std::string& name() const { return name_; }
    const Uuid& key() const { return key_; }
    int32_t type() const { return type_; }

    // Renames the collection; the owning list stores it and tells its own
    // listeners. The same name changes nothing.
    void setName(const std::string& name);

    ListenerSet<CodeListener>& listeners() { return listeners_; }

private:
    ListenerSet<CodeListener> listeners_;
    std::string name_;
    Uuid key_;
    int32_t type_;
};

}  // namespace lh
