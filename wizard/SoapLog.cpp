/*
 * Appends a request and its reply to a per-user log file, with the values of listed element and
 * attribute names replaced by a fixed mask. A write first asks for the log level, which is read
 * from the registry once and then kept, unless the caller forces the record. Under the object's
 * mutex it then makes the folders, stamps the time and passes both texts through the mask. Masking
 * is two linear scans, elements first and attributes on the result, and both share one name parser
 * and one name set. The scans work on raw text and need no well-formed XML.
 */
#include "wizard/SoapLog.h"

#include <cstdlib>
#include <ctime>
#include <set>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/XdgFolders.h"
#include "wizard/ApplicationProperties.h"

namespace lh {
namespace {

// Every value that would tell who ordered, how they pay or how to log in.
const std::set<std::string_view> kMaskedNames = {"LogonPassword",
                                                 "RequestedLogonPassword",
                                                 "AuthenticationKey",
                                                 "DefaultAuthenticationKey",
                                                 "EncryptedCreditCardNumber",
                                                 "EncryptedData",
                                                 "SysInfoMD5",
                                                 "NameOnCard",
                                                 "CreditCardTypeCode",
                                                 "LogonName",
                                                 "RequestedLogonName",
                                                 "NamePrefix",
                                                 "NameFirst",
                                                 "NameMiddle",
                                                 "NameLast",
                                                 "NameSuffix",
                                                 "NameAlias",
                                                 "Prefix",
                                                 "FirstName",
                                                 "MiddleName",
                                                 "LastName",
                                                 "Suffix",
                                                 "Alias",
                                                 "AddressLine1",
                                                 "AddressLine2",
                                                 "AddressLine3",
                                                 "Line1",
                                                 "Line2",
                                                 "Line3",
                                                 "City",
                                                 "Subdivision",
                                                 "PostalCode",
                                                 "EmailAddress",
                                                 "TelephoneNumber",
                                                 "Month",
                                                 "Day",
                                                 "Year"};

// Plain ASCII ranges, independent of the locale; a byte outside them ends a name.
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of a qualified name ("m:City") at `at`, 0 when none; `local`
// receives the part after the prefix.
size_t qualifiedName(std::string_view text, size_t at, std::string_view& local) {
    // For "m:City>" at 0 the first loop stops at the colon, the second runs from 2 to 6, `local`
    // becomes "City" and 6 is returned. The prefix counts in the length but not in the lookup, so
    // any prefix matches the same masked name.
    size_t end = at;
    if (end >= text.size() || !isNameStart(text[end])) return 0;
    while (end < text.size() && isNameChar(text[end])) ++end;
    local = text.substr(at, end - at);
    // A colon counts as a prefix separator only when another name starts right after it; otherwise
    // the part before it is the whole name.
    if (end + 1 < text.size() && text[end] == ':' && isNameStart(text[end + 1])) {
        size_t localStart = ++end;
        while (end < text.size() && isNameChar(text[end])) ++end;
        local = text.substr(localStart, end - localStart);
    }
    return end - at;
}

// Where the text content of an element opened before `at` ends with its
// closing tag `</name>`: the content may hold text and CDATA sections only.
// npos when it holds anything else or never closes.
size_t closingTag(std::string_view text, size_t at, std::string_view name) {
    // `at` must be just past the opening tag's ">". Text is stepped over byte by byte and a CDATA
    // section in one jump, so a "</City>" inside CDATA does not end the element.
    while (at < text.size()) {
        if (text[at] != '<') {
            ++at;
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            const size_t end = text.find("]]>", at + 9);
            if (end == std::string_view::npos) return std::string_view::npos;
            at = end + 3;
        } else if (text.compare(at, 2, "</") == 0 && text.compare(at + 2, name.size(), name) == 0 &&
                   at + 2 + name.size() < text.size() && text[at + 2 + name.size()] == '>') {
            // The ">" must follow the name directly, so "</CityX>" does not close "City". The test
            // for "</" comes first and guarantees that at + 2 is a valid position for the second
            // compare, which would otherwise throw.
            return at;
        } else {
            // A child element, a comment or a different closing tag ends up here, and the caller
            // then leaves this element's tag as it stands.
            return std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// Replaces the text of masked elements. A plain scan, not a pattern match:
// a reply may carry very long values.
std::string maskElements(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Everything before `at` has already been copied to `out` or replaced. Each round moves `at`
    // forward, so the loop ends.
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('<', at);
        if (open == std::string_view::npos) break;
        std::string_view local;
        const size_t nameLength = qualifiedName(text, open + 1, local);
        const size_t afterName = open + 1 + nameLength;
        // A name must be followed by ">" or white space to count as an opening tag. Closing tags
        // also take this branch, because "/" cannot start a name and the length is then 0.
        if (nameLength == 0 || !kMaskedNames.count(local) || afterName >= text.size() ||
            (text[afterName] != '>' && !isSpace(text[afterName]))) {
            // Only the text up to and including "<" is copied, so the scan resumes inside the tag
            // and still finds elements nested in an unmasked one.
            out.append(text.substr(at, open + 1 - at));
            at = open + 1;
            continue;
        }
        const size_t tagEnd = text.find('>', afterName);
        // An empty element such as "<City />" has no content to replace.
        if (tagEnd == std::string_view::npos || text[tagEnd - 1] == '/') {
            out.append(text.substr(at, open + 1 - at));
            at = open + 1;
            continue;
        }
        // The name with its prefix is needed here, since the closing tag must repeat the prefix
        // too.
        const std::string_view name = text.substr(open + 1, nameLength);
        const size_t close = closingTag(text, tagEnd + 1, name);
        if (close == std::string_view::npos) {
            out.append(text.substr(at, open + 1 - at));
            at = open + 1;
            continue;
        }
        // The opening tag is kept whole, attributes included; the attribute scan deals with those
        // later. "<m:City>Oslo</m:City>" becomes "<m:City>********</m:City>": the tag is copied up
        // to 8, the mask added, and `at` set to 12, where the closing tag starts.
        out.append(text.substr(at, tagEnd + 1 - at));
        out.append(SoapLog::kMask);
        at = close;
    }
    out.append(text.substr(at));
    return out;
}

// Replaces the values of masked attributes.
std::string maskAttributes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    // `i` looks for white space followed by a masked name, while `at` marks the first byte not yet
    // copied. A candidate that fails a test just continues: nothing was copied for it, so its text
    // goes out with the next piece.
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isSpace(text[i])) continue;
        std::string_view local;
        const size_t nameLength = qualifiedName(text, i + 1, local);
        if (nameLength == 0 || !kMaskedNames.count(local)) continue;
        size_t j = i + 1 + nameLength;
        while (j < text.size() && isSpace(text[j])) ++j;
        if (j >= text.size() || text[j] != '=') continue;
        ++j;
        while (j < text.size() && isSpace(text[j])) ++j;
        if (j >= text.size() || (text[j] != '"' && text[j] != '\'')) continue;
        // The value ends at the next quote of the same kind as the opening one, so a value in
        // double quotes may hold single quotes.
        const size_t end = text.find(text[j], j + 1);
        if (end == std::string_view::npos) continue;
        out.append(text.substr(at, j - at));
        // The mask is written in double quotes whichever kind the value had: " City='Oslo'"
        // becomes " City="********"".
        out.append("\"").append(SoapLog::kMask).append("\"");
        at = end + 1;
        // Puts `i` on the closing quote, so the loop's own step continues right after the value
        // and never searches inside it.
        i = end;
    }
    out.append(text.substr(at));
    return out;
}

}  // namespace

// An empty path selects the default one. The registry is held by reference and must outlive the
// log; it is not read before the level is first needed.
SoapLog::SoapLog(Registry& registry, std::string path)
    : registry_(registry), path_(path.empty() ? defaultPath() : std::move(path)) {}

// Built on the first call; the language makes that first construction safe when several threads
// arrive together.
SoapLog& SoapLog::shared() {
    static SoapLog log;
    return log;
}

std::string SoapLog::defaultPath() {
    // A relative or empty XDG_STATE_HOME is ignored and the folder under the home directory is
    // used.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string folder = state && *state == '/' ? state : XdgFolders::home() + "/.local/state";
    return folder + "/lumenhaven/soap.log";
}

// Stays 1 when the value is missing, is not a Dword or is not 4 bytes long. A later change in the
// registry has no effect on this object.
int SoapLog::level() {
    std::call_once(levelRead_, [this] {
        RegValue value;
        if (registry_.queryValue(RegRoot::CurrentUser, ApplicationProperties::kProductKey,
                                 kLogValue, value) == RegStatus::Ok &&
            value.type == RegType::Dword && value.data.size() == 4) {
            // Puts the bytes together lowest first: 02 00 00 00 gives 2, the level that turns
            // logging on. A stored 0 is turned into 1.
            const uint32_t n = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                               static_cast<uint32_t>(value.data[3]) << 24;
            level_ = n == 0 ? 1 : static_cast<int>(n);
        }
    });
    return level_;
}

std::string SoapLog::mask(const std::string& text) {
    // Attributes come second so that those in the opening tag of a masked element, which the first
    // pass keeps, are masked as well.
    return maskAttributes(maskElements(text));
}

void SoapLog::write(const std::string& request, const std::string& reply, bool force) {
    // A forced record skips the registry read altogether.
    if (!force && level() != 2) return;
    // Held to the end, so records from several threads sharing this object do not mix.
    std::lock_guard guard(writing_);
    FileSystem& fileSystem = FileSystem::standard();
    const size_t slash = path_.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Missing folders are made private; existing ones are left as they are.
        size_t at = 0;
        // Makes each parent in turn, outermost first. For "/a/b/soap.log" the search starts after
        // the leading slash and makes "/a", then "/a/b"; the file name itself is never made a
        // folder.
        while ((at = path_.find('/', at + 1)) != std::string::npos && at <= slash)
            fileSystem.makeFolder(path_.substr(0, at), 0700);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // asctime_r needs at least 26 bytes and ends its text with a newline of its own.
    char stamp[64] = {};
    ::asctime_r(&local, stamp);
    // The log is private whoever made the file first.
    fileSystem.appendFile(
        path_, std::string(stamp) + "\n\n" + mask(request) + "\n\n" + mask(reply) + "\n\n", 0600);
}

}  // namespace lh
