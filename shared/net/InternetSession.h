#pragma once

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace lh {

class HttpConnect;

// The connection state of one FTP session of HttpConnect. The caller creates
// and owns it, opens it with HttpConnect::openSession, uploads through it and
// ends it with HttpConnect::closeFtpSession (or close). Uploads run on one
// thread at a time; abort and close may come from any thread: they make a
// running transfer return within a tenth of a second and then close.
class InternetSession {
public:
    // Connect flags.
    static constexpr uint32_t FlagPassive = 0x08000000;
    static constexpr uint32_t FlagExistingConnect = 0x20000000;

    // Status reported to onStatus: `info` is one reply line of the server.
    static constexpr int StatusResponseReceived = 41;

    explicit InternetSession(uint32_t connectFlags = 0);
    InternetSession(const InternetSession&) = delete;
    InternetSession& operator=(const InternetSession&) = delete;
    // Closes the session when it is still open.
    virtual ~InternetSession();

    // Every reply line of the server while the session works; does nothing here.
    virtual void onStatus(int status, const std::string& info);
    // Ends the session through the connection object that opened it.
    virtual void close();
    // Marks the session aborted and closes it; an abort that starts while
    // another one runs returns at once.
    virtual void abort();
    // After every 10 bytes handed over during an upload, on the uploading
    // thread; does nothing here. May call abort.
    virtual void onProgress(uint32_t done, uint32_t total);

    bool isOpen() const;       // it has its Internet handle
    bool isConnected() const;  // it is logged in to the server
    HttpConnect* owner() const { return owner_; }
    // The libcurl code and the server's last reply line (or libcurl's text) of a
    // failed open or connect; 0 and empty when none failed.
    int32_t errorCode() const { return errorCode_; }
    const std::string& errorText() const { return errorText_; }
    uint32_t connectFlags() const { return connectFlags_; }
    void setConnectFlags(uint32_t flags) { connectFlags_ = flags; }
    bool isAborted() const { return aborted_.load(); }

private:
    friend class HttpConnect;

    // Whether a running transfer must stop.
    bool stopRequested() const { return aborted_.load() || closeRequested_.load(); }
    // libcurl's header callback: one reply line of the server.
    static size_t replyLine(char* data, size_t size, size_t count, void* session);
    // Frees the handles; the caller holds mutex_ and no transfer runs.
    void releaseLocked();
    // Closes now, or, while a transfer runs, asks it to stop and waits for it
    // (or, on the transfer's own thread, leaves the closing to its end).
    void closeHandles();

    CURL* internet_ = nullptr;
    CURLM* multi_ = nullptr;
    bool connected_ = false;
    std::string host_;  // of the connected server, brackets kept for IPv6
    int port_ = 0;
    bool ftp_ = false;
    HttpConnect* owner_ = nullptr;
    int32_t errorCode_ = 0;
    std::string errorText_;
    std::string lastReply_;
    uint32_t connectFlags_;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> closeRequested_{false};

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    bool transferring_ = false;
    std::thread::id transferThread_;
};

}  // namespace lh
