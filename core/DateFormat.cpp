/*
 * Writes dates in the words and order of a locale. Loading a locale copies its day and month names
 * out of the C library and translates its strftime date form into a picture, the small language
 * that formatting reads. Formatting then walks a picture from left to right, taking each run of
 * the same letter as one field and copying the rest. The two halves must agree on quoting, since
 * literal text from the locale passes through the picture before it reaches the output.
 */
#include "core/DateFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <new>

namespace lh {

namespace {

constexpr const char* kFallbackPicture = "MM/dd/yy";

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Literal text inside a picture: quoted when it holds letters or quotes, so
// none of it can be read as a picture letter.
void appendLiteral(std::string& picture, std::string_view text) {
    // For example, "%d de %B" becomes "dd' de 'MMMM"; without the quotes, the "d" of "de" would
    // print as a day number. Spaces, dots and slashes need no quotes.
    bool needsQuotes = false;
    for (char c : text)
        if (isAsciiLetter(c) || c == '\'') needsQuotes = true;
    if (!needsQuotes) {
        picture += text;
        return;
    }
    picture += '\'';
    for (char c : text) {
        if (c == '\'') picture += '\'';
        picture += c;
    }
    picture += '\'';
}

// A width of 1 adds no zeros, so 5 gives "5" with one digit and "05" with two. A longer value is
// written whole: the width is only a minimum.
void appendNumber(std::string& out, int value, int minDigits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", minDigits, value);
    out += buffer;
}

// Whether the picture shows a day number (d or dd outside quotes), which calls
// for the month names that follow a day.
bool hasDayNumber(std::string_view picture) {
    bool quoted = false;
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            // A doubled quote flips this twice and so leaves the state as it was, which matches
            // how format() treats it.
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || c != 'd') {
            ++i;
            continue;
        }
        std::size_t run = 0;
        while (i < picture.size() && picture[i] == 'd') ++run, ++i;
        // Three or more letters are a weekday name, not a number: "dddd, MMMM" takes the
        // standalone month name, "d MMMM" the one that follows a day.
        if (run <= 2) return true;
    }
    return false;
}

}  // namespace

DateFormat DateFormat::forLocale(const char* name) {
    // Only the time category is loaded, into a separate locale object; the process's own locale
    // stays as it is.
    locale_t locale = newlocale(LC_TIME_MASK, name, static_cast<locale_t>(0));
    if (!locale) locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    // The C locale is built in; only a lack of memory refuses it.
    if (!locale) throw std::bad_alloc();
    Names names;
    for (int i = 0; i < 7; ++i) {
        names.days[i] = nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), locale);
        names.shortDays[i] = nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), locale);
    }
    for (int i = 0; i < 12; ++i) {
        // The C library's plain month names are the forms that follow a day
        // number; its alternative names are the forms that stand alone.
        names.monthsAfterDay[i] = nl_langinfo_l(static_cast<nl_item>(MON_1 + i), locale);
        names.months[i] = nl_langinfo_l(static_cast<nl_item>(ALTMON_1 + i), locale);
        names.shortMonths[i] = nl_langinfo_l(static_cast<nl_item>(_NL_ABALTMON_1 + i), locale);
        // A locale may leave the alternative forms empty; the plain names then serve for both
        // uses, so the month tables are not left blank for it.
        if (names.months[i].empty()) names.months[i] = names.monthsAfterDay[i];
        if (names.shortMonths[i].empty())
            names.shortMonths[i] = nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), locale);
    }
    names.shortDatePicture = pictureFromStrftime(nl_langinfo_l(D_FMT, locale));
    if (names.shortDatePicture.empty()) names.shortDatePicture = kFallbackPicture;
    // The strings returned by nl_langinfo_l belong to the locale, so the names must be copied
    // before it is freed.
    freelocale(locale);
    return DateFormat(std::move(names));
}

const DateFormat& DateFormat::userDefault() {
    // The first call builds this, and later changes to the environment have no effect. If building
    // it throws, the next call tries again.
    static const DateFormat format = forLocale("");
    return format;
}

std::string DateFormat::format(const DateTime& date, std::string_view picture) const {
    // This check also protects the name tables below, which are indexed by month - 1 and by the
    // weekday without further tests.
    if (!date.isValidDate()) return std::string();
    const bool afterDay = hasDayNumber(picture);
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {
            // A doubled quote is tested first, inside or outside quoted text, so that it prints
            // one quote and does not open or close a section.
            if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                out += '\'';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
            continue;
        }
        if (quoted || (c != 'd' && c != 'M' && c != 'y')) {
            out += c;
            ++i;
            continue;
        }
        // The whole run is consumed before a form is chosen, so "MMMMM" is one full month name and
        // not a name followed by a number.
        std::size_t run = 0;
        while (i < picture.size() && picture[i] == c) ++run, ++i;
        if (c == 'd') {
            if (run <= 2)
                appendNumber(out, date.day, static_cast<int>(run));
            else
                out += (run == 3 ? names_.shortDays : names_.days)[date.dayOfWeek()];
        } else if (c == 'M') {
            if (run <= 2)
                appendNumber(out, date.month, static_cast<int>(run));
            else if (run == 3)
                out += names_.shortMonths[date.month - 1];
            else
                out += (afterDay ? names_.monthsAfterDay : names_.months)[date.month - 1];
        } else {
            if (run <= 2)
                appendNumber(out, date.year % 100, static_cast<int>(run));
            else
                appendNumber(out, date.year, 4);
        }
    }
    return out;
}

std::string DateFormat::pictureFromStrftime(std::string_view format) {
    std::string picture;
    std::string literal;
    // Literal text is collected until a date part follows, then quoted as one piece. Flushing must
    // come before the part is added, or the text would land behind it.
    auto flush = [&] {
        appendLiteral(picture, literal);
        literal.clear();
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            literal += format[i];
            continue;
        }
        // %[flags][width][E|O]conversion; only the "no padding" flag matters here.
        ++i;
        // For example, "%-d.%-m.%Y" gives "d.M.yyyy", while "%d.%m.%Y" gives "dd.MM.yyyy".
        bool unpadded = false;
        while (i < format.size() &&
               std::string_view("-_0^#").find(format[i]) != std::string_view::npos)
            unpadded |= format[i++] == '-';
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        if (i < format.size() && (format[i] == 'E' || format[i] == 'O')) ++i;
        // A format that ends in the middle of a conversion stops here; the text gathered so far is
        // still flushed after the loop.
        if (i >= format.size()) break;
        const char* part = nullptr;
        switch (format[i]) {
            case 'd':
                part = unpadded ? "d" : "dd";
                break;
            case 'e':
                // strftime pads this day with a space; the picture has no such form, so the
                // padding is dropped.
                part = "d";
                break;
            case 'm':
                part = unpadded ? "M" : "MM";
                break;
            case 'y':
                part = unpadded ? "y" : "yy";
                break;
            case 'Y':
                part = "yyyy";
                break;
            case 'b':
            case 'h':
                part = "MMM";
                break;
            case 'B':
                part = "MMMM";
                break;
            case 'a':
                part = "ddd";
                break;
            case 'A':
                part = "dddd";
                break;
            case 'D':
                part = "MM/dd/yy";
                break;
            case 'F':
                part = "yyyy-MM-dd";
                break;
            case '%':
                literal += '%';
                break;
            case 'n':
                literal += '\n';
                break;
            case 't':
                literal += '\t';
                break;
            // An unsupported conversion adds nothing, and the literal text on both sides of it
            // joins into one piece.
            default:
                break;
        }
        if (part) {
            flush();
            picture += part;
        }
    }
    flush();
    return picture;
}

}  // namespace lh
