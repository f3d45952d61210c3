#pragma once

#include <string>

namespace lh {

// How the online check reaches an address. Tests put in their own to decide
// the answer and to see the moments of a check.
class ConnectionProbe {
public:
    virtual ~ConnectionProbe() = default;

    // True when a connection to the URL's host and port (and, for https, a
    // checked TLS handshake) succeeds. `force` asks for a real connection even
    // when the system believes it is offline; this probe always connects.
    virtual bool reach(const std::string& url, bool force) = 0;

    // Called on a thread that starts waiting for a check running on another thread.
    virtual void waiting() {}

    // The probe that opens a real connection, up to 15 seconds.
    static ConnectionProbe& standard();
};

}  // namespace lh
