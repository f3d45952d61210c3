#pragma once

#include <mutex>
#include <string>

#include "platform/Registry.h"

namespace lh {

// The optional record of a request and its reply. Logging is on when the
// product key's 32-bit value "log" is 2; it is read once per log object (the
// program keeps one per process). Records go to this user's file
// $XDG_STATE_HOME/lumenhaven/soap.log (else ~/.local/state/...), mode 0600,
// with passwords, keys, the machine passphrase, card data, names, addresses,
// e-mail and telephone masked wherever they stand as elements or attributes.
// Safe from any thread; a file that cannot be opened is skipped silently.
class SoapLog {
public:
    static constexpr const char* kLogValue = "log";
    static constexpr const char* kMask = "********";

    explicit SoapLog(Registry& registry = Registry::shared(), std::string path = {});

    static SoapLog& shared();

    // Appends the time, the request and the reply when logging is on or forced.
    void write(const std::string& request, const std::string& reply, bool force = false);

    // The text with every sensitive value replaced by kMask.
    static std::string mask(const std::string& text);
    static std::string defaultPath();
    const std::string& path() const { return path_; }
    int level();

private:
    Registry& registry_;
    std::string path_;
    std::once_flag levelRead_;
    int level_ = 1;
    std::mutex writing_;
};

}  // namespace lh
