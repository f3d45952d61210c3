#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

// A list of non-empty texts split from and joined with a delimiter text, with a
// cursor for walking it. Texts are UTF-8; delimiters are single bytes.
class StringList {
public:
    // An empty list; `delimiters` is both the set of split characters and the
    // separator that join writes after each item.
    explicit StringList(std::string delimiters);
    // The non-empty runs of `text` between delimiters, in order.
    StringList(std::string_view text, std::string delimiters);

    // Appends the pieces of `text` cut at every delimiter character (runs of
    // delimiters count as one, no empty piece). Answers the number of items now
    // in the list; an empty text adds nothing and answers 0.
    size_t split(std::string_view text);
    // Every item followed by the delimiter text.
    std::string join() const;
    // Appends a non-empty text; false for an empty one.
    bool add(std::string_view text);
    void clear();
    // Whether an item equals the text, exactly or ignoring case.
    bool contains(std::string_view text, bool caseSensitive) const;
    // Removes the first item equal to the text (case-sensitive). Answers whether
    // one was removed; always false for an empty text.
    bool remove(std::string_view text);
    // Replaces the items by copies of the other list's; delimiters and cursor stay.
    void assign(const StringList& other);

    size_t count() const { return items_.size(); }
    // The item at `index`, empty when out of range.
    std::string at(size_t index) const;
    // The item at the cursor, moving the cursor on; empty at the end.
    std::string next();
    void setCursor(size_t cursor) { cursor_ = cursor; }
    size_t cursor() const { return cursor_; }

    const std::vector<std::string>& items() const { return items_; }
    const std::string& delimiters() const { return delimiters_; }

private:
    std::vector<std::string> items_;
    std::string delimiters_;
    size_t cursor_ = 0;
};

}  // namespace lh
