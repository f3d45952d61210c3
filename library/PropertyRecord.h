#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "core/WordSort.h"
#include "library/PropertyValue.h"

namespace lh {

// The named, typed values that describe one item, collection entry or task.
// Names are ordered by the word sort; two names are one key only when they
// are the same text. Listeners hear code 0 when the record changes.
class PropertyRecord : public Counted {
public:
    using Map = std::map<std::string, PropertyValue, WordLess>;

    // The value under `name`, or a shared null value when absent.
    const PropertyValue& get(const std::string& name) const;
    // Stores a copy and marks the record dirty.
    void set(const std::string& name, const PropertyValue& value, bool notify);
    // Erases the name; with `notify` the listeners hear of it even when absent.
    void remove(const std::string& name, bool notify);
    bool contains(const std::string& name) const { return properties_.count(name) != 0; }
    int32_t count() const { return static_cast<int32_t>(properties_.size()); }

    // Sets every value of `other`; names it lacks stay. One notification at the end.
    void copyFrom(const PropertyRecord& other, bool notify);
    // A new, unheld record with the same values; it is dirty.
    PropertyRecord* clone() const;

    bool isDirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }

    Map::const_iterator begin() const { return properties_.begin(); }
    Map::const_iterator end() const { return properties_.end(); }

    ListenerSet<CodeListener>& listeners() { return listeners_; }
    void notifyChanged() { listeners_.notify(this, int32_t(0)); }

private:
    ListenerSet<CodeListener> listeners_;
    Map properties_;
    bool dirty_ = false;
};

}  // namespace lh
