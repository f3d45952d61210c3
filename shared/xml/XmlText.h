#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text forms of the XML writer: escaped text and attribute values.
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

// The attribute text of an attribute-form field: trimmed, one leading and one
// trailing double quote removed, any other double quote as "&quot;".
std::string quoteAttributeValue(std::string_view text);

// An attribute or namespace value as an element's start tag writes it: trimmed,
// one leading and one trailing double quote removed, the rest XML-escaped.
std::string safeAttributeValue(std::string_view text);

}  // namespace lh
