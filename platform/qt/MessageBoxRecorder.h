#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/qt/MessageBoxService.h"

namespace lh {

// Stands in for the message boxes: notes every box and answers from a queue of
// answers, then with the default answer. Installs itself for its lifetime and
// brings back the previous service afterwards.
class MessageBoxRecorder : public MessageBoxService {
public:
    struct Box {
        Window* owner;
        std::string text;
        std::string caption;
        uint32_t flags;
    };

    MessageBoxRecorder();
    ~MessageBoxRecorder() override;
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    int32_t show(Window* owner, const std::string& text, const std::string& caption,
                 uint32_t flags) override;

    void queueAnswer(int32_t answer) { answers_.push_back(answer); }
    void setDefaultAnswer(int32_t answer) { defaultAnswer_ = answer; }
    const std::vector<Box>& boxes() const { return boxes_; }

private:
    MessageBoxService* previous_;
    std::deque<int32_t> answers_;
    int32_t defaultAnswer_ = kIdOk;
    std::vector<Box> boxes_;
};

}  // namespace lh
