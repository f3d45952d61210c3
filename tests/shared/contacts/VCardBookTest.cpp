/*
 * Checks a vCard reader that turns text into contacts, one per card, each with a name and a list
 * of addresses. On the way it joins folded lines, undoes escapes and quoted-printable coding, and
 * brings names to UTF-8. parse() throws on damaged text, while read() takes a file and answers
 * false with an empty book instead. Tables of small cards supply the variants to be read and the
 * faults to be refused.
 */
#include "shared/contacts/VCardBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Exception.h"
#include "testsupport/Files.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

std::vector<std::string> emails(const Contact& contact) {
    return contact.emails;
}

TEST(VCardBook, ReadsNamesAndEveryAddressOfEachCard) {
    // The cards differ in line ending and in the case of their keywords, and neither may matter.
    // The TEL line is accepted but adds nothing to the name or the addresses.
    const std::vector<Contact> book = VCardBook::parse(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\n"
        "EMAIL;TYPE=INTERNET,HOME:anna@example.com\r\nemail;type=work:anna.berg@work.example\r\n"
        "TEL:+1 555 0100\r\nEND:VCARD\r\n"
        "begin:vcard\nversion:4.0\nfn:Ben Olsen\nEMAIL:mailto:ben@example.org\nend:vcard\n");
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0].name, "Anna Berg");
    EXPECT_EQ(emails(book[0]),
              (std::vector<std::string>{"anna@example.com", "anna.berg@work.example"}));
    EXPECT_EQ(book[1].name, "Ben Olsen");
    EXPECT_EQ(emails(book[1]), (std::vector<std::string>{"ben@example.org"}));
}

TEST(VCardBook, JoinsFoldedLinesAndUndoesEscapes) {
    struct Case {
        const char* text;
        const char* name;
        const char* email;
    };
    // Joining drops the line break and exactly one blank: "Dia", break, blank, "s" gives "Dias",
    // while the later blank before "Ferreira" stays. The last row starts with a byte order mark,
    // has blanks around the address and ends without a line break, and still reads as one clean
    // card.
    const Case cases[] = {
        // A folded line goes on after the leading blank or tab of the next.
        {"BEGIN:VCARD\nFN:Carla Dia\n s Ferreira\nEMAIL:carla@exa\n\tmple.com\nEND:VCARD\n",
         "Carla Dias Ferreira", "carla@example.com"},
        {"BEGIN:VCARD\r\nFN:Smith\\, John\\; Jr.\\nHome\r\nEMAIL:john@example.com\r\nEND:VCARD\r\n",
         "Smith, John; Jr.\nHome", "john@example.com"},
        {"BEGIN:VCARD\nFN:Back\\\\slash\nEMAIL:b@example.com\nEND:VCARD\n", "Back\\slash",
         "b@example.com"},
        // Groups and quoted parameters holding ':' are passed over.
        {"BEGIN:VCARD\nitem1.FN:Dora\nitem1.EMAIL;X-LABEL=\"a:b\":dora@example.com\nEND:VCARD\n",
         "Dora", "dora@example.com"},
        {"\xEF\xBB\xBF"
         "BEGIN:VCARD\nFN:Eve\nEMAIL: eve@example.com \nEND:VCARD",
         "Eve", "eve@example.com"},
    };
    for (const Case& c : cases) {
        std::vector<Contact> book;
        ASSERT_NO_THROW(book = VCardBook::parse(c.text)) << c.text;
        ASSERT_EQ(book.size(), 1u) << c.text;
        EXPECT_EQ(book[0].name, c.name) << c.text;
        EXPECT_EQ(emails(book[0]), (std::vector<std::string>{c.email})) << c.text;
    }
}

// What address books and mail programs write when they export: version 2.1
// cards with quoted-printable names broken over lines, Latin-1 text, a card
// named only by N, several cards in one file.
TEST(VCardBook, ReadsTheUsualExports) {
    struct Case {
        const char* text;
        // Both lists need one entry per card, because the loop below indexes them by card.
        std::vector<std::string> names;
        std::vector<std::string> emails;  // the first address of each card
    };
    // A quoted-printable line ending in = goes on in the next line without a leading blank, so J=
    // and =C3=BCrgen join into one name. A coded =3D at the end is a real equals sign and must not
    // swallow the EMAIL line. The byte E9 is not valid UTF-8 there, so it is read as Latin-1 and
    // becomes C3 A9. With no FN, the name is the given name, then the family name, without the
    // prefix: Ngozi Okafor.
    const Case cases[] = {
        {"BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J="
         "\r\n"
         "=C3=BCrgen;;;\r\nFN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BC=\r\n"
         "ller\r\nEMAIL;PREF;INTERNET:juergen@example.de\r\nEND:VCARD\r\n",
         {"J\xC3\xBCrgen M\xC3\xBCller"},
         {"juergen@example.de"}},
        {"BEGIN:VCARD\nVERSION:2.1\nFN;QUOTED-PRINTABLE:Ren=E9e "
         "Caf=3D\nEMAIL;INTERNET:renee@example.fr\n"
         "END:VCARD\n",
         {"Ren\xC3\xA9"
          "e Caf="},
         {"renee@example.fr"}},
        {"BEGIN:VCARD\nVERSION:3.0\nN:Okafor;Ngozi;;Dr.;\nEMAIL:ngozi@example.ng\nEND:VCARD\n"
         "BEGIN:VCARD\nVERSION:2.1\nFN:Jos\xE9\nEMAIL:jose@example.es\nEND:VCARD\n"
         "BEGIN:VCARD\nVERSION:4.0\nFN:Li Wei\nEMAIL;PREF=1:mailto:li@example.cn\nEND:VCARD\n",
         {"Ngozi Okafor", "Jos\xC3\xA9", "Li Wei"},
         {"ngozi@example.ng", "jose@example.es", "li@example.cn"}},
    };
    for (const Case& c : cases) {
        std::vector<Contact> book;
        ASSERT_NO_THROW(book = VCardBook::parse(c.text)) << c.text;
        ASSERT_EQ(book.size(), c.names.size()) << c.text;
        for (size_t i = 0; i < book.size(); ++i) {
            EXPECT_EQ(book[i].name, c.names[i]) << c.text;
            ASSERT_FALSE(book[i].emails.empty()) << c.text;
            EXPECT_EQ(book[i].emails[0], c.emails[i]) << c.text;
        }
    }
}

TEST(VCardBook, RefusesDamagedText) {
    using namespace std::string_literals;
    // The s suffix keeps the text after the NUL byte. As a plain literal the last case would stop
    // at FN:N and be refused for being cut short instead.
    const std::string cases[] = {
        "BEGIN:VCARD\nFN:Cut\nEMAIL:cut@exa",                      // truncated inside a card
        "BEGIN:VCARD\nFN:A\nBEGIN:VCARD\nEND:VCARD\nEND:VCARD\n",  // nested
        "END:VCARD\n",                                             // end of nothing
        "FN:Outside\n",                                            // a line outside any card
        "BEGIN:VCARD\nno colon here\nEND:VCARD\n",                 // not a property line
        " folded first\nBEGIN:VCARD\nEND:VCARD\n",                 // continuation of nothing
        "BEGIN:VCALENDAR\nEND:VCALENDAR\n",                        // not an address book
        "BEGIN:VCARD\nFN:N\0L\nEND:VCARD\n"s,                      // a NUL byte
    };
    for (const std::string& text : cases) EXPECT_THROW(VCardBook::parse(text), Exception) << text;
}

TEST(VCardBook, AFileThatIsMissingOrDamagedReadsAsNoBook) {
    TempDir dir;
    // Starts with an entry, so an empty book afterwards shows that a failed read clears it.
    std::vector<Contact> book{{"left over", {"x@example.com"}}};
    EXPECT_FALSE(VCardBook::read(dir.file("none.vcf"), book));
    EXPECT_TRUE(book.empty());

    writeFile(dir.file("cut.vcf"), "BEGIN:VCARD\nFN:Cut\nEMAIL:cut@");
    // The card breaks off after its name, yet no part of it may reach the book.
    EXPECT_FALSE(VCardBook::read(dir.file("cut.vcf"), book));
    EXPECT_TRUE(book.empty());

    writeFile(dir.file("good.vcf"), "BEGIN:VCARD\nFN:Fay\nEMAIL:fay@example.com\nEND:VCARD\n");
    ASSERT_TRUE(VCardBook::read(dir.file("good.vcf"), book));
    ASSERT_EQ(book.size(), 1u);
    EXPECT_EQ(book[0].name, "Fay");

    // A folder is not a file.
    EXPECT_FALSE(VCardBook::read(dir.path(), book));
}

}  // namespace
}  // namespace lh
