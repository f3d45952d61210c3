#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lh {

// The longest message name or copy-data tag, in bytes.
constexpr size_t kBusMaxNameBytes = 255;
// The most bytes a copy-data record carries.
constexpr size_t kBusMaxDataBytes = 64 * 1024;
// The reserved name of a close request: the receiver closes its window as if
// the user had asked.
constexpr const char* kBusCloseName = "WM_CLOSE";

// A message between programs: a registered name and two 32-bit numbers.
struct BusMessage {
    std::string name;
    uint32_t wParam = 0;
    uint32_t lParam = 0;
};

// A record handed to another program: a tag that says what it is, and bytes.
struct BusCopyData {
    std::string tag;
    std::string bytes;
};

}  // namespace lh
