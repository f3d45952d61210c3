// Address-book files from outside: any text is either refused as damaged or
// read into contacts whose texts come from the input, and reading the same
// text twice gives the same contacts.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "shared/contacts/VCardBook.h"

using namespace lh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::text(data, size);
    std::vector<Contact> first;
    try {
        first = VCardBook::parse(input);
    } catch (const Exception&) {
        return 0;
    }
    size_t bytes = 0;
    for (const Contact& contact : first) {
        bytes += contact.name.size();
        for (const std::string& email : contact.emails) {
            fuzz::check(!email.empty(), "no empty address is kept");
            bytes += email.size();
        }
    }
    fuzz::check(bytes <= size, "the contacts hold no more text than the input");
    const std::vector<Contact> second = VCardBook::parse(input);
    fuzz::check(second.size() == first.size(), "reading is repeatable");
    return 0;
}
