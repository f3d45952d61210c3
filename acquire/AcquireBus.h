#pragma once

#include <cstdint>

namespace lh {

// How the media-arrival handler reaches the launcher over the message bus.

// The endpoint of the launcher's hidden frame.
constexpr const char* kAcquireFrameClass = "AcquireMainFrameWnd";
// The tag of a relayed media arrival.
constexpr const char* kNewDeviceMessage = "QorvantaAcquireNewDeviceMsg";
// The relay's first four bytes: the arrival code.
constexpr uint32_t kDeviceArrival = 0x8000;

}  // namespace lh
