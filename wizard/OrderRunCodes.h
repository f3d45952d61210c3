#pragma once

#include <cstdint>

namespace lh {

// How a run of an order transaction ended. The numbers are the result codes
// the wizard's log names.
enum class RunResult : int32_t {
    kSent = 0,
    kNotFinished = 1,           // ended before EndTransaction succeeded
    kNotBegun = 2,              // BeginTransaction, or the connection before it
    kNotCreated = 3,            // CreateOrder, or a photo's transfer
    kNotClosed = 4,             // CloseOrder, or the photos it asked for again
    kNotEnded = 5,              // EndTransaction
    kConfigurationNotRead = 6,  // GetApplicationConfig: the order is in all the same
    kAssetNotChecked = 7,       // GetAssetInfo got no answer
    kKeyRefused = 8,            // RequestKey
    kStopped = 9,               // a deadline passed or the user cancelled
};

// Whether the order reached the service: sent, or in with only the
// configuration refresh after it failed.
constexpr bool orderIsIn(RunResult result) {
    return result == RunResult::kSent || result == RunResult::kConfigurationNotRead;
}

constexpr int32_t toInt(RunResult result) {
    return static_cast<int32_t>(result);
}

// Where in a run a checkpoint, a connection check or a failure happened; a
// failure's step decides what is done about it (a cancel of the order, a
// maintenance notice, the log of the order sent).
enum class OrderStep : int32_t {
    kStart = 0,
    kBeginTransaction = 1,
    kEndTransaction = 2,
    kCreateOrder = 3,
    kUpload = 4,
    kCloseOrder = 5,
    kApplicationConfig = 6,
    kAssetCheck = 6,  // a photo check that got no answer is handled as kApplicationConfig
    kRequestKey = 7,
};

// Texts of the resource library a run shows, by role.
enum OrderRunText : uint32_t {
    TextStarting = 1256,
    TextSending = 1257,
    TextUploadingFile = 1259,
    TextClosing = 1261,
    TextFinishing = 1262,
    TextMissingFiles = 1263,
    TextTimeOut = 1264,
    TextNoConnection = 1265,
    TextUploadFailed = 1266,
    TextCreateOrderFailed = 1267,
    TextRequestKeyFailed = 1268,
    TextCloseOrderFailed = 1269,
    TextBeginFailed = 1270,
    TextEndFailed = 1271,
    TextConfigFailed = 1272,
};

// The user's hold on a run: a question is open (kHeld), or the run is to end.
enum class CancelState : int32_t { kRunning = 0, kHeld = 1, kCancelled = 2 };

}  // namespace lh
