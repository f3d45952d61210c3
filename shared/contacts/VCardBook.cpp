#include "shared/contacts/VCardBook.h"

#include "core/Exception.h"
#include "core/TextHelpers.h"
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

// The logical lines: physical lines split at LF (a CR before it dropped),
// each line that starts with a blank or a tab joined to the one before
// without that first character.
std::vector<std::string> unfold(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
            if (lines.empty()) damaged();  // a continuation of nothing
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
        }
        pos = end + 1;
    }
    return lines;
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

}  // namespace

std::vector<Contact> VCardBook::parse(std::string_view text) {
    if (text.size() > kMaxBytes || text.find('\0') != std::string_view::npos) damaged();
    // A byte-order mark some programs write before the first card.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Contact> contacts;
    bool inCard = false;
    Contact card;
    for (const std::string& line : unfold(text)) {
        if (trimWhiteSpace(line).empty()) continue;
        // The value starts after the first ':' that is not inside a quoted
        // parameter value.
        size_t colon = std::string::npos;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ':' && !quoted) {
                colon = i;
                break;
            }
        }
        if (colon == std::string::npos) damaged();
        std::string_view head = std::string_view(line).substr(0, colon);
        const std::string_view value = std::string_view(line).substr(colon + 1);
        head = head.substr(0, head.find(';'));
        if (const size_t dot = head.find('.'); dot != std::string_view::npos)
            head.remove_prefix(dot + 1);
        if (head.empty()) damaged();
        if (equalsAscii(head, "BEGIN")) {
            if (inCard || !equalsAscii(trimWhiteSpace(value), "VCARD")) damaged();
            inCard = true;
            card = Contact();
        } else if (equalsAscii(head, "END")) {
            if (!inCard || !equalsAscii(trimWhiteSpace(value), "VCARD")) damaged();
            inCard = false;
            contacts.push_back(std::move(card));
        } else if (!inCard) {
            damaged();
        } else if (equalsAscii(head, "FN")) {
            card.name = std::string(trimWhiteSpace(unescape(value)));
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
