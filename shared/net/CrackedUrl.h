#pragma once

#include <string>

namespace lh {

// An absolute URL split into its parts. The scheme and host are in lower case
// as the URL parser gives them; the path is percent-decoded and starts with '/'
// when the URL has one.
struct CrackedUrl {
    std::string scheme;
    std::string host;  // an IPv6 address keeps its brackets
    int port = 0;      // 0 when the URL names none
    std::string path;

    // False, leaving `out` unspecified, for text that is not an absolute URL.
    static bool crack(const std::string& url, CrackedUrl& out);

    // True for localhost and the loopback addresses 127.0.0.0/8 and ::1.
    bool isLoopback() const;
};

}  // namespace lh
