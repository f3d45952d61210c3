#pragma once

#include <cstdint>

#include "library/core/Counted.h"

namespace lh {

class PhotoItem;

// A counted cursor over the items of a collection or selection. `next` drives
// it: before the start it moves to the first item, afterwards to the next
// one, and answers the item there (borrowed), or null at the end. Any change
// the enumerator hears of may send it back before the start.
class ItemEnumerator : public Counted {
public:
    virtual bool moveNext() = 0;
    virtual bool movePrev() = 0;
    virtual bool moveFirst() = 0;
    // The item under the cursor, or null when there is none (any more).
    virtual PhotoItem* current() = 0;
    virtual void reset() { position_ = -1; }

    PhotoItem* next() {
        if (!(position_ < 0 ? moveFirst() : moveNext())) return nullptr;
        ++position_;
        return current();
    }
    // The index of the item last handed out; -1 before the start.
    int32_t position() const { return position_; }

protected:
    int32_t position_ = -1;
};

}  // namespace lh
