#include "library/UserCollection.h"

namespace lh {

void UserCollection::setName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    listeners_.notify(this, int32_t(0));
}

}  // namespace lh
