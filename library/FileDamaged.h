#pragma once

#include "core/Exception.h"

namespace lh {

// An Exception for a file whose own bytes are wrong (foreign, cut short,
// damaged), as against one that could not be read or mapped: trying again
// will not help, setting it aside and starting afresh may.
class FileDamaged : public Exception {
public:
    using Exception::Exception;
};

}  // namespace lh
