#pragma once

#include <cstdint>

namespace lh {

// The program's enumerator interface: a cursor over a collection's elements.
// `next` drives it: before the start it moves to the first element, afterwards
// to the next one, and answers the element there (borrowed), or null at the
// end. It never throws.
template <class T>
class Enumerator {
public:
    virtual ~Enumerator() = default;

    virtual bool moveNext() = 0;
    virtual bool moveFirst() = 0;
    virtual T* current() = 0;
    // Back before the start: the next `next` answers the first element again.
    virtual void reset() { position_ = -1; }

    T* next() {
        if (!(position_ < 0 ? moveFirst() : moveNext())) return nullptr;
        ++position_;
        return current();
    }

    // The index of the element last handed out; -1 before the start.
    int32_t position() const { return position_; }

protected:
    int32_t position_ = -1;
};

}  // namespace lh
