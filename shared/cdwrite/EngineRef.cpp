#include "shared/cdwrite/EngineRef.h"

#include <mutex>

#include "shared/cdwrite/BurnApi.h"

namespace lh {

namespace {

std::mutex engineMutex;
int engineRefs = 0;
bool engineStarted = false;

}  // namespace

EngineRef::EngineRef() {
    std::lock_guard<std::mutex> lock(engineMutex);
    if (engineRefs++ == 0) {
        char message[1024] = {};
        engineStarted = burn::isoburn_initialize(message, 0) == 1;
        if (engineStarted) {
            // Messages are kept for our error texts and never printed: the
            // program decides what the user sees. The queue takes every
            // message: the end of a write job's thread is told at the
            // lowest severity.
            burn::burn_msgs_set_severities(const_cast<char*>("DEBUG"), const_cast<char*>("NEVER"),
                                           const_cast<char*>("cdwrite : "));
        }
    }
    ok_ = engineStarted;
}

EngineRef::~EngineRef() {
    std::lock_guard<std::mutex> lock(engineMutex);
    if (--engineRefs == 0 && engineStarted) {
        takeLibraryMessage();
        burn::isoburn_finish();
        engineStarted = false;
    }
}

std::string EngineRef::takeLibraryMessage(const char* minimumSeverity, std::vector<int>* codes) {
    std::string last;
    int code = 0;
    int osErrno = 0;
    char text[BURN_MSGS_MESSAGE_LEN] = {};
    char severity[80] = {};
    // Fetching with the lowest queued severity drains the queue; only the
    // messages that are serious enough count.
    while (burn::burn_msgs_obtain(const_cast<char*>("DEBUG"), &code, text, &osErrno, severity) >
           0) {
        int rank = 0;
        int minimumRank = 0;
        burn::burn_text_to_sev(severity, &rank, 0);
        burn::burn_text_to_sev(const_cast<char*>(minimumSeverity), &minimumRank, 0);
        if (rank >= minimumRank) last = text;
        if (codes) codes->push_back(code);
    }
    return last;
}

}  // namespace lh
