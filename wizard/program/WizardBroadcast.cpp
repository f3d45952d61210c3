/*
 * Packs an order's result into one message and posts it on the bus.
 */
#include "wizard/program/WizardBroadcast.h"

#include <chrono>

#include "platform/ipc/BusClient.h"

namespace lh {

void WizardBroadcast::orderComplete(int16_t typeCode, uint16_t result, int32_t fileId) {
    // Without the cast to uint16_t, a type code of -1 would also fill the high word, where the
    // result goes.
    const uint32_t wParam = static_cast<uint16_t>(typeCode) | static_cast<uint32_t>(result) << 16;
    post({kOrderComplete, wParam, static_cast<uint32_t>(fileId)});
}

void BusBroadcast::post(const BusMessage& message) {
    BusClient(bus_).broadcastPost(message, std::chrono::milliseconds(2000));
}

}  // namespace lh
