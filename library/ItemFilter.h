#pragma once

#include "core/Counted.h"

namespace lh {

class PhotoItem;

// Decides which items a view shows.
class ItemFilter : public Counted {
public:
    virtual bool accept(PhotoItem* item) = 0;
};

}  // namespace lh
