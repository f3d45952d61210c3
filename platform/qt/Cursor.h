#pragma once

#include <cstdint>

#include "platform/qt/PixelImage.h"

namespace lh {

enum class CursorShape : int32_t {
    Arrow = 1,
    Hand,
    Wait,
    IBeam,
    Cross,
    SizeAll,
    SizeWE,
    SizeNS,
    No,
    SizeNWSE,  // the diagonal from the top-left to the bottom-right corner
    SizeNESW,  // the diagonal from the top-right to the bottom-left corner
};

// A mouse cursor handle; the null cursor means "none set". Handles stay valid for
// the life of the program, like the shared cursors they stand for.
class Cursor {
public:
    Cursor() = default;
    static Cursor standard(CursorShape shape);
    // A cursor drawn from artwork; pixels of `maskKey` are transparent.
    static Cursor fromImage(const PixelImage& image, Point hotSpot, Color maskKey = kMaskKey);

    explicit operator bool() const { return id_ != 0; }
    // The point of a cursor drawn from artwork that the pointer position is; {0, 0} otherwise.
    Point hotSpot() const;
    bool operator==(const Cursor&) const = default;
    int32_t id() const { return id_; }

private:
    explicit Cursor(int32_t id) : id_(id) {}
    int32_t id_ = 0;
};

}  // namespace lh
