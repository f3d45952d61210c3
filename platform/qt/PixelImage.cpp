/*
 * Holds a picture as one block of four-byte pixels, top row first, and carries it to and from Qt's
 * image types and files. Painting ends in setPixel, which ignores points outside the picture.
 * Files are read and written through FileSystem, while encoding and decoding happen in memory.
 */
#include "platform/qt/PixelImage.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include "platform/FileSystem.h"
#include "platform/qt/QtConvert.h"

namespace lh {

// A size of zero or less is stored as 0: 10 by -5 keeps width 10 and height 0, holds no bytes and
// counts as null.
PixelImage::PixelImage(int32_t width, int32_t height, Color fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    // Widened before multiplying, because 30000 by 30000 pixels need 3,600,000,000 bytes, more
    // than int32_t can hold.
    bits_.resize(static_cast<size_t>(width_) * height_ * 4);
    fillRect({0, 0, width_, height_}, fill);
}

Color PixelImage::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kColorNone;
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &bits_[(static_cast<size_t>(y) * width_ + x) * 4];
    return rgb(p[2], p[1], p[0]);
}

void PixelImage::setPixel(int32_t x, int32_t y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &bits_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = blueOf(color);
    p[1] = greenOf(color);
    p[2] = redOf(color);
    p[3] = 0xFF;
}

void PixelImage::fillRect(const Rect& rect, Color color) {
    // Clipped first, so the loops visit no pixel outside the picture. Right and bottom are
    // exclusive.
    Rect r = rect.intersect({0, 0, width_, height_});
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) setPixel(x, y, color);
}

bool PixelImage::save(const std::string& path) const {
    if (isNull()) return false;
    // Encoded in memory by the format the name asks for, then written whole.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // "a.PNG" gives "png". A name without a suffix fails here, before the file at `path` is
    // touched.
    const QByteArray format = QFileInfo(toQString(path)).suffix().toLower().toLatin1();
    if (format.isEmpty() || !buffer.open(QIODevice::WriteOnly) ||
        !wrapPixels(view()).save(&buffer, format.constData()))
        return false;
    FileSystem::ReplaceOptions options;
    options.mode = 0666;
    return FileSystem::standard().replaceFile(
               path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
               options) == 0;
}

QIcon iconOf(const PixelImage& art) {
    if (art.isNull()) return QIcon();
    // A deep copy: a pixmap made over the wrapped pixels would read them long
    // after `art` is gone, whenever a window's icon is sent again.
    const QImage own = wrapPixels(art.view()).copy();
    QIcon icon;
    const int side = std::max(own.width(), own.height());
    // Only sizes below the longer side are made, so nothing is scaled up: art of 40 by 20 gives
    // 16x8, 22x11, 24x12 and 32x16, then itself at full size.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        if (size < side)
            icon.addPixmap(QPixmap::fromImage(own.scaled(size, size, Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation)));
    icon.addPixmap(QPixmap::fromImage(own));
    return icon;
}

PixelImage PixelImage::load(const std::string& path) {
    // Read whole through the file seam, then decoded by the format the bytes show.
    constexpr size_t kMaxBytes = size_t(256) << 20;
    std::vector<uint8_t> bytes;
    if (FileSystem::standard().readFile(path, &bytes, kMaxBytes) != 0 || bytes.empty())
        return PixelImage();
    QImage image;
    // The 256 MiB limit passed to readFile keeps the byte count well within int for this cast.
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return PixelImage();
    return fromQImage(image);
}

}  // namespace lh
