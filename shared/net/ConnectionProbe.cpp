/*
 * Tests whether a server can be reached by opening a connection to it and closing it again.
 */
#include "shared/net/ConnectionProbe.h"

#include "shared/net/CurlTransfer.h"

namespace lh {
namespace {

class CurlProbe : public ConnectionProbe {
public:
    bool reach(const std::string& url, bool) override {
        if (url.empty()) return false;
        CURL* easy = CurlTransfer::newHandle();
        if (!easy) return false;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        // Ends the transfer once connected, after the TLS handshake for https, so no request is
        // sent.
        curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 15L);
        const bool reached = curl_easy_perform(easy) == CURLE_OK;
        curl_easy_cleanup(easy);
        return reached;
    }
};

}  // namespace

ConnectionProbe& ConnectionProbe::standard() {
    static CurlProbe probe;
    return probe;
}

}  // namespace lh
