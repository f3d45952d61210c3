/*
 * Compiles name and pattern pairs with PCRE2 and tests texts against all patterns filed under a
 * name. The patterns are compiled in the constructor and only read afterwards.
 */
#include "shared/config/FieldValidator.h"

// Must come before pcre2.h, which uses it to map the generic function names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "core/Exception.h"
#include "core/Utf8.h"
#include "shared/config/FieldValidationRules.h"

namespace lh {

struct FieldValidator::Pattern {
    explicit Pattern(const char* text) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text), PCRE2_ZERO_TERMINATED, PCRE2_UTF,
                             &error, &offset, nullptr);
        // A throwing constructor skips its own destructor; nothing leaks, as there is no compiled
        // code to free.
        if (!code) throw Error("Cannot compile a field-validation pattern");
    }
    ~Pattern() { pcre2_code_free(code); }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    bool matches(std::string_view text) const {
        // Each call gets its own match data, so concurrent matches share only the read-only
        // compiled pattern.
        pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
        if (!data) return false;
        // The subject was checked to be UTF-8 before.
        const char* subject = text.empty() ? "" : text.data();
        int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), 0,
                             PCRE2_NO_UTF_CHECK, data, nullptr);
        pcre2_match_data_free(data);
        // Negative results cover both "no match" and matching errors, so an error counts as a
        // mismatch.
        return rc >= 0;
    }

    pcre2_code* code = nullptr;
};

FieldValidator::FieldValidator(const char* const* entries, size_t count) {
    if (!entries || count == 0 || count % 2 != 0) return;
    for (size_t i = 0; i < count; i += 2)
        patterns_.emplace(entries[i], std::make_unique<Pattern>(entries[i + 1]));
}

// Defined here because destroying the unique_ptrs needs the complete Pattern type.
FieldValidator::~FieldValidator() = default;

const FieldValidator& FieldValidator::instance() {
    static const FieldValidator validator(FieldValidationRules::entries(),
                                          FieldValidationRules::entryCount());
    return validator;
}

bool FieldValidator::validateField(std::string_view ruleName, std::string_view text) const {
    // This check must come first: matching runs with PCRE2_NO_UTF_CHECK, whose behaviour on
    // invalid UTF-8 is undefined.
    if (!isValidUtf8(text)) return false;
    auto [begin, end] = patterns_.equal_range(ruleName);
    for (auto it = begin; it != end; ++it)
        if (it->second->matches(text)) return true;
    return false;
}

size_t FieldValidator::patternCount() const {
    return patterns_.size();
}

}  // namespace lh
