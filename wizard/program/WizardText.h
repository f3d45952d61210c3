#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace lh {

// The resource library's text `id`.
std::string wizardString(uint32_t id);

// Fills the "%d" and "%s" marks of a resource text, in order, with the
// arguments (numbers already written as text); "%%" is a percent sign. A
// mark without an argument is left out; other "%" signs stay as they are.
// The text is never handed to printf.
std::string fillText(const std::string& format, std::initializer_list<std::string> arguments);

// The first `characters` characters of a UTF-8 text (never half a character).
std::string cutToCharacters(const std::string& text, size_t characters);

// The tray icon's tip: `idleTip` with no order queued, else `queuedFormat`
// with the count and "s" (more than one) or "" (one); at most 63 characters,
// what the notification area holds.
std::string trayTipText(const std::string& idleTip, const std::string& queuedFormat, size_t count);
constexpr size_t kTrayTipCharacters = 63;

// How long `bytes` take at `bytesPerMinute`: "%d minute(s)" with whole
// minutes, or "Less than a minute".
std::string sendingTimeText(uint64_t bytes, uint32_t bytesPerMinute);
// The rates of the time estimate, slowest first, in bytes per minute.
constexpr uint32_t kSendingRates[4] = {165000, 315000, 1440000, 10800000};

// ceil(position x 100 / maximum); 100 when the maximum is 0 or less.
int32_t percentDone(int32_t position, int32_t maximum);

}  // namespace lh
