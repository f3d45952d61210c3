/*
 * Looks up, stores and copies a record's named values, the bulk copy going through set() without
 * notices so that listeners hear once.
 */
#include "library/PropertyRecord.h"

namespace lh {

const PropertyValue& PropertyRecord::get(const std::string& name) const {
    static const PropertyValue empty;
    auto it = properties_.find(name);
    return it == properties_.end() ? empty : it->second;
}

void PropertyRecord::set(const std::string& name, const PropertyValue& value, bool notify) {
    properties_[name] = value;
    dirty_ = true;
    if (notify) notifyChanged();
}

void PropertyRecord::remove(const std::string& name, bool notify) {
    properties_.erase(name);
    if (notify) notifyChanged();
}

void PropertyRecord::copyFrom(const PropertyRecord& other, bool notify) {
    for (const auto& [name, value] : other.properties_) set(name, value, false);
    if (notify) notifyChanged();
}

PropertyRecord* PropertyRecord::clone() const {
    auto* copy = new PropertyRecord;
    copy->copyFrom(*this, false);
    // Copying an empty record never reaches set(), so the mark is made here for that case as well.
    copy->dirty_ = true;
    return copy;
}

}  // namespace lh
