#pragma once

#include <cstdint>

namespace lh {

// Virtual key codes of key messages. Letters and digits are their upper-case
// ASCII codes ('A', '0').
enum VirtualKey : uint32_t {
    kVkBack = 0x08,
    kVkTab = 0x09,
    kVkReturn = 0x0D,
    kVkShift = 0x10,
    kVkControl = 0x11,
    kVkMenu = 0x12,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkPrior = 0x21,
    kVkNext = 0x22,
    kVkEnd = 0x23,
    kVkHome = 0x24,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    kVkInsert = 0x2D,
    kVkDelete = 0x2E,
    kVkAdd = 0x6B,
    kVkSubtract = 0x6D,
    kVkF1 = 0x70,
    kVkF2 = 0x71,
    kVkF5 = 0x74,
    kVkF12 = 0x7B,
};

}  // namespace lh
