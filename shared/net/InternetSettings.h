#pragma once

#include <string>

namespace lh {

// The addresses and trust anchors the network layer works with. They are
// settings of the program: the caller fills them from its settings store.
struct InternetSettings {
    // Reached by the online check; empty makes every check answer "not online".
    std::string webSiteUrl;
    // The ordering service's host, reached by HttpConnect::checkServiceHost.
    std::string serviceHostUrl;
    // A PEM file of certificate authorities trusted instead of the system's
    // store; empty uses the system's store. Certificates are checked either way.
    std::string caFile;
};

}  // namespace lh
