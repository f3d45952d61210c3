#pragma once

#include <cstdint>

#include "platform/ipc/BusMessage.h"

namespace lh {

class MessageBus;

// The reports the wizard sends to every program of the user.
class WizardBroadcast {
public:
    static constexpr const char* kOrderComplete = "LHOrderCompleteMessage";
    static constexpr const char* kNewAppConfig = "LHOrderNewAppConfig";
    // Results of kOrderComplete.
    static constexpr uint16_t kResultFailed = 0;
    static constexpr uint16_t kResultDone = 1;
    static constexpr uint16_t kResultScheduled = 3;

    virtual ~WizardBroadcast() = default;
    virtual void post(const BusMessage& message) = 0;

    // kOrderComplete: the type code in the low word (-1 gives 0xFFFF), the
    // result in the high word, the order file's number.
    void orderComplete(int16_t typeCode, uint16_t result, int32_t fileId);
    void newAppConfig() { post({kNewAppConfig, 1, 0}); }
};

// Posts to every endpoint of the user's bus, without waiting for answers;
// each receiver gets 2000 ms for the connection and the write.
class BusBroadcast : public WizardBroadcast {
public:
    explicit BusBroadcast(const MessageBus& bus) : bus_(bus) {}
    void post(const BusMessage& message) override;

private:
    const MessageBus& bus_;
};

}  // namespace lh
