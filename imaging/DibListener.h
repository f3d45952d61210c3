#pragma once

#include <cstdint>

namespace lh {

class Dib;

// Hears an image's change codes; an edit session sends 0 when its current
// image changes.
class DibListener {
public:
    virtual ~DibListener() = default;
    virtual void onEvent(Dib* source, const int32_t* code) = 0;
};

}  // namespace lh
