#pragma once

#include <cstdint>

namespace lh {

class Counted;

// What a ListenerSet calls: `source` is the object that embeds the set, `argument`
// its event (a 32-bit code for most objects, a richer event for some).
template <class Arg>
class Listener {
public:
    virtual ~Listener() = default;
    virtual void onEvent(Counted* source, const Arg* argument) = 0;
};

// The listener of objects whose events are a 32-bit code.
using CodeListener = Listener<int32_t>;

}  // namespace lh
