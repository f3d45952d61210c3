#pragma once

#include <initializer_list>

#include "platform/qt/Color.h"
#include "resources/ResourceBitmap.h"
#include "ui/ResourceBitmaps.h"

namespace lh::test {

// A strip of frames `width` x `height`, each filled with its own colour; the
// pixel at (0, 0) of every frame is the chroma key.
inline ResourceBitmap colourStrip(int width, int height, std::initializer_list<Color> colours) {
    ResourceBitmap bitmap(width * static_cast<int>(colours.size()), height);
    int frame = 0;
    for (Color c : colours) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) bitmap.setPixel(frame * width + x, y, c);
        bitmap.setPixel(frame * width, 0, kMaskKey);
        ++frame;
    }
    return bitmap;
}

// A 3 x 3 skin of cells `cell` pixels wide: every cell its own colour
// rgb(column * 100, row * 100, 50).
inline ResourceBitmap nineCells(int cell) {
    ResourceBitmap bitmap(cell * 3, cell * 3);
    for (int y = 0; y < cell * 3; ++y)
        for (int x = 0; x < cell * 3; ++x)
            bitmap.setPixel(x, y,
                            rgb(static_cast<uint8_t>(x / cell * 100),
                                static_cast<uint8_t>(y / cell * 100), 50));
    return bitmap;
}

inline Color cellColour(int column, int row) {
    return rgb(static_cast<uint8_t>(column * 100), static_cast<uint8_t>(row * 100), 50);
}

// Installs a bitmap table for the life of the object.
struct InstalledBitmaps {
    InstalledBitmaps() { ResourceBitmaps::install(&table); }
    ~InstalledBitmaps() { ResourceBitmaps::install(nullptr); }
    BitmapTable table;
};

}  // namespace lh::test
