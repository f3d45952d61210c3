#pragma once

#include <curl/curl.h>

#include <functional>

namespace lh {

// Runs transfers of libcurl handles so that a cancel request is seen within a
// tenth of a second in every phase (name lookup, connect, login, waiting for a
// reply, sending), without ever stopping a thread from outside.
class CurlTransfer {
public:
    // True once libcurl is initialised for the process; false when it cannot be.
    static bool initialise();

    // A new easy handle with the options every transfer shares: no signals,
    // certificate chain, name and date checks on, the process's cookie store,
    // the proxy from the environment. Null when libcurl is unavailable.
    static CURL* newHandle();

    // Performs the transfer of `easy` on `multi` (which keeps the connections
    // for later transfers of the same handle). `cancelled` is asked between
    // steps; when it answers true the transfer ends with
    // CURLE_ABORTED_BY_CALLBACK and its connection is dropped.
    static CURLcode perform(CURLM* multi, CURL* easy, const std::function<bool()>& cancelled);

    // The process's cookie store, shared by all handles.
    static CURLSH* cookieShare();
};

}  // namespace lh
