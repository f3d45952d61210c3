#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace lh {

// The address of a socket file; the caller has checked that the path fits
// (MessageBus::pathFor).
inline sockaddr_un busSocketAddress(const std::string& path, socklen_t& length) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    return address;
}

}  // namespace lh
