#pragma once

#include <cstdint>

namespace lh {

class UiElement;

// What an element raises when it is used: a code its class defines and the
// element itself. Handlers switch on the sender's id.
struct CommandEvent {
    int32_t code = 0;
    UiElement* sender = nullptr;
};

// Codes raised by the framework's own elements.
enum CommandCode : int32_t {
    kCmdValueChanged = 0,  // slider
    kCmdClicked = 1,       // button; a container's windowless child pressed
    kCmdDoubleClicked = 2,
    kCmdCheckChanged = 3,
    kCmdEditBegun = 4,
    kCmdEditEnded = 5,
    kCmdEditCancelled = 6,
    kCmdTextChanging = 7,
};

}  // namespace lh
