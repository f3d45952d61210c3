/*
 * Turns resource texts and numbers into short display texts and percentages. The tray tip is
 * filled by fillText first and cut by cutToCharacters last, so the limit covers the inserted count
 * too.
 */
#include "wizard/program/WizardText.h"

#include <vector>

#include "resources/ResourceLibrary.h"

namespace lh {

std::string wizardString(uint32_t id) {
    return ResourceLibrary::instance().string(id);
}

std::string fillText(const std::string& format, std::initializer_list<std::string> arguments) {
    std::string out;
    auto next = arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A "%" ending the text pairs with '\0', matches no mark and is copied as it is.
        const char mark = i + 1 < format.size() ? format[i + 1] : '\0';
        if (c == '%' && mark == '%') {
            out += '%';
            ++i;
        } else if (c == '%' && (mark == 'd' || mark == 's')) {
            if (next != arguments.end()) out += *next++;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string cutToCharacters(const std::string& text, size_t characters) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A continuation byte belongs to the character before it.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Tested only where a character starts, so the last kept character keeps all its
        // continuation bytes.
        if (count == characters) return text.substr(0, i);
        ++count;
    }
    return text;
}

std::string trayTipText(const std::string& idleTip, const std::string& queuedFormat, size_t count) {
    const std::string tip =
        count == 0 ? idleTip
                   : fillText(queuedFormat, {std::to_string(count), count > 1 ? "s" : ""});
    return cutToCharacters(tip, kTrayTipCharacters);
}

std::string sendingTimeText(uint64_t bytes, uint32_t bytesPerMinute) {
    // Rounds down: 500000 bytes at 165000 give 3. A zero rate gives 0 minutes instead of dividing
    // by zero.
    const uint64_t minutes = bytesPerMinute ? bytes / bytesPerMinute : 0;
    if (minutes == 0) return "Less than a minute";
    return std::to_string(minutes) + " minute(s)";
}

int32_t percentDone(int32_t position, int32_t maximum) {
    if (maximum <= 0) return 100;
    // Widened first, as position x 100 passes 32 bits above 21474836. Adding maximum - 1 rounds
    // up: 1 of 3 gives 102 / 3 = 34.
    const int64_t scaled = static_cast<int64_t>(position) * 100;
    return static_cast<int32_t>((scaled + maximum - 1) / maximum);
}

}  // namespace lh
