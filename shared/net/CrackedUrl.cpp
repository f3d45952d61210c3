/*
 * Splits an absolute URL with libcurl's URL parser and tells whether its host is this machine.
 * Once the text has parsed, only a missing scheme fails the split; the other parts fall back to
 * empty or 0.
 */
#include "shared/net/CrackedUrl.h"

#include <curl/curl.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <memory>

namespace lh {
namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextDeleter {
    void operator()(char* text) const { curl_free(text); }
};

// Copies one part out and frees libcurl's string; when the part is lacking, `out` stays as it was.
bool part(CURLU* url, CURLUPart which, unsigned flags, std::string& out) {
    char* raw = nullptr;
    if (curl_url_get(url, which, &raw, flags) != CURLUE_OK) return false;
    std::unique_ptr<char, TextDeleter> text(raw);
    out = raw;
    return true;
}

}  // namespace

bool CrackedUrl::crack(const std::string& url, CrackedUrl& out) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle) return false;
    // Any scheme is split, known to the URL parser or not.
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) !=
        CURLUE_OK)
        return false;
    out = CrackedUrl();
    if (!part(handle.get(), CURLUPART_SCHEME, 0, out.scheme)) return false;
    if (!part(handle.get(), CURLUPART_HOST, 0, out.host)) out.host.clear();
    std::string port;
    if (part(handle.get(), CURLUPART_PORT, 0, port)) out.port = std::atoi(port.c_str());
    if (!part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE, out.path)) out.path.clear();
    return true;
}

bool CrackedUrl::isLoopback() const {
    if (host == "localhost") return true;
    if (host == "[::1]") return true;
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    return false;
}

}  // namespace lh
