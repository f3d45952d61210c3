#include "shared/net/InternetSession.h"

#include "shared/net/HttpConnect.h"

namespace lh {

InternetSession::InternetSession(uint32_t connectFlags) : connectFlags_(connectFlags) {}

InternetSession::~InternetSession() {
    closeHandles();
}

void InternetSession::onStatus(int, const std::string&) {}

void InternetSession::close() {
    if (owner_)
        owner_->closeFtpSession(*this);
    else
        closeHandles();
}

void InternetSession::abort() {
    static std::atomic<bool> aborting{false};
    // Marked first, so that a running transfer stops even when another abort
    // is already closing.
    aborted_.store(true);
    if (aborting.exchange(true)) return;
    close();
    aborting.store(false);
}

void InternetSession::onProgress(uint32_t, uint32_t) {}

size_t InternetSession::replyLine(char* data, size_t size, size_t count, void* user) {
    auto* session = static_cast<InternetSession*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Kept to explain a failed login; only this session's transfer writes it.
    session->lastReply_ = line;
    session->onStatus(StatusResponseReceived, line);
    return size * count;
}

bool InternetSession::isOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return internet_ != nullptr;
}

bool InternetSession::isConnected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connected_;
}

void InternetSession::releaseLocked() {
    if (multi_ && internet_) {
        // Closing the connection sends QUIT. Its reply is of no use, so the
        // wait for it is cut short; the multi handle takes the time-out over
        // from the last handle added to it.
        curl_easy_setopt(internet_, CURLOPT_SERVER_RESPONSE_TIMEOUT, 1L);
        if (curl_multi_add_handle(multi_, internet_) == CURLM_OK)
            curl_multi_remove_handle(multi_, internet_);
    }
    if (multi_) curl_multi_cleanup(multi_);
    if (internet_) curl_easy_cleanup(internet_);
    multi_ = nullptr;
    internet_ = nullptr;
    connected_ = false;
}

void InternetSession::closeHandles() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (transferring_) {
        closeRequested_.store(true);
        // Called from the transfer's own callbacks: the transfer closes the
        // session when it returns.
        if (transferThread_ == std::this_thread::get_id()) return;
        idle_.wait(lock, [this] { return !transferring_; });
    }
    releaseLocked();
}

}  // namespace lh
