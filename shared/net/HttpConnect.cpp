/*
 * Moves data over libcurl: one-off HTTP and FTP requests, FTP uploads in a session that stays
 * logged in, and a connection check shared by the whole process. One-off requests free their
 * handles on return, while a session keeps its pair from openSession() through later uploads until
 * it is released. Downloads, logins and uploads pass through CurlTransfer::perform(), which asks
 * between steps whether to stop. A session's mutex guards its fields but is let go during a
 * transfer; the flag transferring_ then keeps other calls off the handles.
 */
#include "shared/net/HttpConnect.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/TextHelpers.h"
#include "platform/Logger.h"
#include "shared/net/CrackedUrl.h"
#include "shared/net/CurlTransfer.h"
#include "shared/net/InternetSession.h"

namespace lh {
namespace {

constexpr int kFtpPort = 21;
constexpr uint32_t kUploadChunk = 10;

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Claims the full size, because libcurl fails a transfer whose write callback takes fewer bytes
// than it was given.
size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Encodes '/' as well, so a whole path becomes a single URL segment: "/a/b" gives "%2Fa%2Fb".
// Empty when libcurl cannot make the text.
std::string escaped(CURL* easy, const std::string& text) {
    char* raw = curl_easy_escape(easy, text.data(), static_cast<int>(text.size()));
    if (!raw) return {};
    std::string result(raw);
    curl_free(raw);
    return result;
}

// A port of 0, which CrackedUrl gives for a URL that names none, becomes 21.
std::string ftpBase(const std::string& host, int port) {
    return "ftp://" + host + ":" + std::to_string(port > 0 ? port : kFtpPort) + "/";
}

// What readUpload() works from during one ftpUpload() call. The session and the bytes are borrowed
// and must outlive the transfer; `done` counts the bytes handed to libcurl, not those the server
// has confirmed.
struct Upload {
    InternetSession* session;
    const uint8_t* bytes;
    uint32_t count;
    uint32_t done;
    std::function<bool()> stop;
};

// Hands the bytes over in chunks of kUploadChunk, reporting progress after
// each, so that progress is fine-grained and an abort is seen between any two
// chunks, however large the packets libcurl sends.
size_t readUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const size_t room = size * count;
    size_t given = 0;
    for (;;) {
        if (upload->stop()) return CURL_READFUNC_ABORT;
        // When nothing is left on entry, `given` is still 0, and returning 0 tells libcurl that
        // the data has ended.
        if (upload->done >= upload->count) break;
        size_t chunk = std::min<size_t>(kUploadChunk, upload->count - upload->done);
        // A chunk that no longer fits waits for the next call: with room for 25 bytes, two chunks
        // go in and 20 is returned. Only a buffer smaller than the first chunk splits one, since
        // returning 0 here would end the upload early.
        if (chunk > room - given) {
            if (given > 0) break;
            chunk = room;
        }
        std::memcpy(buffer + given, upload->bytes + upload->done, chunk);
        given += chunk;
        upload->done += static_cast<uint32_t>(chunk);
        // Runs on the transferring thread with the session's mutex free, as ftpUpload() lets it go
        // before the transfer.
        upload->session->onProgress(upload->done, upload->count);
    }
    return given;
}

// The state of the process's online check.
std::mutex checkMutex;
std::condition_variable checkDone;
bool checkRunning = false;
// Has a meaning only while checkRunning is true.
std::thread::id checkThread;
// Counts finished checks. Waiters watch this and not checkRunning, because a new check could raise
// that flag again before a waiter wakes, and it would sleep on.
uint64_t checkGeneration = 0;
int checkAnswer = HttpConnect::NotOnline;

}  // namespace

// `cancelFlag` may be null; it is only pointed to, so it must outlive this object.
HttpConnect::HttpConnect(InternetSettings settings, const std::atomic<bool>* cancelFlag)
    : settings_(std::move(settings)), cancelFlag_(cancelFlag) {
    CurlTransfer::initialise();
}

HttpConnect::~HttpConnect() = default;

bool HttpConnect::cancelled() const {
    return cancelled_.load() || (cancelFlag_ && cancelFlag_->load());
}

// Goes straight to the standard probe, outside the shared check: it neither waits for a running
// check nor changes its answer. The probe blocks the calling thread and does not look at the
// cancel flags.
bool HttpConnect::checkServiceHost() {
    if (!CurlTransfer::initialise() || settings_.serviceHostUrl.empty()) return false;
    return ConnectionProbe::standard().reach(settings_.serviceHostUrl, true);
}

// The scheme chooses the way. For FTP the extra headers and the body are not used. The reply is
// appended to `response`, so a caller that wants only this reply passes an empty string.
bool HttpConnect::download(const std::string& url, std::string& response,
                           const std::string& extraHeaders, const std::string& body) {
    CrackedUrl parts;
    if (!CurlTransfer::initialise() || !CrackedUrl::crack(url, parts)) return false;
    // An FTP read that fails is not retried over HTTP: that would only send an
    // HTTP request to the FTP port.
    if (parts.scheme == "ftp") return ftpRead(url, response);
    if (parts.scheme == "http" || parts.scheme == "https")
        return httpRequest(url, response, extraHeaders, body);
    return false;
}

// Collects the reply apart and appends it to `response` only after the transfer and its status are
// accepted, so a failed request leaves `response` unchanged.
bool HttpConnect::httpRequest(const std::string& url, std::string& response,
                              const std::string& extraHeaders, const std::string& body) {
    Easy easy(CurlTransfer::newHandle());
    Multi multi(curl_multi_init());
    if (!easy || !multi) return false;
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent);
    // A redirect comes back with its own status, such as 302, and the status test below turns it
    // into a failure.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // A reply without a status line is taken like one with an accepted status.
    curl_easy_setopt(h, CURLOPT_HTTP09_ALLOWED, 1L);
    if (!settings_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());

    // The request carries the caller's headers and no others of libcurl's
    // choosing: no "Expect: 100-continue", no form content type.
    curl_slist* list = curl_slist_append(nullptr, "Accept: text/*");
    HeaderList headers(list);
    bool hasContentType = false;
    for (size_t start = 0; start < extraHeaders.size();) {
        size_t end = extraHeaders.find("\r\n", start);
        if (end == std::string::npos) end = extraHeaders.size();
        std::string line = extraHeaders.substr(start, end - start);
        // After a last line without a line break this lies past the end, which ends the loop.
        start = end + 2;
        if (line.empty()) continue;
        if (equalsIgnoringCase(std::string_view(line).substr(0, 13), "content-type:"))
            hasContentType = true;
        // Appending to an existing list gives back the same head, so `headers` stays its owner.
        list = curl_slist_append(headers.get(), line.c_str());
        if (!list) return false;
    }
    // A name with a colon and no value makes libcurl leave out the header of that name that it
    // would add itself.
    if (!curl_slist_append(headers.get(), "Expect:")) return false;
    if (!hasContentType && !curl_slist_append(headers.get(), "Content-Type:")) return false;
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    // Any extra headers make this a POST, even with an empty body. A body without headers is sent
    // too, but under the method name GET; with neither, it is a plain GET.
    if (!extraHeaders.empty() || !body.empty()) {
        // libcurl keeps only the pointer, so `body` must stay alive until perform() returns. The
        // size is given separately, so zero bytes inside the body are sent as well.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        if (extraHeaders.empty()) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "GET");
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }

    std::string reply;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    // A transfer cut off half-way is a failure, not a shorter reply.
    if (CurlTransfer::perform(multi.get(), h, [this] { return cancelled(); }) != CURLE_OK)
        return false;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // The body of a 500 reply is handed on like that of a 200, so the answer true alone does not
    // tell them apart. Status 0 stands for a reply without a status line.
    if (status != 0 && status != 200 && status != 500) return false;
    response += reply;
    return true;
}

// Fetches one file with a login of its own, apart from any session. A path of just "/" names no
// file and is refused.
bool HttpConnect::ftpRead(const std::string& url, std::string& response) {
    CrackedUrl parts;
    if (!CrackedUrl::crack(url, parts) || parts.host.empty() || parts.path.size() <= 1)
        return false;
    Easy easy(CurlTransfer::newHandle());
    Multi multi(curl_multi_init());
    if (!easy || !multi) return false;
    CURL* h = easy.get();
    // The path names the file from the server's top, as it is written.
    const std::string target = ftpBase(parts.host, parts.port) + escaped(h, parts.path);
    curl_easy_setopt(h, CURLOPT_URL, target.c_str());
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    if (!settings_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());
    std::string data;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &data);
    if (CurlTransfer::perform(multi.get(), h, [this] { return cancelled(); }) != CURLE_OK)
        return false;
    response += data;
    return true;
}

// Asks for the file's date without fetching its content. Where the server gives no date, the
// answer is false and `time` keeps its value.
bool HttpConnect::getLastModified(const std::string& url, FileTime& time) {
    CrackedUrl parts;
    if (!CurlTransfer::initialise() || !CrackedUrl::crack(url, parts)) return false;
    Easy easy(CurlTransfer::newHandle());
    Multi multi(curl_multi_init());
    if (!easy || !multi) return false;
    CURL* h = easy.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_FILETIME, 1L);
    // Without a callback libcurl would write anything it passes on to standard output.
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, discardBody);
    if (!settings_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (CurlTransfer::perform(multi.get(), h, [this] { return cancelled(); }) != CURLE_OK)
        return false;
    curl_off_t seconds = -1;
    if (curl_easy_getinfo(h, CURLINFO_FILETIME_T, &seconds) != CURLE_OK || seconds < 0)
        return false;
    time = FileTime::fromUnixTime(seconds, 0);
    return !time.isZero();
}

int HttpConnect::checkInternetConnection() {
    return checkConnection(false, settings_.webSiteUrl);
}

// Reports through the session's fields instead of a return value: connected_ on success,
// errorCode_ and errorText_ on failure. A session that is busy is left alone, and one already
// connected keeps its login, whatever address is given.
void HttpConnect::openSession(InternetSession& session, const std::string& url,
                              const std::string& user, const std::string& password) {
    std::unique_lock<std::mutex> lock(session.mutex_);
    if (session.transferring_) return;
    session.owner_ = this;
    session.closeRequested_.store(false);
    // The handles are made once and kept after a failed login, so a further try uses the same
    // pair. Options set here hold for every later transfer on the handle.
    if (!session.internet_) {
        session.internet_ = CurlTransfer::newHandle();
        session.multi_ = curl_multi_init();
        if (!session.internet_ || !session.multi_) {
            session.releaseLocked();
            session.errorCode_ = CURLE_FAILED_INIT;
            session.errorText_ = "The network library cannot be used";
            return;
        }
        CURL* h = session.internet_;
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, InternetSession::replyLine);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, &session);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        // The service's FTP login is sent as the peer expects it; TLS is used
        // whenever the server offers it.
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        if (!settings_.caFile.empty())
            curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());
    }
    if (session.connected_) return;

    CrackedUrl parts;
    if (!CrackedUrl::crack(url, parts) || parts.host.empty()) {
        session.errorCode_ = CURLE_URL_MALFORMAT;
        session.errorText_ = "The server address is not a URL";
        return;
    }
    session.host_ = parts.host;
    session.port_ = parts.port;
    // Only the first letter is looked at. Everything else goes on as FTP, since ftpBase() writes
    // its own scheme.
    if (!parts.scheme.empty() && parts.scheme[0] == 'h') {
        // Nothing can be uploaded by HTTP; the server is only recorded.
        session.ftp_ = false;
        // Connected but with ftp_ false, which ftpUpload() checks and refuses.
        session.connected_ = true;
        session.errorCode_ = 0;
        session.errorText_.clear();
        return;
    }
    session.ftp_ = true;
    CURL* h = session.internet_;
    const std::string base = ftpBase(parts.host, parts.port);
    curl_easy_setopt(h, CURLOPT_URL, base.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.c_str());
    // With no file in the URL and no body wanted, the transfer is just the login. The connection
    // stays with session.multi_, where the uploads find it again.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    // Null selects passive mode; "-" selects active mode with the machine's default address.
    curl_easy_setopt(h, CURLOPT_FTPPORT,
                     (session.connectFlags_ & InternetSession::FlagPassive) ? nullptr : "-");

    // Cleared so that an error text taken from it below cannot come from an earlier transfer.
    session.lastReply_.clear();
    // Raised before the mutex is let go: from here until it falls, this flag alone keeps
    // openSession() and ftpUpload() on other threads away from the handles libcurl is using.
    session.transferring_ = true;
    session.transferThread_ = std::this_thread::get_id();
    lock.unlock();
    const CURLcode result = CurlTransfer::perform(
        session.multi_, h, [&] { return session.stopRequested() || cancelled(); });
    lock.lock();
    session.transferring_ = false;
    session.errorCode_ = result;
    if (result == CURLE_OK) {
        session.connected_ = true;
        session.errorText_.clear();
    } else {
        // The server's own words come first; libcurl's general text serves when no reply arrived.
        session.errorText_ = session.lastReply_;
        if (session.errorText_.empty()) session.errorText_ = curl_easy_strerror(result);
    }
    // A close asked for during the transfer has to wait until libcurl is done with the handles. It
    // is carried out before the waiters are woken, so they find it settled.
    if (session.closeRequested_.load()) session.releaseLocked();
    session.idle_.notify_all();
}

// Takes only the path from `url`; the bytes go to the host and port that openSession() recorded.
// Null `bytes` are accepted for an empty file.
bool HttpConnect::upload(InternetSession& session, const std::string& url, const uint8_t* bytes,
                         uint32_t count) {
    CrackedUrl parts;
    if (!CrackedUrl::crack(url, parts) || parts.scheme != "ftp") return false;
    if (!bytes && count > 0) return false;
    return ftpUpload(session, parts.path, bytes, count);
}

// Needs an open FTP session with no transfer running and no stop requested. A failure shows only
// in the return value, as errorCode_ and errorText_ are not set here.
bool HttpConnect::ftpUpload(InternetSession& session, const std::string& path, const uint8_t* bytes,
                            uint32_t count) {
    std::unique_lock<std::mutex> lock(session.mutex_);
    if (!session.internet_ || !session.connected_ || !session.ftp_ || session.transferring_ ||
        session.stopRequested())
        return false;
    CURL* h = session.internet_;

    // The last '/' parts folder and name; a backslash counts only when there is no '/'.
    // "/in/new/a.txt" gives "/in/new" and "a.txt", and a path that ends in the separator has no
    // name and is refused.
    size_t separator = path.rfind('/');
    if (separator == std::string::npos) separator = path.rfind('\\');
    const std::string folder = separator == std::string::npos ? "" : path.substr(0, separator);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    if (name.empty()) return false;

    // Lives on this stack frame while libcurl holds a pointer to it, which is why READDATA is
    // reset after the transfers.
    Upload upload{&session, bytes, count, 0,
                  [&] { return session.stopRequested() || cancelled(); }};
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(count));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(h, CURLOPT_READDATA, &upload);
    curl_easy_setopt(h, CURLOPT_FTPPORT,
                     (session.connectFlags_ & InternetSession::FlagPassive) ? nullptr : "-");

    // The folder is changed to as one step, first as written, then, when the
    // server refuses it and it starts with a separator, without that.
    std::vector<std::string> folders{folder};
    if (!folder.empty() && (folder[0] == '/' || folder[0] == '\\'))
        folders.push_back(folder.substr(1));

    session.transferring_ = true;
    session.transferThread_ = std::this_thread::get_id();
    lock.unlock();
    CURLcode result = CURLE_REMOTE_ACCESS_DENIED;
    for (const std::string& tryFolder : folders) {
        std::string target = ftpBase(session.host_, session.port_);
        // The encoded separators keep the folder one segment, hence one change of folder.
        // "/in/new" is tried as "%2Fin%2Fnew/" and then, if refused, as "in%2Fnew/".
        if (!tryFolder.empty()) target += escaped(h, tryFolder) + "/";
        target += escaped(h, name);
        curl_easy_setopt(h, CURLOPT_URL, target.c_str());
        // Each try sends the file from its first byte.
        upload.done = 0;
        result = CurlTransfer::perform(session.multi_, h, upload.stop);
        // Only a refused folder earns the second try; success, a cancel or any other error ends
        // the loop.
        if (result != CURLE_REMOTE_ACCESS_DENIED) break;
    }
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    lock.lock();
    session.transferring_ = false;
    if (session.closeRequested_.load()) session.releaseLocked();
    session.idle_.notify_all();
    // Success also requires that every byte was handed over, not just that libcurl reported no
    // error.
    return result == CURLE_OK && upload.done == count;
}

bool HttpConnect::closeFtpSession(InternetSession& session) {
    session.closeHandles();
    return true;
}

bool HttpConnect::launchInternetControlPanel(void*) {
    return false;
}

// Reports the first of these variables that is set and not empty, in the order listed. It only
// describes the proxy and changes no transfer.
void HttpConnect::getProxySettings(bool& isProxy, std::string& host, std::string& port) {
    static const char* const names[] = {"https_proxy", "HTTPS_PROXY", "http_proxy",
                                        "HTTP_PROXY",  "all_proxy",   "ALL_PROXY"};
    std::string text;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && *value) {
            text = value;
            break;
        }
    }
    isProxy = !text.empty();
    host.clear();
    port.clear();
    if (text.empty()) return;
    const size_t scheme = text.find("://");
    if (scheme != std::string::npos) text.erase(0, scheme + 3);
    const size_t slash = text.find('/');
    if (slash != std::string::npos) text.erase(slash);
    // Credentials in the variable are never handed on.
    const size_t at = text.rfind('@');
    if (at != std::string::npos) text.erase(0, at + 1);
    size_t colon = text.find(':');
    // The colons inside a bracketed IPv6 address do not start a port, so the search begins after
    // the bracket.
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        colon = close == std::string::npos ? std::string::npos : text.find(':', close);
    }
    host = text.substr(0, colon);
    if (colon != std::string::npos) port = text.substr(colon + 1);
}

// Builds the cookie text a request to `url` would carry, as "name=value" pairs joined by "; ", and
// returns its length, 0 when there is none. The fresh handle sees the process's cookies through
// the shared store.
int HttpConnect::getCookie(const std::string& url, std::string& text) {
    text.clear();
    CrackedUrl parts;
    if (!CrackedUrl::crack(url, parts) || parts.host.empty()) return 0;
    Easy easy(CurlTransfer::newHandle());
    if (!easy) return 0;
    curl_slist* cookies = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &cookies) != CURLE_OK) return 0;
    // The list from libcurl belongs to the caller and is freed here on return.
    HeaderList list(cookies);
    const std::string path = parts.path.empty() ? "/" : parts.path;
    const long long now = static_cast<long long>(std::time(nullptr));
    for (curl_slist* item = cookies; item; item = item->next) {
        // domain, tail match, path, secure, expiry, name, value - tab separated
        std::vector<std::string> fields;
        std::string line = item->data;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            // For the last field `tab` is npos, and the huge count that results takes the rest of
            // the line.
            fields.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (fields.size() < 7) continue;
        std::string domain = fields[0];
        if (domain.rfind("#HttpOnly_", 0) == 0) domain.erase(0, 10);
        if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
        const bool tail = fields[1] == "TRUE";
        // A tail match needs a dot before the domain: for "a.b" the host "x.a.b" matches, while
        // "xa.b" does not.
        const bool domainMatches =
            parts.host == domain ||
            (tail && parts.host.size() > domain.size() &&
             parts.host.compare(parts.host.size() - domain.size(), domain.size(), domain) == 0 &&
             parts.host[parts.host.size() - domain.size() - 1] == '.');
        if (!domainMatches) continue;
        if (path.rfind(fields[2], 0) != 0) continue;
        if (fields[3] == "TRUE" && parts.scheme != "https") continue;
        const long long expires = std::atoll(fields[4].c_str());
        // An expiry of 0 marks a session cookie, which has no end date and is kept.
        if (expires != 0 && expires < now) continue;
        if (!text.empty()) text += "; ";
        text += fields[5] + "=" + fields[6];
    }
    return static_cast<int>(text.size());
}

// Lets one check run at a time for the whole process. Callers that arrive meanwhile wait and take
// its answer, so their own address, `force` and probe's reach() are not used.
int HttpConnect::checkConnection(bool force, const std::string& webSiteUrl,
                                 ConnectionProbe& probe) {
    if (!CurlTransfer::initialise()) return Unavailable;
    std::unique_lock<std::mutex> lock(checkMutex);
    if (checkRunning) {
        // Waiting on the thread that runs the check would never end.
        if (checkThread == std::this_thread::get_id()) return NotOnline;
        // Read before the mutex is let go, so a check that ends during waiting() has already
        // changed the count and the wait below returns at once.
        const uint64_t generation = checkGeneration;
        lock.unlock();
        probe.waiting();
        lock.lock();
        checkDone.wait(lock, [generation] { return checkGeneration != generation; });
        return checkAnswer;
    }
    checkRunning = true;
    checkThread = std::this_thread::get_id();
    // The probe may take seconds, so it runs without the mutex; other threads can then see
    // checkRunning and join the wait.
    lock.unlock();
    int answer = NotOnline;
    // No exception may leave from here: checkRunning would stay true, and the waiters would never
    // be woken.
    try {
        if (!webSiteUrl.empty() && probe.reach(webSiteUrl, force)) answer = Online;
    } catch (const std::exception& e) {
        Logger::log("net", std::string("the connection check failed: ") + e.what());
        answer = NotOnline;
    } catch (...) {
        Logger::log("net", "the connection check failed");
        answer = NotOnline;
    }
    lock.lock();
    // Flag, answer and count change under one lock, so a woken waiter finds the answer already in
    // place.
    checkRunning = false;
    checkAnswer = answer;
    ++checkGeneration;
    checkDone.notify_all();
    return answer;
}

}  // namespace lh
