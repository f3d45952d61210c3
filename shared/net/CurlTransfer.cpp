/*
 * Sets libcurl up once for the process and drives single transfers through a multi handle, so that
 * a cancel request can be noticed between steps. Handles made here use one common cookie store
 * when it could be created, and work without it otherwise.
 */
#include "shared/net/CurlTransfer.h"

#include <mutex>

namespace lh {
namespace {

constexpr int kPollMilliseconds = 100;

// One mutex for each kind of shared data, because libcurl locks the kinds independently of each
// other.
std::mutex shareLocks[CURL_LOCK_DATA_LAST];

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareLocks[data].lock();
}
void unlockShare(CURL*, curl_lock_data data, void*) {
    shareLocks[data].unlock();
}

bool initialised = false;
CURLSH* share = nullptr;

void initialiseOnce() {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return;
    share = curl_share_init();
    if (share) {
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, lockShare);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, unlockShare);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    // Set even when the share could not be made: transfers still work then, but each handle is
    // without the common cookies.
    initialised = true;
}

}  // namespace

bool CurlTransfer::initialise() {
    static std::once_flag once;
    std::call_once(once, initialiseOnce);
    return initialised;
}

CURLSH* CurlTransfer::cookieShare() {
    return initialise() ? share : nullptr;
}

CURL* CurlTransfer::newHandle() {
    if (!initialise()) return nullptr;
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (share) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");  // cookies in memory only
    }
    return easy;
}

CURLcode CurlTransfer::perform(CURLM* multi, CURL* easy, const std::function<bool()>& cancelled) {
    if (!multi || !easy) return CURLE_FAILED_INIT;
    if (cancelled && cancelled()) return CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                // The result is copied out at once, since the message is no longer valid after the
                // handle is removed below.
                result = message->data.result;
                done = true;
            }
        }
        if (done) break;
        if (cancelled && cancelled()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // libcurl asks to be called again at once between some steps (the
        // FTP data connection after the passive-mode reply): polling then
        // would idle a full period for every file.
        long due = -1;
        curl_multi_timeout(multi, &due);
        if (due == 0) continue;
        // A due time of 30 waits at most 30 ms; 5000, or -1 for no timer, waits 100 ms, so the
        // cancel question is never put off longer by polling.
        const int wait =
            due > 0 && due < kPollMilliseconds ? static_cast<int>(due) : kPollMilliseconds;
        if (curl_multi_poll(multi, nullptr, 0, wait, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // All ways out of the loop end here: the handle must leave `multi` before it can be used again
    // or freed.
    curl_multi_remove_handle(multi, easy);
    return result;
}

}  // namespace lh
