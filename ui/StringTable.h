/*
 * Keeps strings in a map, so lookups need no resources; a derived use of the ResourceStrings
 * interface.
 */
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "ui/ResourceStrings.h"

namespace lh {

// Strings by number held in memory: for tests and tools.
class StringTable : public ResourceStrings {
public:
    StringTable() = default;
    StringTable(std::initializer_list<std::pair<const int32_t, std::string>> strings)
        : strings_(strings) {}

    // A number already present gets the new text.
    void add(int32_t id, std::string text) { strings_[id] = std::move(text); }
    bool loadString(int32_t id, std::string& text) const override {
        auto it = strings_.find(id);
        // An unknown number leaves the caller's text untouched.
        if (it == strings_.end()) return false;
        text = it->second;
        return true;
    }

private:
    std::map<int32_t, std::string> strings_;
};

}  // namespace lh
