#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Text helpers that do not depend on the process locale: every number is
// written and read with a period as decimal separator.
namespace lh {

// Removes leading and trailing blanks, tabs and line breaks.
std::string_view trimWhiteSpace(std::string_view text);

// printf("%.Nf") of the value, always with a period.
std::string formatFixed(double value, int decimals);

// printf("%02d"): at least two digits, a zero first for 0 to 9 (card months).
std::string formatTwoDigits(int value);

// The C library's atof with a period as separator: leading white space skipped,
// the longest number prefix converted; 0 when there is none.
double parseDouble(std::string_view text);

// atol with wrap-around: optional sign, leading white space skipped, digits up
// to the first non-digit, accumulated modulo 2^32.
int32_t parseInt32(std::string_view text);

// Case-insensitive equality over whole code points (simple Unicode case folding).
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// `text` with A to Z made a to z and every other byte as it was, whatever the
// locale: for names that fold the same on every machine (file extensions,
// settings key names).
std::string toLowerAscii(std::string_view text);

// `pattern` with each "%s" replaced by the next argument, in order. A "%s"
// left without an argument stays as it is, and arguments left over are
// dropped; nothing else in the pattern is read (a lone "%" is copied), so a
// text from outside can never make it read past its arguments.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> arguments);

}  // namespace lh
