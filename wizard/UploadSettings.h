#pragma once

#include <cstdint>
#include <string>

namespace lh {

// The FTP account of one upload pass, as CreateOrder's reply names it.
struct UploadSettings {
    std::string server;
    std::string logonName;
    std::string password;
    std::string rootPath;  // RootAssetPath without one leading "/"
    int32_t port = 21;     // read, not used: the server text carries the port
    std::string ftpMode;
    int32_t retryBudget = 3;
};

}  // namespace lh
