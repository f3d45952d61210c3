#pragma once

#include <functional>

#include "shared/net/InternetSession.h"

namespace lh {

// The FTP session of an upload pass: it aborts itself during a transfer as
// soon as `shouldStop` answers true (a cancel or a stopped run).
class UploadSession : public InternetSession {
public:
    UploadSession(uint32_t connectFlags, std::function<bool()> shouldStop);
    void onProgress(uint32_t done, uint32_t total) override;

private:
    std::function<bool()> shouldStop_;
};

}  // namespace lh
