#pragma once

#include <cstddef>

namespace lh {

// The named field-validation rules: pairs of a rule name and a Perl-style
// pattern, kept exactly as the forms and the ordering service agree on them.
class FieldValidationRules {
public:
    // Rule name, pattern, rule name, pattern, ...
    static const char* const* entries();
    // The number of texts in entries(): twice the number of rules.
    static size_t entryCount();
};

}  // namespace lh
