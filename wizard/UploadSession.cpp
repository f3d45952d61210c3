/*
 * Polls the caller's stop test on each progress report and aborts the session when it answers
 * true; an empty test is skipped.
 */
#include "wizard/UploadSession.h"

namespace lh {

UploadSession::UploadSession(uint32_t connectFlags, std::function<bool()> shouldStop)
    : InternetSession(connectFlags), shouldStop_(std::move(shouldStop)) {}

void UploadSession::onProgress(uint32_t, uint32_t) {
    if (shouldStop_ && shouldStop_()) abort();
}

}  // namespace lh
