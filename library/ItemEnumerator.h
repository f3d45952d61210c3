#pragma once

#include "core/Counted.h"
#include "core/Enumerator.h"

namespace lh {

class PhotoItem;

// A counted enumerator over the items of a collection or selection that can
// also step back. Any change it hears of may send it back before the start.
class ItemEnumerator : public Counted, public Enumerator<PhotoItem> {
public:
    virtual bool movePrev() = 0;
};

}  // namespace lh
