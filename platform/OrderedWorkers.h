#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace lh {

// Runs jobs on worker threads and hands their results to one consumer in the
// order the jobs were added. Workers take the jobs in that order, and a job
// starts only while it lies fewer than `ahead` jobs past the oldest result not
// yet taken, so finished results never pile up beyond that. Every finished job
// calls `finished` on its worker's thread, so that a consumer asleep (a
// WakeSignal, an event loop) can look again; it must not call back into this
// object.
//
// Each worker thread makes a `State` of its own and hands it to every job it
// runs: what a thread keeps from one job to the next. The threads start with
// the first job. A job that throws hands its exception to take(). stop(), and
// the destructor, let no further job start and wait for the running ones to
// end. When no thread can be started, take() runs each job itself.
//
// add(), ready(), take() and stop() belong to the consumer's thread.
template <class Input, class Result, class State = std::monostate>
class OrderedWorkers {
public:
    using Job = std::function<Result(State& state, const Input& input)>;

    OrderedWorkers(int threads, size_t ahead, Job job, std::function<void()> finished)
        : job_(std::move(job)),
          finished_(std::move(finished)),
          threads_(threads > 0 ? threads : 1),
          ahead_(ahead > 0 ? ahead : 1) {}
    ~OrderedWorkers() { stop(); }
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    // Adds the next job; answers its index.
    size_t add(Input input) {
        size_t index = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            index = base_ + slots_.size();
            slots_.emplace_back();
            slots_.back().input.emplace(std::move(input));
        }
        if (!started_) startThreads();
        room_.notify_all();
        return index;
    }

    // Whether job `index`, not yet let go, has finished.
    bool ready(size_t index) const {
        if (workers_.empty()) return true;
        std::lock_guard<std::mutex> lock(mutex_);
        return at(index).done;
    }

    // The result of job `index`, later than any taken before, once
    // ready(index); the jobs skipped are let go (those not started never
    // run). Rethrows what the job threw.
    Result take(size_t index) {
        Slot slot;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slot = std::move(at(index));
        }
        drop(index);
        if (workers_.empty()) slot.result.emplace(job_(inlineState_, *slot.input));
        if (slot.failure) std::rethrow_exception(slot.failure);
        return std::move(*slot.result);
    }

    // Lets job `index` go, later than any taken before, whether it ran or not
    // (one not started never runs).
    void drop(size_t index) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken_ = index + 1;
            while (base_ < taken_) {
                slots_.pop_front();
                ++base_;
            }
        }
        room_.notify_all();
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        for (std::thread& thread : workers_)
            if (thread.joinable()) thread.join();
    }

    bool stopping() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }

    // How many jobs have started or been skipped, for tests.
    size_t started() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return next_;
    }

private:
    struct Slot {
        std::optional<Input> input;
        std::optional<Result> result;
        std::exception_ptr failure;
        bool done = false;
    };

    Slot& at(size_t index) { return slots_[index - base_]; }
    const Slot& at(size_t index) const { return slots_[index - base_]; }

    void startThreads() {
        started_ = true;
        for (int i = 0; i < threads_; ++i) {
            try {
                workers_.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;  // the threads started so far do the work
            }
        }
    }

    void work() {
        State state;
        for (;;) {
            size_t index = 0;
            std::optional<Input> input;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                room_.wait(lock, [this] {
                    next_ = std::max(next_, taken_);
                    return stopping_ || (next_ < base_ + slots_.size() && next_ < taken_ + ahead_);
                });
                if (stopping_) return;
                index = next_++;
                input = std::move(at(index).input);
            }
            Slot slot;
            try {
                slot.result.emplace(job_(state, *input));
            } catch (...) {
                slot.failure = std::current_exception();
            }
            slot.done = true;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // A result no longer wanted (taken past) is dropped here.
                if (index >= taken_) at(index) = std::move(slot);
            }
            finished_();
        }
    }

    Job job_;
    std::function<void()> finished_;
    const int threads_;
    const size_t ahead_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    // The jobs from index base_ on; those taken past leave from the front.
    std::deque<Slot> slots_;
    size_t base_ = 0;
    size_t next_ = 0;
    size_t taken_ = 0;
    bool stopping_ = false;
    bool started_ = false;
    State inlineState_;
    std::vector<std::thread> workers_;
};

}  // namespace lh
