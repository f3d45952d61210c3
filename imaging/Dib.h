#pragma once

#include <cstdint>

#include "core/Counted.h"
#include "core/Listener.h"
#include "core/ListenerSet.h"
#include "imaging/BitmapInfo.h"
#include "imaging/DibSize.h"

namespace lh {

class EditingOp;

// Texts of the failures shared by the image forms.
inline constexpr const char* kDibFormatNotSupported = "Dib format not supported";
inline constexpr const char* kDibTooLarge = "Image is too large";
inline constexpr const char* kDibBadSize = "Image size is not valid";
inline constexpr const char* kDibNoMemory = "Not enough memory for the image";

// Every image held in memory: top-down rows of 1 (grey or mask), 3 (blue,
// green, red) or 4 (blue, green, red, a spare byte) bytes per pixel, each row
// padded to a multiple of 4 bytes. The pixel bytes are stride x height bytes,
// padding included, and never more than INT32_MAX.
//
// Counted: held through RefPtr; whoever takes a new image holds its first
// count. The editing protocol (isEditable .. hasInstantFix) is answered by an
// edit session; the plain forms give the neutral answers below so that any
// image may be asked. User-interface thread only.
class Dib : public Counted {
public:
    ~Dib() override = default;

    // Same width, height and byte size, and identical pixel bytes, padding included.
    virtual bool equals(const Dib& other) const;

    virtual const BitmapInfo* bitmapInfo() const = 0;
    // First byte of the top row. The pixels may be written through it.
    virtual uint8_t* bits() const = 0;
    virtual const BitmapInfoHeader* header() const = 0;
    virtual int32_t byteSize() const = 0;
    virtual DibSize size() const = 0;

    virtual bool isEditable() const { return false; }
    virtual bool canUndo() const { return false; }
    virtual int32_t undoCount() const { return 0; }
    virtual void commit() {}
    virtual void revert() {}
    // Plain images take no edits: false, pixels untouched.
    virtual bool apply(EditingOp* op);
    virtual bool undo() { return false; }
    virtual int32_t lastOpKind() const { return 0; }
    virtual int32_t totalRotation() const { return 0; }
    virtual bool hasNonRotationEdit() const { return false; }
    virtual bool hasInstantFix() const { return false; }

    // Listeners hear 32-bit codes with this image as the source; only an edit
    // session sends any (0: its current image changed).
    ListenerSet<CodeListener>& listeners() { return listeners_; }

    // Bytes of one row: width x bytes per pixel rounded up to a multiple of 4.
    static int64_t rowStride(int64_t width, int32_t bytesPerPixel);
    // stride x height of a valid image. Throws Exception kDibBadSize when a side
    // is not positive and kDibTooLarge when the bytes exceed INT32_MAX.
    static int32_t checkedByteSize(int64_t width, int64_t height, int32_t bytesPerPixel);

private:
    ListenerSet<CodeListener> listeners_;
};

}  // namespace lh
