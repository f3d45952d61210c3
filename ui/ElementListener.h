#pragma once

#include <cstdint>

namespace lh {

class UiElement;

// Change events of an element.
enum ElementEvent : int32_t {
    kElementGeometry = 1,    // size or position changed
    kElementVisibility = 2,  // a windowless element was shown or hidden
    kElementLayout = 3,      // alignment or margins changed
};

// Hears an element's change events (ElementEvent codes).
class ElementListener {
public:
    virtual ~ElementListener() = default;
    virtual void onEvent(UiElement* source, const int32_t* code) = 0;
};

}  // namespace lh
