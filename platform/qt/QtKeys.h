#pragma once

// Virtual-key codes and Qt's key numbers; for the layer's sources only.

#include <Qt>

#include <cstdint>
#include <iterator>

#include "platform/qt/Keys.h"

namespace lh {

struct QtKeyPair {
    int qt;
    uint32_t vk;
};

inline constexpr QtKeyPair kQtKeyPairs[] = {
    {Qt::Key_Backspace, kVkBack},  {Qt::Key_Tab, kVkTab},       {Qt::Key_Backtab, kVkTab},
    {Qt::Key_Return, kVkReturn},   {Qt::Key_Enter, kVkReturn},  {Qt::Key_Shift, kVkShift},
    {Qt::Key_Control, kVkControl}, {Qt::Key_Alt, kVkMenu},      {Qt::Key_Escape, kVkEscape},
    {Qt::Key_Space, kVkSpace},     {Qt::Key_PageUp, kVkPrior},  {Qt::Key_PageDown, kVkNext},
    {Qt::Key_End, kVkEnd},         {Qt::Key_Home, kVkHome},     {Qt::Key_Left, kVkLeft},
    {Qt::Key_Up, kVkUp},           {Qt::Key_Right, kVkRight},   {Qt::Key_Down, kVkDown},
    {Qt::Key_Insert, kVkInsert},   {Qt::Key_Delete, kVkDelete}, {Qt::Key_Plus, kVkAdd},
    {Qt::Key_Minus, kVkSubtract},
};

// Our code of a Qt key; 0 for keys without one.
inline uint32_t virtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kVkF1 + (key - Qt::Key_F1);
    for (const auto& pair : kQtKeyPairs)
        if (pair.qt == key) return pair.vk;
    return 0;
}

// The Qt key of one of our codes; Qt::Key_unknown for codes without one.
inline int qtKeyOf(uint32_t vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<int>(vk);
    if (vk >= kVkF1 && vk <= kVkF12) return Qt::Key_F1 + static_cast<int>(vk - kVkF1);
    for (const auto& pair : kQtKeyPairs)
        if (pair.vk == vk) return pair.qt;
    return Qt::Key_unknown;
}

}  // namespace lh
