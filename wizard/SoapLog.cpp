#include "wizard/SoapLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "platform/XdgFolders.h"
#include "wizard/ApplicationProperties.h"

namespace lh {
namespace {

// Every value that would tell who ordered, how they pay or how to log in.
const char* const kMaskedNames =
    "LogonPassword|RequestedLogonPassword|AuthenticationKey|DefaultAuthenticationKey|"
    "EncryptedCreditCardNumber|EncryptedData|SysInfoMD5|NameOnCard|CreditCardTypeCode|"
    "LogonName|RequestedLogonName|NamePrefix|NameFirst|NameMiddle|NameLast|NameSuffix|"
    "NameAlias|Prefix|FirstName|MiddleName|LastName|Suffix|Alias|AddressLine1|AddressLine2|"
    "AddressLine3|Line1|Line2|Line3|City|Subdivision|PostalCode|EmailAddress|TelephoneNumber|"
    "Month|Day|Year";

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

SoapLog::SoapLog(Registry& registry, std::string path)
    : registry_(registry), path_(path.empty() ? defaultPath() : std::move(path)) {}

SoapLog& SoapLog::shared() {
    static SoapLog log;
    return log;
}

std::string SoapLog::defaultPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string folder = state && *state == '/' ? state : XdgFolders::home() + "/.local/state";
    return folder + "/lumenhaven/soap.log";
}

int SoapLog::level() {
    std::call_once(levelRead_, [this] {
        RegValue value;
        if (registry_.queryValue(RegRoot::CurrentUser, ApplicationProperties::kProductKey,
                                 kLogValue, value) == RegStatus::Ok &&
            value.type == RegType::Dword && value.data.size() == 4) {
            const uint32_t n = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                               static_cast<uint32_t>(value.data[3]) << 24;
            level_ = n == 0 ? 1 : static_cast<int>(n);
        }
    });
    return level_;
}

std::string SoapLog::mask(const std::string& text) {
    static const std::regex element(std::string("<((?:[A-Za-z_][\\w.-]*:)?(?:") + kMaskedNames +
                                    "))(\\s[^>]*)?>(?:[^<]|<!\\[CDATA\\[[\\s\\S]*?\\]\\]>)*</\\1>");
    static const std::regex attribute(std::string("(\\s(?:[A-Za-z_][\\w.-]*:)?(?:") +
                                      kMaskedNames + ")\\s*=\\s*)(\"[^\"]*\"|'[^']*')");
    std::string masked = std::regex_replace(text, element, std::string("<$1$2>") + kMask + "</$1>");
    return std::regex_replace(masked, attribute, std::string("$1\"") + kMask + "\"");
}

void SoapLog::write(const std::string& request, const std::string& reply, bool force) {
    if (!force && level() != 2) return;
    std::lock_guard guard(writing_);
    const size_t slash = path_.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        // Missing folders are made private; existing ones are left as they are.
        size_t at = 0;
        while ((at = path_.find('/', at + 1)) != std::string::npos && at <= slash)
            ::mkdir(path_.substr(0, at).c_str(), 0700);
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    ::fchmod(fd, 0600);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[64] = {};
    ::asctime_r(&local, stamp);
    writeAll(fd, std::string(stamp) + "\n\n" + mask(request) + "\n\n" + mask(reply) + "\n\n");
    ::close(fd);
}

}  // namespace lh
