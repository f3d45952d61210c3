/*
 * Keeps the running timers in one process-wide table and leaves the counting of time to the
 * installed backend. start and stop change the table first and then tell the backend; the backend
 * reports an expiry through fire, which looks the id up and calls the client. Nothing here takes a
 * lock, so all calls must come from one thread.
 */
#include "platform/TimerService.h"

#include <chrono>
#include <map>

#include "platform/TimerBackend.h"
#include "platform/TimerClient.h"

namespace lh {

namespace {

struct Running {
    TimerClient* client;
    uint32_t intervalMs;
};

struct State {
    std::map<uint32_t, Running> timers;
    uint32_t lastId = 0;
    TimerBackend* backend = nullptr;
};

State& state() {
    static State s;
    return s;
}

uint32_t nextId(State& s) {
    // A timer may still hold its id when the counter comes round again, so ids in use are passed
    // over: after 4294967295 comes 1, or 2 while 1 is running.
    do {
        ++s.lastId;  // wraps past 0, which is never handed out
    } while (s.lastId == 0 || s.timers.count(s.lastId));
    return s.lastId;
}

}  // namespace

// The derived object is already destroyed here; stopAll only compares the pointer and does not
// call the client.
TimerClient::~TimerClient() {
    TimerService::stopAll(this);
}

uint32_t TimerService::start(TimerClient* client, uint32_t intervalMs) {
    State& s = state();
    uint32_t id = nextId(s);
    s.timers[id] = Running{client, intervalMs};
    if (s.backend) s.backend->startTimer(id, intervalMs);
    return id;
}

void TimerService::stop(TimerClient* client, uint32_t id) {
    State& s = state();
    auto it = s.timers.find(id);
    if (it == s.timers.end() || it->second.client != client) return;
    s.timers.erase(it);
    if (s.backend) s.backend->stopTimer(id);
}

void TimerService::stopAll(TimerClient* client) {
    State& s = state();
    for (auto it = s.timers.begin(); it != s.timers.end();) {
        if (it->second.client == client) {
            uint32_t id = it->first;
            it = s.timers.erase(it);
            if (s.backend) s.backend->stopTimer(id);
        } else {
            ++it;
        }
    }
}

uint64_t TimerService::tickCount() {
    if (TimerBackend* b = state().backend) return b->nowMs();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

bool TimerService::isRunning(uint32_t id) {
    return state().timers.count(id) != 0;
}

size_t TimerService::runningCount() {
    return state().timers.size();
}

void TimerService::fire(uint32_t id) {
    State& s = state();
    auto it = s.timers.find(id);
    if (it == s.timers.end()) return;
    // The callback may stop this very timer or delete the client, so neither the iterator nor the
    // client is used after it.
    it->second.client->onTimer(id);
}

void TimerService::setBackend(TimerBackend* backend) {
    State& s = state();
    if (s.backend == backend) return;
    // The old backend lets go of every id before the new one starts it, so no timer is counted
    // twice. With a null backend the table stays, and a later backend takes its timers up.
    if (s.backend)
        for (const auto& [id, running] : s.timers) s.backend->stopTimer(id);
    s.backend = backend;
    if (s.backend)
        for (const auto& [id, running] : s.timers) s.backend->startTimer(id, running.intervalMs);
}

TimerBackend* TimerService::backend() {
    return state().backend;
}

}  // namespace lh
