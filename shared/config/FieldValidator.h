#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

// Checks what the user typed against named rules. Each rule name may carry
// several patterns; a text is valid when one of them matches anywhere in it
// (Perl semantics, UTF-8 aware: "." is one character). Text that is not valid
// UTF-8 matches no pattern. Safe to use from several threads once built.
class FieldValidator {
public:
    // Loads name/pattern pairs; a count that is 0 or odd loads nothing.
    // Throws Error("Cannot compile a field-validation pattern") for a bad pattern.
    FieldValidator(const char* const* entries, size_t count);
    ~FieldValidator();
    FieldValidator(const FieldValidator&) = delete;
    FieldValidator& operator=(const FieldValidator&) = delete;

    // The validator of the built-in rule table, built on first use.
    static const FieldValidator& instance();

    // False when no pattern of the rule matches, or the rule is unknown.
    bool validateField(std::string_view ruleName, std::string_view text) const;

    size_t patternCount() const;

private:
    struct Pattern;
    std::multimap<std::string, std::unique_ptr<Pattern>, std::less<>> patterns_;
};

}  // namespace lh
