// Draws every picture of the resource library from code, so the artwork is our
// own and can be redrawn at will.
//
//   lh_artgen <output folder> [<order wizard's folder>]
//
// The second folder takes the pictures the order wizard keeps in its own
// program (wizard/program/art) rather than in the resource library.
//
// Skins with a chroma key are drawn without antialiasing: a blended edge pixel
// would be neither the key nor the shape's own colour and would show as a fringe.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const QColor kChromaKey(8, 216, 3);

QImage canvas(int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

bool save(const QImage& image, const QString& folder, const char* name) {
    QString path = folder + "/" + name;
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// One small photo: a white card with a dark edge, sky, sun and a green hill.
void drawPhotoCard(QPainter& p, int x, int y, int w, int h) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(x, y, w - 1, h - 1);
    QRect inner(x + 3, y + 3, w - 6, h - 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 170, 225));
    p.drawRect(inner);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPoint(inner.right() - inner.width() / 4, inner.top() + inner.height() / 4),
                  inner.width() / 8, inner.width() / 8);
    p.setBrush(QColor(70, 150, 60));
    QPolygon hill;
    hill << QPoint(inner.left(), inner.bottom() + 1)
         << QPoint(inner.left(), inner.top() + inner.height() * 2 / 3)
         << QPoint(inner.left() + inner.width() / 3, inner.top() + inner.height() / 2)
         << QPoint(inner.right() + 1, inner.top() + inner.height() * 3 / 4)
         << QPoint(inner.right() + 1, inner.bottom() + 1);
    p.drawPolygon(hill);
}

// Bitmap 331: drag images, 2 frames of 40 x 40: one photo, several photos.
QImage dragPhotos() {
    QImage image = canvas(80, 40, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawPhotoCard(p, 6, 8, 28, 24);
    drawPhotoCard(p, 40 + 2, 2, 28, 24);
    drawPhotoCard(p, 40 + 6, 8, 28, 24);
    drawPhotoCard(p, 40 + 10, 14, 28, 24);
    return image;
}

// Icon 1: a photo under a warm light on a deep blue tile.
QImage importPromptPicture() {
    // A memory card handing its photos over to a folder, on the prompt's ground.
    QImage image = canvas(195, 67, QColor(212, 208, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The card, with its cut corner and contacts.
    QPainterPath card;
    card.moveTo(20, 8);
    card.lineTo(52, 8);
    card.lineTo(52, 60);
    card.lineTo(10, 60);
    card.lineTo(10, 18);
    card.closeSubpath();
    p.setPen(QPen(QColor(40, 48, 64), 2));
    p.setBrush(QColor(70, 90, 130));
    p.drawPath(card);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 200, 90));
    for (int i = 0; i < 4; ++i) p.drawRect(16 + i * 8, 12, 5, 10);
    // The arrow.
    p.setBrush(QColor(255, 145, 22));
    QPolygon arrow;
    arrow << QPoint(66, 28) << QPoint(96, 28) << QPoint(96, 20) << QPoint(114, 34) << QPoint(96, 48)
          << QPoint(96, 40) << QPoint(66, 40);
    p.drawPolygon(arrow);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawPhotoCard(p, 124, 10, 36, 30);
    drawPhotoCard(p, 132, 18, 36, 30);
    drawPhotoCard(p, 140, 26, 36, 30);
    return image;
}

// The setup wizard's banner, 460 x 64: a deep blue band fading to the pages'
// ground, with a camera and a stack of photos on the right.
QImage setupBanner() {
    QImage image = canvas(460, 64, QColor(212, 208, 200));
    QPainter p(&image);
    QLinearGradient band(0, 0, 460, 0);
    band.setColorAt(0, QColor(20, 50, 95));
    band.setColorAt(0.7, QColor(40, 90, 150));
    band.setColorAt(1, QColor(110, 150, 195));
    p.fillRect(0, 0, 460, 60, band);
    p.fillRect(0, 60, 460, 2, QColor(255, 145, 22));
    p.setRenderHint(QPainter::Antialiasing, true);
    // The camera.
    p.setPen(QPen(QColor(30, 30, 40), 2));
    p.setBrush(QColor(70, 70, 80));
    p.drawRoundedRect(QRectF(300, 16, 54, 34), 4, 4);
    p.drawRect(QRectF(312, 11, 16, 6));
    p.setBrush(QColor(160, 190, 220));
    p.drawEllipse(QPointF(327, 33), 11, 11);
    p.setBrush(QColor(30, 40, 60));
    p.drawEllipse(QPointF(327, 33), 5, 5);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawPhotoCard(p, 372, 10, 40, 32);
    drawPhotoCard(p, 382, 16, 40, 32);
    drawPhotoCard(p, 392, 22, 40, 32);
    return image;
}

// The suite's icon, drawn on a 48-unit grid: a photo leaning on a deep blue
// tile under a warm glow. The PNG sizes and the SVG of the installed icon set
// share this geometry.
void drawSuiteIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient tile(0, 0, 0, 48);
    tile.setColorAt(0, QColor(40, 90, 150));
    tile.setColorAt(1, QColor(20, 50, 95));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    QRadialGradient glow(QPointF(34, 13), 16);
    glow.setColorAt(0, QColor(255, 230, 140, 230));
    glow.setColorAt(1, QColor(255, 230, 140, 0));
    p.setBrush(glow);
    p.drawEllipse(QPointF(34, 13), 16, 16);
    p.translate(22, 28);
    p.rotate(-8);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-15, -11, 30, 24));
    p.setBrush(QColor(110, 170, 225));
    p.drawRect(QRectF(-12, -8, 24, 18));
    p.setBrush(QColor(70, 150, 60));
    QPolygonF hill;
    hill << QPointF(-12, 10) << QPointF(-12, 3) << QPointF(-4, -1) << QPointF(12, 5)
         << QPointF(12, 10);
    p.drawPolygon(hill);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(6, -3), 2.5, 2.5);
}

QImage suiteIcon(int size) {
    QImage image = canvas(size, size, Qt::transparent);
    QPainter p(&image);
    p.scale(size / 48.0, size / 48.0);
    drawSuiteIcon(p);
    return image;
}

QImage appIcon() {
    return suiteIcon(48);
}

// The same icon as scalable SVG, for desktops that draw icons at any size.
QString suiteIconSvg() {
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
        "viewBox=\"0 0 48 48\">\n"
        "  <defs>\n"
        "    <linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"48\" "
        "gradientUnits=\"userSpaceOnUse\">\n"
        "      <stop offset=\"0\" stop-color=\"#285a96\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#14325f\"/>\n"
        "    </linearGradient>\n"
        "    <radialGradient id=\"glow\" cx=\"34\" cy=\"13\" r=\"16\" "
        "gradientUnits=\"userSpaceOnUse\">\n"
        "      <stop offset=\"0\" stop-color=\"#ffe68c\" stop-opacity=\"0.9\"/>\n"
        "      <stop offset=\"1\" stop-color=\"#ffe68c\" stop-opacity=\"0\"/>\n"
        "    </radialGradient>\n"
        "  </defs>\n"
        "  <rect x=\"1\" y=\"1\" width=\"46\" height=\"46\" rx=\"9\" ry=\"9\" "
        "fill=\"url(#tile)\"/>\n"
        "  <circle cx=\"34\" cy=\"13\" r=\"16\" fill=\"url(#glow)\"/>\n"
        "  <g transform=\"translate(22 28) rotate(-8)\">\n"
        "    <rect x=\"-15\" y=\"-11\" width=\"30\" height=\"24\" fill=\"#ffffff\"/>\n"
        "    <rect x=\"-12\" y=\"-8\" width=\"24\" height=\"18\" fill=\"#6eaae1\"/>\n"
        "    <polygon points=\"-12,10 -12,3 -4,-1 12,5 12,10\" fill=\"#46963c\"/>\n"
        "    <circle cx=\"6\" cy=\"-3\" r=\"2.5\" fill=\"#fad23c\"/>\n"
        "  </g>\n"
        "</svg>\n");
}

// The installed icon set: lumenhaven-<size>.png at the sizes desktops ask
// for, and lumenhaven.svg, in <folder>/icons.
bool saveSuiteIcons(const QString& folder) {
    const QString icons = folder + "/icons";
    if (!QDir().mkpath(icons)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(icons));
        return false;
    }
    bool good = true;
    for (int size : {16, 32, 48, 64, 128, 256})
        good = save(suiteIcon(size), icons,
                    qPrintable(QStringLiteral("lumenhaven-%1.png").arg(size))) &&
               good;
    QFile svg(icons + "/lumenhaven.svg");
    const QByteArray text = suiteIconSvg().toUtf8();
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(svg.fileName()));
        return false;
    }
    return good;
}

// The order wizard's tray icon 802: a photo on its way, an arrow rising from
// a deep blue tile, readable at 16 pixels.
QImage wizardTrayIcon() {
    QImage image = canvas(32, 32, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient tile(0, 0, 0, 32);
    tile.setColorAt(0, QColor(40, 90, 150));
    tile.setColorAt(1, QColor(20, 50, 95));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 13, 17, 14));
    p.setBrush(QColor(110, 170, 225));
    p.drawRect(QRectF(6, 15, 13, 10));
    p.setBrush(QColor(70, 150, 60));
    QPolygonF hill;
    hill << QPointF(6, 25) << QPointF(6, 21) << QPointF(11, 18) << QPointF(19, 22)
         << QPointF(19, 25);
    p.drawPolygon(hill);
    p.setBrush(QColor(255, 154, 0));
    QPolygonF arrow;
    arrow << QPointF(23, 3) << QPointF(30, 11) << QPointF(26, 11) << QPointF(26, 19)
          << QPointF(20, 19) << QPointF(20, 11) << QPointF(16, 11);
    p.drawPolygon(arrow);
    return image;
}

// Cursor 472: a pointing hand; its hotspot is the fingertip at (9, 1).
QImage handCursor() {
    QImage image = canvas(32, 32, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(7, 1, 5, 16), 2, 2);    // index finger
    hand.addRoundedRect(QRectF(11, 8, 4, 10), 2, 2);   // middle finger
    hand.addRoundedRect(QRectF(14, 9, 4, 9), 2, 2);    // ring finger
    hand.addRoundedRect(QRectF(17, 10, 4, 8), 2, 2);   // little finger
    hand.addRoundedRect(QRectF(7, 13, 14, 11), 3, 3);  // palm
    hand.addRoundedRect(QRectF(3, 13, 6, 5), 2, 2);    // thumb
    hand.addRect(QRectF(9, 23, 10, 6));                // wrist
    hand.setFillRule(Qt::WindingFill);                 // the parts overlap; draw their outline only
    hand = hand.simplified();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.drawLine(14, 10, 14, 13);  // knuckles
    p.drawLine(17, 11, 17, 13);
    return image;
}

// Cursor 508: the red-eye tool, a ring with cross hairs around a red pupil;
// its hotspot is the centre (15, 15).
QImage redEyeCursor() {
    QImage image = canvas(32, 32, Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(QPoint(15, 15), 8, 8);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QPoint(15, 15), 8, 8);
    for (int s : {-1, 1}) {
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(15 + s * 4, 15, 15 + s * 13, 15);
        p.drawLine(15, 15 + s * 4, 15, 15 + s * 13);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(15 + s * 4, 15, 15 + s * 13, 15);
        p.drawLine(15, 15 + s * 4, 15, 15 + s * 13);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 20, 20));
    p.drawEllipse(QPoint(15, 15), 2, 2);
    return image;
}

// Bitmap 178: the tile behind every side panel, 32 x 32: a pale blue-grey
// with a soft vertical shading and faint diagonal grain.
QImage panelBackground() {
    QImage image = canvas(32, 32, QColor(232, 238, 245));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int shade = (x + y) % 8 == 0 ? -6 : 0;
            image.setPixelColor(x, y, QColor(232 + shade, 238 + shade, 245 + shade));
        }
    return image;
}

// A round button face of `size` in three states side by side (normal,
// pressed, hot) on `ground`; `drawMark` draws the symbol centred at (cx, cy).
template <class Mark>
QImage roundButtonStrip(int size, const QColor& ground, const QColor& face, bool antialias,
                        Mark drawMark) {
    QImage image = canvas(size * 3, size, ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialias);
    const QColor faces[] = {face, face.darker(130), face.lighter(125)};
    for (int i = 0; i < 3; ++i) {
        const int x = i * size;
        const int shift = i == 1 ? 1 : 0;  // pressed: the face moves down and right
        p.setPen(QPen(face.darker(160), 1));
        p.setBrush(faces[i]);
        p.drawEllipse(QRect(x + 1 + shift, 1 + shift, size - 3, size - 3));
        drawMark(p, x + size / 2 + shift, size / 2 + shift);
    }
    return image;
}

// Bitmap 461: the help button, 3 frames of 22 x 22 on the white of a panel header.
QImage helpButton() {
    return roundButtonStrip(
        22, Qt::white, QColor(50, 110, 190), true, [](QPainter& p, int cx, int cy) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(15);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRect(cx - 10, cy - 10, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
        });
}

// Bitmap 639: the extra button of a panel header, 3 frames of 22 x 22 on the
// chroma key: a chevron pointing down.
QImage optionButton() {
    return roundButtonStrip(22, kChromaKey, QColor(90, 150, 90), false,
                            [](QPainter& p, int cx, int cy) {
                                p.setPen(QPen(Qt::white, 2));
                                p.drawLine(cx - 5, cy - 2, cx, cy + 3);
                                p.drawLine(cx, cy + 3, cx + 5, cy - 2);
                            });
}

// The task list's colours: the cream ground of a row's picture frames, the
// orange of the frame under the pointer, and the warm grey of its lines.
const QColor kTaskFrame(255, 231, 173);
const QColor kTaskHotFrame(255, 145, 22);
const QColor kTaskLine(138, 130, 108);

// Bitmaps 337 and 459: a task row's picture before it has a photo, 3 frames
// of 70 x 70 (normal, pressed, hot) on the row's frame colours; the hot
// frame keeps cream corners. 459 (the prints tray) shows a small stack of
// prints, 337 one photo.
QImage taskRow(bool prints) {
    QImage image = canvas(210, 70, kTaskFrame);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 3; ++i) {
        const int x = i * 70;
        if (i == 2) {
            p.fillRect(x, 0, 70, 70, kTaskHotFrame);
            for (QPoint c : {QPoint(x, 0), QPoint(x + 69, 0), QPoint(x, 69), QPoint(x + 69, 69)})
                image.setPixelColor(c, kTaskFrame);
        }
        const int shift = i == 1 ? 1 : 0;
        if (prints) {
            drawPhotoCard(p, x + 10 + shift, 12 + shift, 40, 32);
            drawPhotoCard(p, x + 15 + shift, 18 + shift, 40, 32);
            drawPhotoCard(p, x + 20 + shift, 24 + shift, 40, 32);
        } else {
            drawPhotoCard(p, x + 11 + shift, 15 + shift, 48, 40);
        }
    }
    return image;
}

// Bitmap 6020: the badge behind a task's photo count, 26 x 16 on the chroma
// key: a rounded orange tab with a dark edge.
QImage taskCountBadge() {
    QImage image = canvas(26, 16, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(150, 70, 0), 1));
    p.setBrush(QColor(235, 110, 10));
    p.drawRoundedRect(QRect(0, 0, 25, 15), 4, 4);
    return image;
}

// Bitmaps 692 to 695: the task list's scroll bar, 14 pixels wide. Thumb top,
// bottom (3 frames of 14 x 6) and middle (3 frames of 14 x 8, tiled) in the
// states normal, pressed, hot; the track (14 x 16) is tiled down the bar.
QImage taskThumbPart(bool top, bool bottom, int height) {
    QImage image = canvas(42, height, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor faces[] = {QColor(190, 176, 146), QColor(150, 136, 106), QColor(240, 170, 90)};
    const QColor edge(110, 100, 78);
    for (int i = 0; i < 3; ++i) {
        const int x = i * 14;
        QRect body(x + 2, top ? 1 : 0, 10, height - (top ? 1 : 0) - (bottom ? 1 : 0));
        p.fillRect(body, faces[i]);
        p.fillRect(QRect(body.left(), body.top(), 1, body.height()), edge);
        p.fillRect(QRect(body.right(), body.top(), 1, body.height()), edge);
        if (top) p.fillRect(QRect(body.left() + 1, body.top(), body.width() - 2, 1), edge);
        if (bottom) p.fillRect(QRect(body.left() + 1, body.bottom(), body.width() - 2, 1), edge);
    }
    return image;
}

QImage taskTrack() {
    QImage image = canvas(14, 16, QColor(246, 240, 226));
    QPainter p(&image);
    p.fillRect(QRect(6, 0, 2, 16), QColor(222, 212, 190));
    return image;
}

// Bitmaps 690 and 691: the up and down buttons of the task list's scroll
// bar, 3 frames of 14 x 14 on the chroma key: a triangle on a warm tile.
QImage taskScrollButton(bool up) {
    QImage image = canvas(42, 14, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor tiles[] = {QColor(232, 222, 198), QColor(150, 136, 106), QColor(255, 200, 120)};
    for (int i = 0; i < 3; ++i) {
        const int x = i * 14;
        p.setPen(kTaskLine);
        p.setBrush(tiles[i]);
        p.drawRect(x + 1, 1, 11, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(i == 1 ? QColor(Qt::white) : QColor(90, 80, 60));
        QPolygon arrow;
        if (up)
            arrow << QPoint(x + 7, 4) << QPoint(x + 11, 9) << QPoint(x + 3, 9);
        else
            arrow << QPoint(x + 3, 5) << QPoint(x + 11, 5) << QPoint(x + 7, 10);
        p.drawPolygon(arrow);
    }
    return image;
}

// Bitmap 145: the drop shadow under thumbnails, 3 x 3 tiles of 5 x 5 on the
// white of the photo area. Only the right column and the bottom row are used:
// (2, 0) starts the right edge, (2, 1) continues it, (0, 2) starts the bottom
// edge, (1, 2) continues it and (2, 2) is the corner. The shadow starts a few
// pixels in, so it looks cast down and to the right.
QImage thumbnailShadow() {
    const int t = 5;
    QImage image = canvas(3 * t, 3 * t, Qt::white);
    const int shade[t] = {150, 178, 204, 226, 244};  // by distance from the photo
    auto grey = [](int level) { return QColor(level, level, level); };
    for (int y = 0; y < t; ++y)
        for (int x = 0; x < t; ++x) {
            // Right edge: darkest next to the photo; the first tile starts 3 down.
            image.setPixelColor(2 * t + x, y, y < 3 ? Qt::white : grey(shade[x]));
            image.setPixelColor(2 * t + x, t + y, grey(shade[x]));
            // Bottom edge: the first tile starts 3 in.
            image.setPixelColor(x, 2 * t + y, x < 3 ? Qt::white : grey(shade[y]));
            image.setPixelColor(t + x, 2 * t + y, grey(shade[y]));
            // Corner: fades with the larger distance.
            const int d = std::max(x, y);
            image.setPixelColor(2 * t + x, 2 * t + y,
                                grey(std::min(255, shade[d] + 8 * std::min(x, y))));
        }
    return image;
}

// Bitmaps 480, 481, 482: the quantity badges of 4x6, 5x7 and 8x10 prints,
// 18 x 11 rounded tags on the chroma key; the quantity is written over them.
QImage quantityBadge(const QColor& face) {
    QImage image = canvas(18, 11, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(face.darker(150));
    p.setBrush(face);
    p.drawRoundedRect(QRect(0, 0, 17, 10), 3, 3);
    p.setPen(face.lighter(140));
    p.drawLine(3, 1, 14, 1);  // a highlight along the top
    return image;
}

// Bitmap 251: below the recommended resolution, a yellow triangle with "!",
// 11 x 11 on the chroma key.
QImage warningRecommended() {
    QImage image = canvas(11, 11, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPolygon triangle;
    triangle << QPoint(5, 0) << QPoint(10, 10) << QPoint(0, 10);
    p.setPen(QColor(150, 110, 0));
    p.setBrush(QColor(250, 205, 40));
    p.drawPolygon(triangle);
    p.setPen(Qt::black);
    p.drawLine(5, 3, 5, 6);
    p.drawPoint(5, 8);
    return image;
}

// Bitmap 388: below the minimum resolution, a red disc with a white bar,
// 11 x 11 on the chroma key.
QImage warningMinimum() {
    QImage image = canvas(11, 11, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(130, 0, 0));
    p.setBrush(QColor(215, 30, 30));
    p.drawEllipse(QRect(0, 0, 10, 10));
    p.fillRect(QRect(2, 4, 7, 3), Qt::white);
    return image;
}

// Bitmap 320: the highlight marker of a badge strip, an orange star,
// 11 x 11 on the chroma key.
QImage highlightMarker() {
    QImage image = canvas(11, 11, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPolygon star;
    star << QPoint(5, 0) << QPoint(7, 3) << QPoint(10, 4) << QPoint(8, 7) << QPoint(9, 10)
         << QPoint(5, 8) << QPoint(1, 10) << QPoint(2, 7) << QPoint(0, 4) << QPoint(3, 3);
    p.setPen(QColor(170, 80, 0));
    p.setBrush(QColor(255, 150, 30));
    p.drawPolygon(star);
    return image;
}

// A strip of `frames` rounded button faces, width x height each, on the chroma
// key: one frame per state (normal, pressed, hot and, for four frames,
// disabled). `style(i)` gives frame i's look; `mark` draws the symbol on the
// tile it is given.
struct FrameStyle {
    QColor face;
    QColor edge;
    QColor ink;
    int shift;  // pressed faces move down and right
};

template <class Style, class Mark>
QImage buttonStrip(int width, int height, int frames, Style style, Mark mark) {
    QImage image = canvas(width * frames, height, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < frames; ++i) {
        const FrameStyle look = style(i);
        const QRect tile(i * width + 1 + look.shift, 1 + look.shift, width - 3, height - 3);
        p.setPen(look.edge);
        p.setBrush(look.face);
        p.drawRoundedRect(tile, 4, 4);
        p.save();
        mark(p, tile, look.ink);
        p.restore();
    }
    return image;
}

// The photo pane's toolbar buttons: 20 x 20 frames with a face in `face` and
// a white symbol that `drawMark` draws in a frame's coordinates.
template <class Mark>
QImage toolbarStrip(int frames, const QColor& face, Mark drawMark) {
    auto style = [&face](int i) {
        QColor fill = i == 1 ? face.darker(125) : i == 2 ? face.lighter(130) : face;
        if (i == 3) fill = QColor(170, 170, 170);
        return FrameStyle{fill, fill.darker(170),
                          i == 3 ? QColor(225, 225, 225) : QColor(Qt::white), i == 1 ? 1 : 0};
    };
    return buttonStrip(20, 20, frames, style,
                       [&drawMark](QPainter& p, const QRect& tile, const QColor& ink) {
                           p.translate(tile.x() - 1, tile.y() - 1);
                           drawMark(p, ink);
                       });
}

// The symbols of the collection view's buttons.
enum class Glyph {
    Up,
    Down,
    Minus,
    Trash,
    StarOff,
    StarOn,
    RotateRight,
    RotateLeft,
    Grid,
    Single,
    Info,
    Folder,
    Sort,
    Crop,
    Eye,
    Undo,
    Wand,
    Check,
    Back,
    Forward
};

void drawGlyph(QPainter& p, Glyph glyph, const QRect& r, const QColor& ink) {
    const int cx = r.center().x(), cy = r.center().y(), u = r.width() / 8;
    QPen pen(ink, std::max(2, u / 1));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto star = [&](bool filled) {
        QPolygon poly;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double radius = (i % 2 ? 0.42 : 1.0) * r.width() / 2.0;
            poly << QPoint(cx + int(radius * std::cos(a)), cy + int(radius * std::sin(a)));
        }
        p.setPen(QPen(QColor(150, 100, 0), 1));
        p.setBrush(filled ? QColor(255, 190, 30) : QColor(235, 235, 235));
        p.drawPolygon(poly);
    };
    auto wedge = [&](QPoint tip, QPoint a, QPoint b) {
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        QPolygon poly;
        poly << tip << a << b;
        p.drawPolygon(poly);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    switch (glyph) {
        case Glyph::Up:
            wedge({cx, cy - 2 * u}, {cx - 3 * u, cy + 2 * u}, {cx + 3 * u, cy + 2 * u});
            break;
        case Glyph::Down:
            wedge({cx, cy + 2 * u}, {cx - 3 * u, cy - 2 * u}, {cx + 3 * u, cy - 2 * u});
            break;
        case Glyph::Back:
            wedge({cx - 2 * u, cy}, {cx + 2 * u, cy - 3 * u}, {cx + 2 * u, cy + 3 * u});
            break;
        case Glyph::Forward:
            wedge({cx + 2 * u, cy}, {cx - 2 * u, cy - 3 * u}, {cx - 2 * u, cy + 3 * u});
            break;
        case Glyph::Minus:
            p.drawLine(cx - 3 * u, cy, cx + 3 * u, cy);
            break;
        case Glyph::Trash:
            p.drawLine(cx - 3 * u, cy - 2 * u, cx + 3 * u, cy - 2 * u);
            p.drawRect(QRect(cx - 2 * u, cy - 2 * u, 4 * u, 5 * u));
            p.drawLine(cx - u, cy - 3 * u, cx + u, cy - 3 * u);
            break;
        case Glyph::StarOff:
            star(false);
            break;
        case Glyph::StarOn:
            star(true);
            break;
        case Glyph::RotateRight:
        case Glyph::RotateLeft: {
            const bool right = glyph == Glyph::RotateRight;
            QRect arc(cx - 3 * u, cy - 3 * u, 6 * u, 6 * u);
            p.drawArc(arc, right ? 180 * 16 : 0, right ? -270 * 16 : 270 * 16);
            const int x = right ? cx : cx;
            wedge({x + (right ? 1 : -1) * 2 * u, cy - 3 * u}, {x, cy - 5 * u}, {x, cy - u});
            break;
        }
        case Glyph::Grid:
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    p.drawRect(QRect(cx - 3 * u + i * 3 * u + (i ? 1 : 0),
                                     cy - 3 * u + j * 3 * u + (j ? 1 : 0), 2 * u, 2 * u));
            break;
        case Glyph::Single:
            p.drawRect(QRect(cx - 3 * u, cy - 2 * u, 6 * u, 4 * u));
            break;
        case Glyph::Info:
            p.drawPoint(cx, cy - 3 * u);
            p.drawLine(cx, cy - u, cx, cy + 3 * u);
            break;
        case Glyph::Folder:
            p.drawRect(QRect(cx - 3 * u, cy - 2 * u, 6 * u, 5 * u));
            p.drawLine(cx - 3 * u, cy - 2 * u, cx - 2 * u, cy - 3 * u);
            p.drawLine(cx - 2 * u, cy - 3 * u, cx, cy - 3 * u);
            break;
        case Glyph::Sort:
            p.drawLine(cx - 3 * u, cy - 2 * u, cx + 3 * u, cy - 2 * u);
            p.drawLine(cx - 3 * u, cy, cx + u, cy);
            p.drawLine(cx - 3 * u, cy + 2 * u, cx - u, cy + 2 * u);
            break;
        case Glyph::Crop:
            p.drawLine(cx - 2 * u, cy - 4 * u, cx - 2 * u, cy + 2 * u);
            p.drawLine(cx - 2 * u, cy + 2 * u, cx + 4 * u, cy + 2 * u);
            p.drawLine(cx - 4 * u, cy - 2 * u, cx + 2 * u, cy - 2 * u);
            p.drawLine(cx + 2 * u, cy - 2 * u, cx + 2 * u, cy + 4 * u);
            break;
        case Glyph::Eye:
            p.drawEllipse(QRect(cx - 3 * u, cy - 2 * u, 6 * u, 4 * u));
            p.setBrush(QColor(200, 30, 30));
            p.drawEllipse(QPoint(cx, cy), u, u);
            break;
        case Glyph::Undo:
            p.drawArc(QRect(cx - 2 * u, cy - 2 * u, 5 * u, 5 * u), 90 * 16, -240 * 16);
            wedge({cx - 3 * u, cy - 2 * u}, {cx, cy - 4 * u}, {cx, cy});
            break;
        case Glyph::Wand:
            p.drawLine(cx - 3 * u, cy + 3 * u, cx + u, cy - u);
            p.drawLine(cx + 2 * u, cy - 4 * u, cx + 2 * u, cy - 2 * u);
            p.drawLine(cx + u, cy - 3 * u, cx + 3 * u, cy - 3 * u);
            break;
        case Glyph::Check:
            p.drawLine(cx - 3 * u, cy, cx - u, cy + 2 * u);
            p.drawLine(cx - u, cy + 2 * u, cx + 3 * u, cy - 2 * u);
            break;
    }
}

// The collection view's buttons: light tiles `width` x `height` with the same
// dark glyph on each. A tile wider than it is high is a captioned button: the
// glyph stands at its left end and the program writes the caption to its right.
QImage glyphStrip(int width, int height, int frames, Glyph glyph) {
    auto style = [](int i) {
        const QColor faces[] = {QColor(236, 240, 246), QColor(180, 196, 220), QColor(255, 214, 150),
                                QColor(226, 226, 226)};
        return FrameStyle{faces[i], QColor(120, 130, 150),
                          i == 3 ? QColor(160, 160, 160) : QColor(40, 52, 80), 0};
    };
    return buttonStrip(
        width, height, frames, style, [glyph](QPainter& p, const QRect& tile, const QColor& ink) {
            const QRect square(tile.left(), tile.top(), tile.height(), tile.height());
            drawGlyph(p, glyph, square.adjusted(2, 2, -2, -2), ink);
        });
}

// The checkout pages' header buttons, on the chroma key: bitmap 490, the
// prices button (3 frames of 104 x 28: normal, pressed, hot) with a tag and
// its caption, and bitmap 520, the help button (3 frames of 28 x 28).
QImage checkoutPricesButton() {
    const QColor face(255, 154, 0);
    auto style = [&face](int i) {
        const QColor fill = i == 1 ? face.darker(120) : i == 2 ? face.lighter(115) : face;
        return FrameStyle{fill, fill.darker(150), QColor(Qt::white), i == 1 ? 1 : 0};
    };
    return buttonStrip(104, 28, 3, style, [](QPainter& p, const QRect& tile, const QColor& ink) {
        p.setRenderHint(QPainter::Antialiasing, true);
        // A price tag: a rounded body with a hole.
        QPolygon tag;
        const int x = tile.left() + 8, y = tile.top() + tile.height() / 2;
        tag << QPoint(x, y) << QPoint(x + 6, y - 7) << QPoint(x + 18, y - 7)
            << QPoint(x + 18, y + 7) << QPoint(x + 6, y + 7);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(tag);
        p.setBrush(QColor(255, 154, 0));
        p.drawEllipse(QPoint(x + 7, y), 2, 2);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(tile.adjusted(28, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Prices"));
    });
}

// Bitmap 888: the OK button of the wizard's price information, 3 frames of
// 88 x 28 on the chroma key.
QImage checkoutOkButton() {
    const QColor face(50, 110, 190);
    auto style = [&face](int i) {
        const QColor fill = i == 1 ? face.darker(120) : i == 2 ? face.lighter(120) : face;
        return FrameStyle{fill, fill.darker(150), QColor(Qt::white), i == 1 ? 1 : 0};
    };
    return buttonStrip(88, 28, 3, style, [](QPainter& p, const QRect& tile, const QColor& ink) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(tile, Qt::AlignCenter, QStringLiteral("OK"));
    });
}

QImage checkoutHelpButton() {
    return roundButtonStrip(
        28, kChromaKey, QColor(50, 110, 190), false, [](QPainter& p, int cx, int cy) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(17);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRect(cx - 12, cy - 12, 24, 24), Qt::AlignCenter, QStringLiteral("?"));
        });
}

const QColor kToolFace(52, 96, 160);
const QColor kTrayFace(70, 130, 80);

void arrowHead(QPainter& p, const QColor& ink, bool right, int cx) {
    QPolygon tri;
    if (right)
        tri << QPoint(cx - 3, 5) << QPoint(cx + 3, 10) << QPoint(cx - 3, 15);
    else
        tri << QPoint(cx + 3, 5) << QPoint(cx - 3, 10) << QPoint(cx + 3, 15);
    p.setPen(ink);
    p.setBrush(ink);
    p.drawPolygon(tri);
}

// Bitmaps 278, 280 (toolbar) and 323, 324 (full-screen controls).
QImage stepButton(bool next, const QColor& face) {
    return toolbarStrip(4, face, [next](QPainter& p, const QColor& ink) {
        arrowHead(p, ink, next, next ? 9 : 10);
        p.fillRect(next ? QRect(13, 5, 2, 11) : QRect(5, 5, 2, 11), ink);
    });
}

// Bitmaps 285 (a quarter turn clockwise) and 727 (anticlockwise).
QImage rotateButton(bool clockwise) {
    return toolbarStrip(4, kToolFace, [clockwise](QPainter& p, const QColor& ink) {
        p.setPen(QPen(ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRect(5, 5, 10, 10), clockwise ? 180 * 16 : 0, clockwise ? -270 * 16 : 270 * 16);
        QPolygon tri;
        if (clockwise)
            tri << QPoint(12, 2) << QPoint(16, 5) << QPoint(12, 8);
        else
            tri << QPoint(8, 2) << QPoint(4, 5) << QPoint(8, 8);
        p.setPen(ink);
        p.setBrush(ink);
        p.drawPolygon(tri);
    });
}

// Bitmap 281: full screen, and the slide show's start.
QImage fullScreenButton() {
    return toolbarStrip(4, kToolFace, [](QPainter& p, const QColor& ink) {
        p.setPen(QPen(ink, 2));
        for (int sx : {0, 1})
            for (int sy : {0, 1}) {
                const int x = sx ? 14 : 5, y = sy ? 14 : 5;
                p.drawLine(x, y, x + (sx ? -3 : 3), y);
                p.drawLine(x, y, x, y + (sy ? -3 : 3));
            }
    });
}

// Bitmap 286: the running slide show's stop.
QImage pauseButton() {
    return toolbarStrip(4, kToolFace, [](QPainter& p, const QColor& ink) {
        p.fillRect(QRect(6, 5, 3, 10), ink);
        p.fillRect(QRect(11, 5, 3, 10), ink);
    });
}

// Bitmaps 270 (delete: a cross) and 6003 (remove the reference: a minus).
QImage deleteButton(bool referenceOnly) {
    return toolbarStrip(3, QColor(170, 50, 40), [referenceOnly](QPainter& p, const QColor& ink) {
        p.setPen(QPen(ink, 2));
        if (referenceOnly) {
            p.drawLine(5, 10, 14, 10);
        } else {
            p.drawLine(6, 6, 13, 13);
            p.drawLine(13, 6, 6, 13);
        }
    });
}

// A tray or collection button: the tray's letter on the face.
QImage letterButton(const QColor& face, char letter) {
    return toolbarStrip(3, face, [letter](QPainter& p, const QColor& ink) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(12);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(QRect(1, 1, 18, 18), Qt::AlignCenter, QString(QChar(letter)));
    });
}

// Bitmap 509: back.
QImage backButton() {
    return toolbarStrip(3, kToolFace, [](QPainter& p, const QColor& ink) {
        arrowHead(p, ink, false, 7);
        p.fillRect(QRect(9, 9, 6, 3), ink);
    });
}

// The badges of the collections that hold the shown photo (346, 348 to 351,
// 378): 14 x 14 on the chroma key, a coloured tag with the collection's letter.
QImage collectionBadge(const QColor& face, char letter) {
    QImage image = canvas(14, 14, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(face.darker(160));
    p.setBrush(face);
    p.drawRoundedRect(QRect(0, 0, 13, 13), 3, 3);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString(QChar(letter)));
    return image;
}

// The heading of a group box: the glyph alone on white, drawn unmasked.
QImage groupHeading(Glyph glyph) {
    QImage image = canvas(20, 18, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawGlyph(p, glyph, QRect(1, 0, 18, 18), QColor(90, 100, 120));
    return image;
}

struct GlyphArt {
    const char* file;
    int width;
    int height;
    int frames;
    Glyph glyph;
};

// The files of the collection view's buttons.
const GlyphArt kCollectionViewArt[] = {
    {"view-row-up.png", 18, 18, 3, Glyph::Up},
    {"view-row-down.png", 18, 18, 3, Glyph::Down},
    {"view-remove.png", 28, 28, 3, Glyph::Minus},
    {"view-delete.png", 28, 28, 3, Glyph::Trash},
    {"view-previous.png", 28, 28, 3, Glyph::Back},
    {"view-next.png", 28, 28, 3, Glyph::Forward},
    {"view-star-off.png", 22, 22, 3, Glyph::StarOff},
    {"view-star-on.png", 22, 22, 3, Glyph::StarOn},
    {"view-rotate-right.png", 80, 28, 3, Glyph::RotateRight},
    {"view-rotate-left.png", 28, 28, 3, Glyph::RotateLeft},
    {"view-grid.png", 96, 28, 3, Glyph::Grid},
    {"view-single.png", 96, 28, 3, Glyph::Single},
    {"view-properties.png", 96, 28, 3, Glyph::Info},
    {"view-source.png", 80, 28, 3, Glyph::Folder},
    {"view-sort.png", 28, 28, 3, Glyph::Sort},
    {"edit-crop.png", 92, 32, 4, Glyph::Crop},
    {"edit-redeye.png", 92, 32, 4, Glyph::Eye},
    {"edit-undo.png", 92, 32, 4, Glyph::Undo},
    {"edit-fix.png", 92, 32, 4, Glyph::Wand},
    {"edit-apply.png", 92, 32, 3, Glyph::Check},
};

// Bitmap 876: the photo-CD order form, printed 6.38 x 8.25 inches at the top
// left of a page; drawn at 100 pixels to the inch. The customer's address is
// printed over the light middle part, so only the band at the top and the
// panel at the bottom carry ink.
QImage orderForm() {
    const int w = 638, h = 825;
    QImage image = canvas(w, h, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink(30, 90, 110);
    p.fillRect(QRect(0, 0, w, 62), ink);
    p.setPen(Qt::white);
    QFont title("Liberation Sans");
    title.setPixelSize(26);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(18, 0, w - 36, 62), Qt::AlignVCenter | Qt::AlignLeft, "PHOTO CD ORDER FORM");
    // A small disc at the right of the band.
    p.setBrush(QColor(220, 235, 240));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(w - 46, 31), 22, 22);
    p.setBrush(ink);
    p.drawEllipse(QPoint(w - 46, 31), 6, 6);
    // A thin frame around the whole form, out to its last pixels.
    p.fillRect(QRect(0, 0, w, 2), ink);
    p.fillRect(QRect(0, h - 2, w, 2), ink);
    p.fillRect(QRect(0, 0, 2, h), ink);
    p.fillRect(QRect(w - 2, 0, 2, h), ink);
    // The panel of instructions at the bottom, with three numbered steps.
    const QRect panel(18, h - 230, w - 36, 210);
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(236, 244, 246));
    p.drawRoundedRect(panel, 8, 8);
    QFont body("Liberation Sans");
    body.setPixelSize(15);
    const char* steps[] = {"Check that your name and address above are correct.",
                           "Put this form and your photo CD in a padded envelope.",
                           "Mail the envelope to the lab's address on the screen."};
    for (int i = 0; i < 3; ++i) {
        const int y = panel.top() + 30 + i * 58;
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPoint(panel.left() + 30, y + 10), 14, 14);
        p.setPen(Qt::white);
        body.setBold(true);
        p.setFont(body);
        p.drawText(QRect(panel.left() + 16, y - 4, 28, 28), Qt::AlignCenter,
                   QString::number(i + 1));
        p.setPen(QColor(40, 40, 40));
        body.setBold(false);
        p.setFont(body);
        p.drawText(QRect(panel.left() + 56, y - 2, panel.width() - 70, 28),
                   Qt::AlignVCenter | Qt::AlignLeft, steps[i]);
    }
    return image;
}

// The home pane, the projects pane and the quick-start window.

const QColor kHomeGround(226, 234, 243);
const QColor kHomeInk(30, 56, 96);
const QColor kHomeAccent(255, 145, 22);

QFont artFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Bitmap 135: the tile behind the home and projects panes, 64 x 64: a soft
// blue-grey with a faint diagonal weave.
QImage homeBackground() {
    QImage image = canvas(64, 64, kHomeGround);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int shade = ((x + y) % 16 == 0 || (x - y + 64) % 16 == 0) ? -5 : 0;
            image.setPixelColor(x, y, QColor(226 + shade, 234 + shade, 243 + shade));
        }
    return image;
}

// Bitmap 143: the logo of the home pane's header, 300 x 60 on white (the
// chroma key around it).
QImage homeLogo() {
    QImage image = canvas(300, 60, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, 300, 60);
    p.setBrush(QColor(40, 90, 150));
    p.drawRoundedRect(QRect(14, 8, 44, 44), 8, 8);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPoint(46, 20), 7, 7);
    p.setBrush(Qt::white);
    p.drawRect(20, 26, 28, 20);
    p.setBrush(QColor(70, 150, 60));
    QPolygon hill;
    hill << QPoint(22, 44) << QPoint(22, 38) << QPoint(30, 32) << QPoint(46, 40) << QPoint(46, 44);
    p.drawPolygon(hill);
    p.setPen(kHomeInk);
    p.setFont(artFont(24, true));
    p.drawText(QRect(70, 6, 230, 30), Qt::AlignLeft | Qt::AlignVCenter, "Lumenhaven");
    p.setPen(QColor(90, 110, 140));
    p.setFont(artFont(13, false));
    p.drawText(QRect(71, 34, 230, 20), Qt::AlignLeft | Qt::AlignVCenter, "Image Companion");
    return image;
}

// Bitmap 462: the preferences button, 3 frames of 22 x 22 on white: a gear.
QImage preferencesButton() {
    return roundButtonStrip(22, Qt::white, QColor(50, 110, 190), true,
                            [](QPainter& p, int cx, int cy) {
                                p.setPen(Qt::NoPen);
                                p.setBrush(Qt::white);
                                for (int i = 0; i < 8; ++i) {
                                    p.save();
                                    p.translate(cx, cy);
                                    p.rotate(i * 45);
                                    p.drawRect(QRectF(-1.5, -7, 3, 4));
                                    p.restore();
                                }
                                p.drawEllipse(QPointF(cx, cy), 5, 5);
                                p.setBrush(QColor(50, 110, 190));
                                p.drawEllipse(QPointF(cx, cy), 2, 2);
                            });
}

// Bitmap 137: the mat around the newest photo, a nine-part skin of 48 x 48:
// a white mat with a grey edge and a soft shadow to the right and below.
QImage previewFrame() {
    QImage image = canvas(48, 48, kHomeGround);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRect(4 + i, 4 + i, 42 - i, 42 - i);
    }
    p.setBrush(Qt::white);
    p.setPen(QColor(168, 178, 192));
    p.drawRect(0, 0, 42, 42);
    return image;
}

// A strip of `frames` captioned buttons of w x h on the chroma key: normal,
// pressed, hot and (a fourth frame) disabled.
QImage captionButton(int w, int h, int frames, const QColor& face, const QString& caption,
                     bool plus) {
    auto style = [&face](int i) {
        QColor fill = i == 1 ? face.darker(120) : i == 2 ? face.lighter(118) : face;
        if (i == 3) fill = QColor(190, 190, 190);
        return FrameStyle{fill, fill.darker(160),
                          i == 3 ? QColor(235, 235, 235) : QColor(Qt::white), i == 1 ? 1 : 0};
    };
    return buttonStrip(w, h, frames, style,
                       [&caption, plus](QPainter& p, const QRect& tile, const QColor& ink) {
                           p.setPen(ink);
                           p.setFont(artFont(13, true));
                           QRect text = tile;
                           if (plus) {
                               p.fillRect(tile.left() + 9, tile.center().y() - 1, 10, 3, ink);
                               p.fillRect(tile.left() + 12, tile.center().y() - 4, 3, 10, ink);
                               text.setLeft(tile.left() + 22);
                           }
                           p.drawText(text, Qt::AlignCenter, caption);
                       });
}

// Bitmap 779: what the home pane shows before the library holds a photo it
// can show, 360 x 260: an empty mat with a pale photo and a line of text.
QImage noPreview() {
    QImage image = canvas(360, 260, QColor(244, 247, 251));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(196, 206, 220));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 359, 259);
    drawPhotoCard(p, 120, 50, 120, 96);
    p.fillRect(QRect(121, 51, 118, 94), QColor(255, 255, 255, 120));
    p.setPen(QColor(90, 110, 140));
    p.setFont(artFont(15, false));
    p.drawText(QRect(10, 164, 340, 24), Qt::AlignCenter, "Your newest photo will appear here.");
    p.setFont(artFont(12, false));
    p.drawText(QRect(10, 190, 340, 40), Qt::AlignCenter | Qt::TextWordWrap,
               "Add photos to your library to see them here.");
    return image;
}

// Bitmap 131: the ground of the task section, a nine-part skin of 40 x 40: a
// rounded cream panel with a warm edge on the pane's background.
QImage taskSection() {
    QImage image = canvas(40, 40, kHomeGround);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(200, 176, 120));
    p.setBrush(QColor(255, 248, 230));
    p.drawRoundedRect(QRect(0, 0, 39, 39), 10, 10);
    return image;
}

// Bitmap 460: the task section's heading, 200 x 28 on the section's cream.
QImage tasksHeading() {
    QImage image = canvas(200, 28, QColor(255, 248, 230));
    QPainter p(&image);
    p.setPen(kHomeInk);
    p.setFont(artFont(18, true));
    p.drawText(QRect(2, 0, 198, 28), Qt::AlignLeft | Qt::AlignVCenter, "Your Tasks");
    p.fillRect(QRect(2, 25, 60, 2), kHomeAccent);
    return image;
}

// Bitmap 401: the projects pane's title on the header's white, 260 x 32.
QImage projectsTitle() {
    QImage image = canvas(260, 32, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 150, 80));
    p.drawEllipse(QPoint(16, 16), 11, 11);
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(16, 16), 3, 3);
    p.setPen(kHomeInk);
    p.setFont(artFont(18, true));
    p.drawText(QRect(34, 0, 226, 32), Qt::AlignLeft | Qt::AlignVCenter, "CDs and Projects");
    return image;
}

// Bitmap 498: back to the home page, 3 frames of 34 x 34 on the chroma key: a house.
QImage homeButton() {
    return roundButtonStrip(
        34, kChromaKey, QColor(50, 110, 190), false, [](QPainter& p, int cx, int cy) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            QPolygon roof;
            roof << QPoint(cx - 9, cy) << QPoint(cx, cy - 9) << QPoint(cx + 9, cy);
            p.drawPolygon(roof);
            p.drawRect(cx - 6, cy, 12, 8);
            p.setBrush(QColor(50, 110, 190));
            p.drawRect(cx - 2, cy + 3, 4, 5);
        });
}

// Bitmap 434: the slide-show button, 3 frames of 130 x 34 on the chroma key.
QImage slideshowButton() {
    return buttonStrip(
        130, 34, 3,
        [](int i) {
            const QColor face(40, 150, 80);
            QColor fill = i == 1 ? face.darker(120) : i == 2 ? face.lighter(118) : face;
            return FrameStyle{fill, fill.darker(160), Qt::white, i == 1 ? 1 : 0};
        },
        [](QPainter& p, const QRect& tile, const QColor& ink) {
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            const int cy = tile.center().y();
            QPolygon play;
            play << QPoint(tile.left() + 12, cy - 7) << QPoint(tile.left() + 24, cy)
                 << QPoint(tile.left() + 12, cy + 7);
            p.drawPolygon(play);
            p.setPen(ink);
            p.setFont(artFont(14, true));
            p.drawText(tile.adjusted(30, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, "Slide Show");
        });
}

// Bitmap 403: the slide-show options button, 3 frames of 34 x 34 on the
// chroma key: a clock.
QImage slideshowOptionsButton() {
    return roundButtonStrip(34, kChromaKey, QColor(40, 150, 80), false,
                            [](QPainter& p, int cx, int cy) {
                                p.setPen(QPen(Qt::white, 2));
                                p.setBrush(Qt::NoBrush);
                                p.drawEllipse(QPoint(cx, cy), 9, 9);
                                p.drawLine(cx, cy, cx, cy - 6);
                                p.drawLine(cx, cy, cx + 5, cy);
                            });
}

// Bitmaps 713 to 717: the quick-start window's pages, 629 x 403 each: a
// heading band, a picture of the step and a few lines of text.
QImage quickStartPage(int page) {
    struct Page {
        const char* heading;
        const char* lines[3];
        QColor band;
    };
    const Page pages[] = {
        {"Welcome to Lumenhaven Image Companion",
         {"Your photos, your library, your projects.",
          "This short tour shows you around in four steps.", "Click Next to begin."},
         QColor(40, 90, 150)},
        {"1. Bring your photos in",
         {"Insert a memory card or connect your camera:",
          "the photos are copied into a dated folder", "and added to your library."},
         QColor(50, 120, 170)},
        {"2. Find and organise",
         {"View My Library shows every photo, oldest first.",
          "Sort them, rate them and gather them in collections.", ""},
         QColor(40, 140, 120)},
        {"3. Fix and improve",
         {"Open a photo to turn it, crop it or remove red eye.", "Every change can be undone.", ""},
         QColor(170, 110, 40)},
        {"4. Share and print",
         {"Start a task to print at home, order prints,",
          "send photos by e-mail or burn them on a CD.", "Click Done to start working."},
         QColor(150, 60, 110)},
    };
    const Page& pg = pages[page];
    QImage image = canvas(629, 403, QColor(250, 251, 253));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRect(0, 0, 629, 70), pg.band);
    p.fillRect(QRect(0, 70, 629, 3), kHomeAccent);
    p.setPen(Qt::white);
    p.setFont(artFont(24, true));
    p.drawText(QRect(24, 0, 590, 70), Qt::AlignLeft | Qt::AlignVCenter, pg.heading);
    // The step's picture: a few photo cards, more of them on later pages.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i <= page; ++i) drawPhotoCard(p, 30 + i * 14, 100 + i * 14, 150, 118);
    p.setPen(QColor(40, 48, 64));
    p.setFont(artFont(15, false));
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(250, 130 + i * 34, 370, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   pg.lines[i]);
    // Where the tour stands: five dots, the current one filled.
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 5; ++i) {
        p.setPen(QPen(pg.band, 2));
        p.setBrush(i == page ? pg.band : QColor(Qt::white));
        p.drawEllipse(QPoint(262 + i * 26, 372), 7, 7);
    }
    return image;
}

// Bitmaps 718 (checked) and 719 (unchecked): the quick-start window's check
// box, 3 frames of 18 x 18 on the chroma key.
QImage checkFace(bool checked) {
    QImage image = canvas(54, 18, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 3; ++i) {
        const int x = i * 18;
        p.setPen(i == 2 ? kHomeAccent : QColor(90, 100, 120));
        p.setBrush(i == 1 ? QColor(220, 226, 235) : QColor(Qt::white));
        p.drawRect(x + 1, 1, 15, 15);
        if (checked) {
            p.setPen(QPen(QColor(40, 120, 60), 2));
            p.drawLine(x + 4, 9, x + 7, 12);
            p.drawLine(x + 7, 12, x + 13, 5);
        }
    }
    return image;
}

// Bitmaps 710 and 711: the quick-start window's close button (Close on the
// pages, Done on the last), one face of 96 x 30 on the window's white.
QImage closeFace(const QString& caption) {
    QImage image = canvas(96, 30, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(30, 70, 130));
    p.setBrush(QColor(50, 110, 190));
    p.drawRoundedRect(QRect(1, 1, 93, 27), 5, 5);
    p.setPen(Qt::white);
    p.setFont(artFont(14, true));
    p.drawText(QRect(0, 0, 96, 30), Qt::AlignCenter, caption);
    return image;
}

// ---- The order-prints pane and the price list.

// A strip of three w x h faces (normal, pressed, hot) in `face` with a white
// mark drawn on each tile.
template <class Mark>
QImage orderStrip(int width, int height, const QColor& face, Mark mark) {
    auto style = [&face](int i) {
        const QColor fill = i == 1 ? face.darker(125) : i == 2 ? face.lighter(125) : face;
        return FrameStyle{fill, fill.darker(160), QColor(Qt::white), i == 1 ? 1 : 0};
    };
    return buttonStrip(width, height, 3, style, mark);
}

QImage orderTextButton(int width, int height, const QColor& face, const QString& text,
                       int pixelSize) {
    return orderStrip(width, height, face, [&](QPainter& p, const QRect& tile, const QColor& ink) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(pixelSize);
        font.setBold(true);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(tile, Qt::AlignCenter, text);
    });
}

// Bitmaps 212, 216 and 218 are plain faces: the buttons carry their caption.

// Bitmap 6011: the price list's close button, a cross on a grey face.
QImage closeButton() {
    return orderStrip(22, 22, QColor(150, 150, 150),
                      [](QPainter& p, const QRect& tile, const QColor& ink) {
                          p.setRenderHint(QPainter::Antialiasing, true);
                          p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
                          const QPoint c = tile.center();
                          p.drawLine(c + QPoint(-5, -5), c + QPoint(5, 5));
                          p.drawLine(c + QPoint(-5, 5), c + QPoint(5, -5));
                      });
}

// Bitmaps 161 and 162: a radio button off and on, 16 x 16 on the chroma key.
QImage radioFace(bool on) {
    QImage image = canvas(16 * 3, 16, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 3; ++i) {
        p.setPen(QColor(90, 90, 90));
        p.setBrush(i == 2 ? QColor(235, 245, 255) : QColor(Qt::white));
        p.drawEllipse(QRect(i * 16 + 1, 1, 13, 13));
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(48, 154, 48));
            p.drawEllipse(QRect(i * 16 + 4, 4, 7, 7));
        }
    }
    return image;
}

// Bitmap 160: the order panel header's title on the header's white: a small
// stack of prints and the words "Order options".
QImage orderHeaderPicture() {
    QImage image = canvas(160, 28, Qt::white);
    QPainter p(&image);
    drawPhotoCard(p, 2, 8, 22, 16);
    drawPhotoCard(p, 8, 3, 22, 16);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(48, 154, 48));
    p.drawText(QRect(38, 0, 122, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Order options"));
    return image;
}

bool savePrintsArt(const QString& folder) {
    // The +1 / -1 faces (163, 164) and the home button (498) are shared with
    // other panels and drawn with them.
    const QColor orange(255, 154, 0), blue(50, 110, 190);
    return save(closeButton(), folder, "button-close.png") &&
           save(orderTextButton(96, 24, blue, QString(), 13), folder, "order-two-each.png") &&
           save(orderTextButton(96, 24, blue, QString(), 13), folder, "order-one-each.png") &&
           save(orderTextButton(96, 24, blue, QString(), 13), folder, "order-photo-cd.png") &&
           save(orderTextButton(96, 24, QColor(150, 150, 150), QStringLiteral("Express off"), 12),
                folder, "order-express-off.png") &&
           save(orderTextButton(96, 24, orange, QStringLiteral("Express on"), 12), folder,
                "order-express-on.png") &&
           save(orderTextButton(120, 30, orange, QStringLiteral("Order now"), 15), folder,
                "order-place.png") &&
           save(radioFace(false), folder, "order-radio-off.png") &&
           save(radioFace(true), folder, "order-radio-on.png") &&
           save(orderHeaderPicture(), folder, "order-header.png");
}

// ---- The tray task panes: e-mail, web album and print at home.

// A pane's title on the white of its header (380, 382, 109), drawn unmasked.
QImage paneTitle(const QString& text, const QColor& accent) {
    QImage image = canvas(220, 30, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(QRect(4, 7, 16, 16), 3, 3);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 60, 90));
    p.drawText(QRect(28, 0, 192, 30), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

// A field label of a task panel (383, 381, 385, 327, 398) on the chroma key.
QImage panelLabel(const QString& text) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    // Blended edges would be neither the key nor the ink.
    font.setStyleStrategy(QFont::NoAntialias);
    const int width = QFontMetrics(font).horizontalAdvance(text) + 4;
    QImage image = canvas(width, 14, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    p.setPen(QColor(40, 60, 90));
    p.drawText(QRect(1, 0, width - 1, 14), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

FrameStyle panelButtonLook(int i, const QColor& face) {
    QColor fill = i == 1 ? face.darker(120) : i == 2 ? face.lighter(115) : face;
    return FrameStyle{fill, face.darker(170), Qt::white, i == 1 ? 1 : 0};
}

// A command button of a task panel with its word (423, 510, 426, 781, 425):
// three frames of `width` x 28.
QImage panelButton(const QString& text, int width, const QColor& face) {
    return buttonStrip(
        width, 28, 3, [&face](int i) { return panelButtonLook(i, face); },
        [&text](QPainter& p, const QRect& r, const QColor& ink) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(12);
            font.setBold(true);
            p.setFont(font);
            p.setPen(ink);
            p.drawText(r, Qt::AlignCenter, text);
        });
}

// A page layout button (428 to 431, 427 unchecked; 393 to 397 checked): a
// sheet holding `rows` x `columns` photos, framed in black for the framed
// layout; a checked button sits on an orange ground.
QImage layoutButton(int rows, int columns, bool framed, bool checked) {
    const QColor ground = checked ? QColor(255, 170, 70) : QColor(214, 224, 236);
    return buttonStrip(
        40, 44, 3, [&ground](int i) { return panelButtonLook(i, ground); },
        [rows, columns, framed](QPainter& p, const QRect& r, const QColor&) {
            const QRect sheet(r.x() + 8, r.y() + 5, r.width() - 16, r.height() - 10);
            p.setPen(QColor(90, 90, 90));
            p.setBrush(Qt::white);
            p.drawRect(sheet);
            const int gap = rows * columns > 4 ? 1 : 2;
            const int cw = (sheet.width() - 2 - gap * (columns + 1)) / columns;
            const int ch = (sheet.height() - 2 - gap * (rows + 1)) / rows;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x) {
                    const QRect cell(sheet.x() + 2 + gap + x * (cw + gap),
                                     sheet.y() + 2 + gap + y * (ch + gap), cw, ch);
                    if (framed) p.fillRect(cell.adjusted(-2, -2, 2, 2), Qt::black);
                    p.fillRect(cell, QColor(110, 170, 230));
                    p.fillRect(QRect(cell.x(), cell.y() + cell.height() * 2 / 3, cell.width(),
                                     cell.height() - cell.height() * 2 / 3),
                               QColor(90, 160, 80));
                }
        });
}

// The copies stepper's arrows (163 up, 164 down): three frames of 18 x 12.
QImage stepperArrow(bool up) {
    return buttonStrip(
        18, 12, 3, [](int i) { return panelButtonLook(i, QColor(120, 140, 170)); },
        [up](QPainter& p, const QRect& r, const QColor& ink) {
            const int cx = r.x() + r.width() / 2, cy = r.y() + r.height() / 2;
            QPolygon head;
            if (up)
                head << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
            else
                head << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
            p.setPen(ink);
            p.setBrush(ink);
            p.drawPolygon(head);
        });
}

bool saveTrayPaneArt(const QString& folder) {
    const QColor send(40, 120, 200), print(70, 140, 70), album(120, 70, 170);
    return save(paneTitle(QStringLiteral("E-mail"), QColor(200, 90, 30)), folder,
                "title-email.png") &&
           save(paneTitle(QStringLiteral("Web Album"), QColor(120, 60, 170)), folder,
                "title-web-album.png") &&
           save(paneTitle(QStringLiteral("Print at Home"), QColor(180, 40, 90)), folder,
                "title-print.png") &&
           save(panelLabel(QStringLiteral("To:")), folder, "label-to.png") &&
           save(panelLabel(QStringLiteral("Subject:")), folder, "label-subject.png") &&
           save(panelLabel(QStringLiteral("Message:")), folder, "label-message.png") &&
           save(panelLabel(QStringLiteral("Album title:")), folder, "label-album-title.png") &&
           save(panelLabel(QStringLiteral("Copies:")), folder, "label-copies.png") &&
           save(panelButton(QStringLiteral("Send"), 70, send), folder, "button-send.png") &&
           save(panelButton(QStringLiteral("Contacts"), 70, QColor(110, 120, 140)), folder,
                "button-contacts.png") &&
           save(panelButton(QStringLiteral("Publish"), 76, album), folder, "button-publish.png") &&
           save(panelButton(QStringLiteral("Captions"), 76, QColor(110, 120, 140)), folder,
                "button-captions.png") &&
           save(panelButton(QStringLiteral("Print"), 70, print), folder, "button-print.png") &&
           save(layoutButton(1, 1, false, false), folder, "layout-one.png") &&
           save(layoutButton(1, 1, true, false), folder, "layout-framed.png") &&
           save(layoutButton(2, 1, false, false), folder, "layout-two.png") &&
           save(layoutButton(2, 2, false, false), folder, "layout-four.png") &&
           save(layoutButton(4, 4, false, false), folder, "layout-sixteen.png") &&
           save(layoutButton(1, 1, false, true), folder, "layout-one-on.png") &&
           save(layoutButton(1, 1, true, true), folder, "layout-framed-on.png") &&
           save(layoutButton(2, 1, false, true), folder, "layout-two-on.png") &&
           save(layoutButton(2, 2, false, true), folder, "layout-four-on.png") &&
           save(layoutButton(4, 4, false, true), folder, "layout-sixteen-on.png") &&
           save(stepperArrow(true), folder, "copies-up.png") &&
           save(stepperArrow(false), folder, "copies-down.png");
}

}  // namespace

// The organise pane's tray panel: a tray button of 3 frames of 56 x 44 with
// the tray's letter large on a face of the tray's colour (458, 501, 504, 478,
// 502, 507).
QImage trayPanelButton(const QColor& face, char letter) {
    auto style = [&face](int i) {
        const QColor fill = i == 1 ? face.darker(125) : i == 2 ? face.lighter(125) : face;
        return FrameStyle{fill, fill.darker(170), Qt::white, i == 1 ? 1 : 0};
    };
    return buttonStrip(
        56, 44, 3, style, [letter](QPainter& p, const QRect& tile, const QColor& ink) {
            // A stack of two photo cards behind the letter: the button takes photos.
            p.setPen(QPen(ink, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(tile.x() + 8, tile.y() + 9, 20, 15);
            p.drawRect(tile.x() + 11, tile.y() + 12, 20, 15);
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPixelSize(20);
            font.setBold(true);
            p.setFont(font);
            p.setPen(ink);
            p.drawText(QRect(tile.x() + 26, tile.y(), tile.width() - 28, tile.height()),
                       Qt::AlignCenter, QString(QChar(letter)));
        });
}

// The name under a tray button (226 to 230, 233): one frame of 88 x 16, dark
// text on the chroma key.
QImage trayPanelLabel(const char* text) {
    QImage image = canvas(88, 16, kChromaKey);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 50, 70));
    p.drawText(QRect(0, 0, 88, 16), Qt::AlignCenter, QString::fromUtf8(text));
    return image;
}

// The organise pane's titles on the white of its header: 224 (organising,
// 150 x 30) and 387 (reviewing the last import, 384 x 30).
QImage organiseTitle(int width, const char* text) {
    QImage image = canvas(width, 30, Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 80));
    p.drawRoundedRect(QRect(4, 5, 20, 20), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(9, 10, 10, 8);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 60, 90));
    p.drawText(QRect(32, 0, width - 32, 30), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8(text));
    return image;
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: lh_artgen <output folder> [<order wizard's folder>]\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    bool good = save(appIcon(), folder, "icon-app.png") &&
                save(dragPhotos(), folder, "drag-photos.png") &&
                save(importPromptPicture(), folder, "import-prompt.png") &&
                save(setupBanner(), folder, "setup-banner.png") &&
                save(handCursor(), folder, "cursor-hand.png") &&
                save(redEyeCursor(), folder, "cursor-redeye.png") &&
                save(panelBackground(), folder, "panel-background.png") &&
                save(helpButton(), folder, "button-help.png") &&
                save(optionButton(), folder, "button-option.png") &&
                save(taskRow(false), folder, "task-row.png") &&
                save(taskRow(true), folder, "task-row-prints.png") &&
                save(taskCountBadge(), folder, "task-count-badge.png") &&
                save(taskThumbPart(true, false, 6), folder, "task-thumb-top.png") &&
                save(taskThumbPart(false, true, 6), folder, "task-thumb-bottom.png") &&
                save(taskThumbPart(false, false, 8), folder, "task-thumb-middle.png") &&
                save(taskTrack(), folder, "task-track.png") &&
                save(taskScrollButton(true), folder, "task-scroll-up.png") &&
                save(taskScrollButton(false), folder, "task-scroll-down.png") &&
                save(thumbnailShadow(), folder, "thumbnail-shadow.png") &&
                save(quantityBadge(QColor(45, 110, 200)), folder, "badge-4x6.png") &&
                save(quantityBadge(QColor(40, 150, 80)), folder, "badge-5x7.png") &&
                save(quantityBadge(QColor(200, 90, 30)), folder, "badge-8x10.png") &&
                save(warningRecommended(), folder, "warning-recommended.png") &&
                save(warningMinimum(), folder, "warning-minimum.png") &&
                save(highlightMarker(), folder, "highlight-marker.png") &&
                save(fullScreenButton(), folder, "photo-fullscreen.png") &&
                save(stepButton(false, kToolFace), folder, "photo-previous.png") &&
                save(stepButton(true, kToolFace), folder, "photo-next.png") &&
                save(rotateButton(false), folder, "photo-rotate-left.png") &&
                save(rotateButton(true), folder, "photo-rotate-right.png") &&
                save(deleteButton(false), folder, "photo-delete.png") &&
                save(deleteButton(true), folder, "photo-remove.png") &&
                save(letterButton(kTrayFace, 'P'), folder, "photo-tray-prints.png") &&
                save(letterButton(kTrayFace, 'E'), folder, "photo-tray-email.png") &&
                save(letterButton(kTrayFace, 'W'), folder, "photo-tray-web.png") &&
                save(letterButton(kTrayFace, 'C'), folder, "photo-tray-projects.png") &&
                save(letterButton(kTrayFace, 'H'), folder, "photo-tray-home-print.png") &&
                save(letterButton(QColor(150, 100, 40), 'M'), folder, "photo-collections.png") &&
                save(letterButton(kToolFace, '?'), folder, "photo-help.png") &&
                save(backButton(), folder, "photo-back.png") &&
                save(pauseButton(), folder, "photo-pause.png") &&
                save(stepButton(false, QColor(60, 60, 60)), folder, "photo-fs-previous.png") &&
                save(stepButton(true, QColor(60, 60, 60)), folder, "photo-fs-next.png") &&
                save(collectionBadge(QColor(45, 110, 200), 'P'), folder, "badge-prints.png") &&
                save(collectionBadge(QColor(200, 90, 30), 'E'), folder, "badge-email.png") &&
                save(collectionBadge(QColor(120, 60, 170), 'W'), folder, "badge-web.png") &&
                save(collectionBadge(QColor(40, 150, 80), 'C'), folder, "badge-projects.png") &&
                save(collectionBadge(QColor(180, 40, 90), 'H'), folder, "badge-home-print.png") &&
                save(collectionBadge(QColor(150, 100, 40), 'M'), folder, "badge-collection.png");
    for (const GlyphArt& art : kCollectionViewArt)
        good = save(glyphStrip(art.width, art.height, art.frames, art.glyph), folder, art.file) &&
               good;
    good = save(groupHeading(Glyph::Sort), folder, "group-arrange.png") &&
           save(groupHeading(Glyph::StarOn), folder, "group-rating.png") &&
           save(groupHeading(Glyph::Wand), folder, "group-fix.png") && good;
    good = save(orderForm(), folder, "order-form.png") && good;
    good = save(checkoutPricesButton(), folder, "checkout-prices.png") &&
           save(checkoutHelpButton(), folder, "checkout-help.png") &&
           save(checkoutOkButton(), folder, "checkout-ok.png") && good;
    good = save(homeBackground(), folder, "home-background.png") &&
           save(homeLogo(), folder, "home-logo.png") &&
           save(preferencesButton(), folder, "button-preferences.png") &&
           save(previewFrame(), folder, "home-preview-frame.png") &&
           save(captionButton(150, 30, 3, QColor(50, 110, 190), "View My Library", false), folder,
                "home-view-library.png") &&
           save(noPreview(), folder, "home-no-preview.png") &&
           save(taskSection(), folder, "home-task-section.png") &&
           save(tasksHeading(), folder, "home-tasks-heading.png") &&
           save(captionButton(120, 30, 3, QColor(40, 150, 80), "New Task", true), folder,
                "home-new-task.png") &&
           save(captionButton(120, 30, 4, QColor(190, 80, 50), "Discard", false), folder,
                "home-discard-tasks.png") &&
           save(projectsTitle(), folder, "projects-title.png") &&
           save(homeButton(), folder, "button-home.png") &&
           save(slideshowButton(), folder, "projects-slideshow.png") &&
           save(slideshowOptionsButton(), folder, "projects-slideshow-options.png") &&
           save(checkFace(true), folder, "quickstart-checked.png") &&
           save(checkFace(false), folder, "quickstart-unchecked.png") &&
           save(captionButton(100, 30, 4, QColor(50, 110, 190), "< Previous", false), folder,
                "quickstart-previous.png") &&
           save(captionButton(100, 30, 4, QColor(50, 110, 190), "Next >", false), folder,
                "quickstart-next.png") &&
           save(closeFace("Close"), folder, "quickstart-close.png") &&
           save(closeFace("Done"), folder, "quickstart-done.png") && good;
    for (int page = 0; page < 5; ++page)
        good = save(quickStartPage(page), folder,
                    qPrintable(QStringLiteral("quickstart-page%1.png").arg(page))) &&
               good;
    good = save(taskThumbPart(true, false, 6), folder, "view-thumb-top.png") &&
           save(taskThumbPart(false, true, 6), folder, "view-thumb-bottom.png") &&
           save(taskThumbPart(false, false, 8), folder, "view-thumb-middle.png") &&
           save(taskTrack(), folder, "view-track.png") && good;
    good = savePrintsArt(folder) && good;
    good = save(trayPanelButton(QColor(45, 110, 200), 'P'), folder, "tray-prints.png") &&
           save(trayPanelButton(QColor(200, 90, 30), 'E'), folder, "tray-email.png") &&
           save(trayPanelButton(QColor(120, 60, 170), 'W'), folder, "tray-web.png") &&
           save(trayPanelButton(QColor(40, 150, 80), 'C'), folder, "tray-projects.png") &&
           save(trayPanelButton(QColor(180, 40, 90), 'H'), folder, "tray-home-print.png") &&
           save(trayPanelButton(QColor(150, 100, 40), 'M'), folder, "tray-collections.png") &&
           save(trayPanelLabel("Order Prints"), folder, "tray-label-prints.png") &&
           save(trayPanelLabel("E-mail"), folder, "tray-label-email.png") &&
           save(trayPanelLabel("Web Album"), folder, "tray-label-web.png") &&
           save(trayPanelLabel("CDs & Projects"), folder, "tray-label-projects.png") &&
           save(trayPanelLabel("Print at Home"), folder, "tray-label-home-print.png") &&
           save(trayPanelLabel("My Collections"), folder, "tray-label-collections.png") &&
           save(organiseTitle(150, "Organize"), folder, "organise-title.png") &&
           save(organiseTitle(384, "Review Your New Photos"), folder, "review-title.png") && good;
    good = saveTrayPaneArt(folder) && good;
    good = saveSuiteIcons(folder) && good;
    if (argc == 3)
        good = save(wizardTrayIcon(), QString::fromLocal8Bit(argv[2]), "tray-802.png") && good;
    return good ? 0 : 1;
}