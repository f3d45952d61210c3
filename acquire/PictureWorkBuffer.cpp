#include "acquire/PictureWorkBuffer.h"

namespace lh {

PictureWorkBuffer::PictureWorkBuffer(std::unique_ptr<PictureFile>& holder) : holder_(holder) {
    if (!holder_) return;
    PixelView source = holder_->pixelView();
    if (!source.pixels) return;
    width_ = source.width;
    height_ = source.height;
    pixels_.resize(size_t(width_) * height_ * 3);
    copyPixelView(source, view());
}

PictureWorkBuffer::PictureWorkBuffer(std::unique_ptr<PictureFile>& holder, int32_t width,
                                     int32_t height)
    : holder_(holder), width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    pixels_.resize(size_t(width_) * height_ * 3);
}

PixelView PictureWorkBuffer::view() {
    return {pixels_.data(), ptrdiff_t{width_} * 3, 3, width_, height_, false};
}

void PictureWorkBuffer::writeBack() {
    if (!holder_) return;
    int32_t width, height;
    holder_->loadedSize(&width, &height);
    if (width == width_ && height == height_) {
        copyPixelView(view(), holder_->pixelView());
        return;
    }
    int32_t type = holder_->type();
    holder_.reset();
    holder_ = createPictureFromView(type, view());
}

}  // namespace lh
