#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text forms shared by the XML writer and its readers. Every number is written
// and read with a period as decimal separator whatever the process locale is.
namespace lh {

// XML escaping of UTF-8 text: '"' '\'' '&' '<' '>' become entities, every code
// point above 0x7F becomes one "&#x...;" reference in upper-case hex with at
// least two digits, and a byte that is not part of valid UTF-8 is referenced by
// its byte value. Control characters pass unchanged. Never more than six output
// bytes per input byte.
std::string xmlEscape(std::string_view text);

// The same into a caller's buffer, which must hold six bytes per input byte and
// a terminating NUL. Answers the number of bytes written (without the NUL), or 0
// when the buffer is too small or an argument is null.
size_t xmlEscape(const char* text, size_t length, char* buffer, size_t bufferSize);

// Removes leading and trailing blanks, tabs and line breaks.
std::string_view trimWhiteSpace(std::string_view text);

// The attribute text of an attribute-form field: trimmed, one leading and one
// trailing double quote removed, any other double quote as "&quot;".
std::string quoteAttributeValue(std::string_view text);

// An attribute or namespace value as an element's start tag writes it: trimmed,
// one leading and one trailing double quote removed, the rest XML-escaped.
std::string safeAttributeValue(std::string_view text);

// printf("%.Nf") of the value, always with a period.
std::string formatFixed(double value, int decimals);

// The C library's atof with a period as separator: leading white space skipped,
// the longest number prefix converted; 0 when there is none.
double parseDouble(std::string_view text);

// atol with wrap-around: optional sign, leading white space skipped, digits up
// to the first non-digit, accumulated modulo 2^32.
int32_t parseInt32(std::string_view text);

// Case-insensitive equality over whole code points (simple Unicode case folding).
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

}  // namespace lh
