/*
 * Keeps an ordered list of texts cut from delimited input, with an index as cursor for walking it.
 * Both split and add refuse empty pieces, so an empty result from next or at means that no item
 * was there. Changing the list leaves the cursor alone, except that clear sets it back to the
 * start.
 */
#include "core/StringList.h"

#include <algorithm>
#include <utility>

#include "core/TextHelpers.h"

namespace lh {

StringList::StringList(std::string delimiters) : delimiters_(std::move(delimiters)) {}

StringList::StringList(std::string_view text, std::string delimiters)
    : delimiters_(std::move(delimiters)) {
    split(text);
}

size_t StringList::split(std::string_view text) {
    if (text.empty()) return 0;
    size_t start = 0;
    while (start < text.size()) {
        // Any single byte of the delimiters cuts: with ",;" the text "a,;b" gives "a" and "b".
        size_t end = text.find_first_of(delimiters_, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) items_.emplace_back(text.substr(start, end - start));
        // May step one past the end of the text, which ends the loop.
        start = end + 1;
    }
    return items_.size();
}

std::string StringList::join() const {
    std::string out;
    for (const std::string& item : items_) {
        out += item;
        // Writes the whole delimiter text, after the last item too: "a" and "b" with ",;" give
        // "a,;b,;".
        out += delimiters_;
    }
    return out;
}

bool StringList::add(std::string_view text) {
    if (text.empty()) return false;
    items_.emplace_back(text);
    return true;
}

void StringList::clear() {
    items_.clear();
    cursor_ = 0;
}

bool StringList::contains(std::string_view text, bool caseSensitive) const {
    return std::any_of(items_.begin(), items_.end(), [&](const std::string& item) {
        return caseSensitive ? item == text : equalsIgnoringCase(item, text);
    });
}

bool StringList::remove(std::string_view text) {
    if (text.empty()) return false;
    auto it = std::find(items_.begin(), items_.end(), text);
    if (it == items_.end()) return false;
    items_.erase(it);
    return true;
}

void StringList::assign(const StringList& other) {
    if (&other != this) items_ = other.items_;
}

std::string StringList::at(size_t index) const {
    return index < items_.size() ? items_[index] : std::string();
}

std::string StringList::next() {
    // At the end the cursor stays put, so further calls keep answering empty.
    return cursor_ < items_.size() ? items_[cursor_++] : std::string();
}

}  // namespace lh
