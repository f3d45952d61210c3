#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/FileTime.h"
#include "shared/net/ConnectionProbe.h"
#include "shared/net/InternetSettings.h"

namespace lh {

class InternetSession;

// The program's one gateway to the network: HTTP and HTTPS requests, FTP reads
// and uploads, online checks, the last-modified time of a URL, the proxy from
// the environment and the process's cookies. Nothing throws; every operation
// answers false (or its documented code) on failure. Certificates are always
// checked (chain, host name, validity); redirects are not followed.
//
// A transfer can be cancelled from another thread with cancel(), or through the
// flag given to the constructor, which the transfer looks at about every tenth
// of a second and between every 10 bytes it sends; a cancelled transfer answers
// false. The operations may run on any thread; one object serves one transfer
// at a time.
class HttpConnect {
public:
    // Answers of checkConnection.
    static constexpr int Online = 0;
    static constexpr int NotOnline = 2;
    static constexpr int Unavailable = 3;

    // The user agent of every request.
    static constexpr const char* UserAgent = "Qorvanta HttpConnect";

    explicit HttpConnect(InternetSettings settings = {},
                         const std::atomic<bool>* cancelFlag = nullptr);
    HttpConnect(const HttpConnect&) = delete;
    HttpConnect& operator=(const HttpConnect&) = delete;
    virtual ~HttpConnect();

    // True when the ordering service's host answers a forced connection check.
    virtual bool checkServiceHost();

    // GET, or POST when `extraHeaders` is not empty, of an http or https URL
    // with `extraHeaders` (lines separated by CR LF) and `body`; an ftp URL is
    // read by FTP. True when a reply with status 200 or 500 (or with no status
    // line at all) arrived whole; its body is appended to `response`, which is
    // left as it was on failure. Any other scheme answers false.
    virtual bool download(const std::string& url, std::string& response,
                          const std::string& extraHeaders, const std::string& body);

    // True, with the time, when the server sends a Last-Modified time for the URL.
    virtual bool getLastModified(const std::string& url, FileTime& time);

    // checkConnection without force, to the web site of the settings.
    virtual int checkInternetConnection();

    // Opens the session's handle and logs in to the URL's host with the user
    // name and password. A failure is kept in the session's error code and
    // text, and the following upload fails. An http or https URL only records
    // the server (nothing can be uploaded there).
    virtual void openSession(InternetSession& session, const std::string& url,
                             const std::string& user, const std::string& password);

    // Writes `count` bytes as the file the path of an ftp URL names, on the
    // server the session is connected to: first changing to the path's folder
    // as written, then, when that is refused and the folder starts with a
    // slash, to the folder without it. Passive mode when the session's connect
    // flags ask for it, else active; TLS when the server offers it. Calls the
    // session's onProgress after every 10 bytes and stops when the session is
    // aborted or closed. True when every byte was written.
    virtual bool upload(InternetSession& session, const std::string& url, const uint8_t* bytes,
                        uint32_t count);

    // Ends the session (QUIT) and frees its handles; always true. From another
    // thread while an upload runs, it stops the upload first.
    virtual bool closeFtpSession(InternetSession& session);

    // There is no Internet control panel on this platform: false.
    virtual bool launchInternetControlPanel(void* parentWindow);

    // The proxy named by the environment (https_proxy, http_proxy, all_proxy,
    // either case): `isProxy` tells whether there is one; its host:port text
    // is split at the first ':' (an IPv6 host keeps its brackets). Scheme,
    // user name and password in the variable are not given out.
    virtual void getProxySettings(bool& isProxy, std::string& host, std::string& port);

    // The cookies this process received that the URL would send, as
    // "name=value; name=value"; answers the text's length.
    virtual int getCookie(const std::string& url, std::string& text);

    // The online check: Online, NotOnline, or Unavailable when the network
    // library cannot be used. While a check runs on another thread, a caller
    // waits for it and takes its answer; a check started again on the thread
    // that is running one (from events handled during it) answers NotOnline.
    static int checkConnection(bool force, const std::string& webSiteUrl,
                               ConnectionProbe& probe = ConnectionProbe::standard());

    // Asks the transfer running on this object to stop.
    void cancel() { cancelled_.store(true); }

    const InternetSettings& settings() const { return settings_; }

private:
    bool cancelled() const;
    bool httpRequest(const std::string& url, std::string& response, const std::string& extraHeaders,
                     const std::string& body);
    bool ftpRead(const std::string& url, std::string& response);
    bool ftpUpload(InternetSession& session, const std::string& path, const uint8_t* bytes,
                   uint32_t count);

    InternetSettings settings_;
    const std::atomic<bool>* cancelFlag_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace lh
