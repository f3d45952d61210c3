#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "acquire/PictureFile.h"
#include "acquire/PixelView.h"

namespace lh {

// A working copy of a picture's pixels: 3 bytes a pixel (blue, green, red),
// rows unpadded. It refers to the caller's holder of the picture, which
// writeBack may fill with a new picture, so the holder must outlive it.
class PictureWorkBuffer {
public:
    // A copy of the held picture's pixels (empty when nothing is held or loaded).
    explicit PictureWorkBuffer(std::unique_ptr<PictureFile>& holder);
    // A black buffer of width x height for the held picture.
    PictureWorkBuffer(std::unique_ptr<PictureFile>& holder, int32_t width, int32_t height);

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    PixelView view();

    // Copies the buffer into the picture's pixels when its loaded size equals
    // the buffer's; otherwise the picture is replaced by a new one of its type
    // made from the buffer (createPictureFromView; the holder becomes empty
    // when that type cannot be made).
    void writeBack();

private:
    std::unique_ptr<PictureFile>& holder_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace lh
