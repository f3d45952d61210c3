#include "shared/contacts/VCardBook.h"

#include "core/Exception.h"
#include "core/HexEncode.h"
#include "core/TextHelpers.h"
#include "core/Utf8.h"
#include "platform/FileSystem.h"

namespace lh {
namespace {

[[noreturn]] void damaged() {
    throw Exception("The address book is damaged");
}

bool equalsAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The position of the ':' that ends a property line's name and parameters:
// the first one outside a quoted parameter value; npos when there is none.
size_t valueColon(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return std::string_view::npos;
}

// Whether a line's parameters say its value is quoted-printable: version 2.1
// writes "ENCODING=QUOTED-PRINTABLE" or the bare word.
bool isQuotedPrintable(std::string_view line) {
    const size_t colon = valueColon(line);
    std::string_view head = line.substr(0, colon);
    size_t at = head.find(';');
    while (at != std::string_view::npos) {
        const size_t next = head.find(';', at + 1);
        std::string_view parameter = head.substr(
            at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        if (const size_t equals = parameter.find('='); equals != std::string_view::npos) {
            if (equalsAscii(parameter.substr(0, equals), "ENCODING"))
                parameter.remove_prefix(equals + 1);
        }
        if (equalsAscii(parameter, "QUOTED-PRINTABLE")) return true;
        at = next;
    }
    return false;
}

// The logical lines: physical lines split at LF (a CR before it dropped),
// each line that starts with a blank or a tab joined to the one before
// without that first character, and a quoted-printable value that ends in
// "=" (a soft line break) joined to the whole of the next line.
std::vector<std::string> unfold(std::string_view text) {
    std::vector<std::string> lines;
    bool softBreak = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (softBreak) {
            lines.back().pop_back();  // the "=" of the soft break
            lines.back().append(line);
        } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (lines.empty()) damaged();  // a continuation of nothing
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
        }
        softBreak = !lines.empty() && !lines.back().empty() && lines.back().back() == '=' &&
                    valueColon(lines.back()) != std::string::npos &&
                    isQuotedPrintable(lines.back());
        pos = end + 1;
    }
    return lines;
}

// "=XX" as the byte XX; an "=" that starts no such pair stays as it is.
std::string decodeQuotedPrintable(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '=' && i + 2 < value.size()) {
            const int high = hexDigitValue(value[i + 1]), low = hexDigitValue(value[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += value[i];
    }
    return out;
}

// Older cards name their character set, most often Latin-1; text that is
// not UTF-8 is read as Latin-1, so every name arrives as UTF-8.
std::string asUtf8(std::string text) {
    if (isValidUtf8(text)) return text;
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string unescape(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const char next = value[++i];
        out += (next == 'n' || next == 'N') ? '\n' : next;
    }
    return out;
}

// "Family;Given;Additional;Prefix;Suffix" as "Given Family".
std::string nameFromParts(std::string_view value) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || (value[i] == ';' && (i == 0 || value[i - 1] != '\\'))) {
            parts.emplace_back(trimWhiteSpace(unescape(part)));
            part.clear();
        } else {
            part += value[i];
        }
    }
    std::string name = parts.size() > 1 ? parts[1] : std::string();
    if (!parts[0].empty()) name += (name.empty() ? "" : " ") + parts[0];
    return name;
}

}  // namespace

std::vector<Contact> VCardBook::parse(std::string_view text) {
    if (text.size() > kMaxBytes || text.find('\0') != std::string_view::npos) damaged();
    // A byte-order mark some programs write before the first card.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Contact> contacts;
    bool inCard = false;
    Contact card;
    std::string structuredName;  // "N", for a card without "FN"
    for (const std::string& line : unfold(text)) {
        if (trimWhiteSpace(line).empty()) continue;
        const size_t colon = valueColon(line);
        if (colon == std::string::npos) damaged();
        std::string_view head = std::string_view(line).substr(0, colon);
        const std::string decoded =
            isQuotedPrintable(line)
                ? decodeQuotedPrintable(std::string_view(line).substr(colon + 1))
                : line.substr(colon + 1);
        const std::string_view value = decoded;
        head = head.substr(0, head.find(';'));
        if (const size_t dot = head.find('.'); dot != std::string_view::npos)
            head.remove_prefix(dot + 1);
        if (head.empty()) damaged();
        if (equalsAscii(head, "BEGIN")) {
            if (inCard || !equalsAscii(trimWhiteSpace(value), "VCARD")) damaged();
            inCard = true;
            card = Contact();
            structuredName.clear();
        } else if (equalsAscii(head, "END")) {
            if (!inCard || !equalsAscii(trimWhiteSpace(value), "VCARD")) damaged();
            inCard = false;
            if (card.name.empty()) card.name = structuredName;
            contacts.push_back(std::move(card));
        } else if (!inCard) {
            damaged();
        } else if (equalsAscii(head, "FN")) {
            card.name = asUtf8(std::string(trimWhiteSpace(unescape(value))));
        } else if (equalsAscii(head, "N")) {
            structuredName = asUtf8(nameFromParts(value));
        } else if (equalsAscii(head, "EMAIL")) {
            std::string address(trimWhiteSpace(unescape(value)));
            // A 4.0 card may give the address as a mail link.
            if (address.size() > 7 &&
                equalsAscii(std::string_view(address).substr(0, 7), "mailto:"))
                address.erase(0, 7);
            if (!address.empty()) card.emails.push_back(std::move(address));
        }
    }
    if (inCard) damaged();  // cut off inside a card
    return contacts;
}

bool VCardBook::read(const std::string& path, std::vector<Contact>& contacts,
                     const FileSystem& fileSystem) {
    contacts.clear();
    std::string text;
    if (fileSystem.readFile(path, &text, kMaxBytes) != 0) return false;
    try {
        contacts = parse(text);
    } catch (const Exception&) {
        contacts.clear();
        return false;
    }
    return true;
}

bool VCardBook::read(const std::string& path, std::vector<Contact>& contacts) {
    return read(path, contacts, FileSystem::standard());
}

}  // namespace lh
