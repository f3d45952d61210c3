/*
 * Maps small cursor handles to Qt cursors. A handle is just a number: the CursorShape values stand
 * for Qt's own shapes, and numbers from 1000 up are keys into one map, kept for the whole program,
 * of cursors made from artwork. Making a cursor from an image stores it there, and looking a
 * handle up tries the shapes first, then the map.
 */
#include "platform/qt/Cursor.h"

#include <QBitmap>
#include <QCursor>
#include <QPixmap>

#include <map>

#include "platform/qt/CursorTable.h"
#include "platform/qt/QtConvert.h"

namespace lh {

namespace {

std::map<int32_t, QCursor>& imageCursors() {
    static std::map<int32_t, QCursor> cursors;
    return cursors;
}

// Image cursors are numbered after the standard shapes.
int32_t nextImageId = 1000;

}  // namespace

Cursor Cursor::standard(CursorShape shape) {
    return Cursor(static_cast<int32_t>(shape));
}

Cursor Cursor::fromImage(const PixelImage& image, Point hotSpot, Color maskKey) {
    // The format carries alpha, which the pixels of the mask colour need: they become fully
    // transparent, while qRgb makes the others opaque.
    QImage picture(image.width(), image.height(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            Color c = image.pixel(x, y);
            picture.setPixel(
                x, y, c == maskKey ? qRgba(0, 0, 0, 0) : qRgb(redOf(c), greenOf(c), blueOf(c)));
        }
    // The counter only goes up, so an id is not given out twice and a stored cursor is not
    // replaced.
    int32_t id = nextImageId++;
    imageCursors().emplace(id, QCursor(QPixmap::fromImage(picture), hotSpot.x, hotSpot.y));
    return Cursor(id);
}

Point Cursor::hotSpot() const {
    auto it = imageCursors().find(id_);
    return it == imageCursors().end() ? Point{} : fromQPoint(it->second.hotSpot());
}

QCursor toQCursor(const Cursor& cursor) {
    switch (static_cast<CursorShape>(cursor.id())) {
        case CursorShape::Arrow:
            return QCursor(Qt::ArrowCursor);
        case CursorShape::Hand:
            return QCursor(Qt::PointingHandCursor);
        case CursorShape::Wait:
            return QCursor(Qt::WaitCursor);
        case CursorShape::IBeam:
            return QCursor(Qt::IBeamCursor);
        case CursorShape::Cross:
            return QCursor(Qt::CrossCursor);
        case CursorShape::SizeAll:
            return QCursor(Qt::SizeAllCursor);
        case CursorShape::SizeWE:
            return QCursor(Qt::SizeHorCursor);
        case CursorShape::SizeNS:
            return QCursor(Qt::SizeVerCursor);
        case CursorShape::No:
            return QCursor(Qt::ForbiddenCursor);
        case CursorShape::SizeNWSE:
            return QCursor(Qt::SizeFDiagCursor);
        case CursorShape::SizeNESW:
            return QCursor(Qt::SizeBDiagCursor);
    }
    // The null cursor (0) and unknown ids match neither the shapes nor the map and give the arrow.
    auto it = imageCursors().find(cursor.id());
    return it != imageCursors().end() ? it->second : QCursor(Qt::ArrowCursor);
}

}  // namespace lh
