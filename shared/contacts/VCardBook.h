#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

class FileSystem;

// One person of the address book: the formatted name and every e-mail
// address, in the file's order.
struct Contact {
    std::string name;
    std::vector<std::string> emails;
};

// The contacts of a vCard file of any number of cards, as address books and
// mail programs export them (versions 2.1, 3.0 and 4.0). Folded lines are
// joined, property names and the group before a '.' are read without regard
// to case, quoted-printable values (with their soft line breaks) are decoded,
// text that is not UTF-8 is read as Latin-1, other parameters are ignored and
// the escapes "\\", "\,", "\;", "\:", "\n" and "\N" are undone. Only the
// name (FN, else the given and family names of N) and EMAIL are kept.
//
// The file comes from outside: text that is not a sequence of whole
// BEGIN:VCARD ... END:VCARD blocks of "name:value" lines (a truncated file
// among them), holds a NUL byte, or is larger than kMaxBytes is refused as
// damaged, and nothing of it is used.
class VCardBook {
public:
    static constexpr size_t kMaxBytes = 8u << 20;

    // Throws Exception("The address book is damaged") for damaged text.
    static std::vector<Contact> parse(std::string_view text);
    // False, with `contacts` empty, when the file is missing, unreadable or damaged.
    static bool read(const std::string& path, std::vector<Contact>& contacts,
                     const FileSystem& fileSystem);
    static bool read(const std::string& path, std::vector<Contact>& contacts);
};

}  // namespace lh
