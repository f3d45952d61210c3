/*
 * Records message boxes and answers them without showing any, queued answers first.
 */
#include "platform/qt/MessageBoxRecorder.h"

namespace lh {

MessageBoxRecorder::MessageBoxRecorder() : previous_(&MessageBoxService::current()) {
    MessageBoxService::install(this);
}

MessageBoxRecorder::~MessageBoxRecorder() {
    // Restores only while this is still the current service, so one installed later isn't
    // displaced.
    if (&MessageBoxService::current() == this) MessageBoxService::install(previous_);
}

int32_t MessageBoxRecorder::show(Window* owner, const std::string& text, const std::string& caption,
                                 uint32_t flags) {
    boxes_.push_back(Box{owner, text, caption, flags});
    if (answers_.empty()) return defaultAnswer_;
    int32_t answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace lh
