#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <set>
#include <utility>

#include "platform/qt/Canvas.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {
namespace {

constexpr int kTile = 10;

// Paints 10 x 10 tiles, each in a colour of its content row (the tile row
// plus `shift`), and only the tiles the paint event asks for; notes them.
struct TileHandler : WindowHandler {
    void onWindowPaint(Canvas& canvas) override {
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 10; ++column) {
                const Rect tile = Rect::fromSize(column * kTile, row * kTile, kTile, kTile);
                if (!canvas.needsPaint(tile)) continue;
                painted.insert({row, column});
                canvas.fillRect(tile, colourOf(row + shift, column));
            }
    }
    static Color colourOf(int contentRow, int column) {
        return rgb(static_cast<uint8_t>(20 * contentRow % 256), static_cast<uint8_t>(20 * column),
                   90);
    }
    std::set<std::pair<int, int>> painted;
    int shift = 0;
};

struct Ground : WindowHandler {
    void onWindowPaint(Canvas& canvas) override { canvas.fillRect(canvas.clipBox(), 0); }
};

struct ScrollFixture : ::testing::Test {
    ScrollFixture() : top(Window::createTopLevel(&ground, "scroll")), child(&tiles, top.get()) {
        top->setRect(Rect::fromSize(60, 60, 140, 140));
        child.setRect(Rect::fromSize(20, 20, 100, 100));
        child.show(true);
        top->show(true);
        settle();
        tiles.painted.clear();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) processEvents();
    }
    // What the screen shows of the child now: the pixels the window system
    // keeps, not a fresh paint.
    QImage onScreen() const {
        QWidget* widget = top->impl()->widget.data();
        return QGuiApplication::primaryScreen()
            ->grabWindow(widget->winId(), 20, 20, 100, 100)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    Ground ground;
    TileHandler tiles;
    std::unique_ptr<Window> top;
    Window child;
};

TEST_F(ScrollFixture, PaintEventsAskOnlyForTheRectanglesThatWereInvalidated) {
    const Rect a = Rect::fromSize(0, 0, kTile, kTile);
    const Rect b = Rect::fromSize(90, 90, kTile, kTile);
    child.update(&a);
    child.update(&b);
    settle();
    // The bounding box of the two would hold all hundred tiles.
    EXPECT_EQ(tiles.painted, (std::set<std::pair<int, int>>{{0, 0}, {9, 9}}));
}

TEST_F(ScrollFixture, ScrollMovesThePixelsAndPaintsOnlyTheUncoveredBand) {
    tiles.shift = 2;  // the content moves up two rows
    child.scroll(0, -2 * kTile, child.clientRect());
    settle();
    std::set<std::pair<int, int>> band;
    for (int column = 0; column < 10; ++column) band.insert({8, column}), band.insert({9, column});
    EXPECT_EQ(tiles.painted, band);
    const QImage shot = onScreen();
    ASSERT_EQ(shot.width(), 100);
    for (int row = 0; row < 10; ++row) {
        const QRgb c = shot.pixel(35, row * kTile + 5);
        EXPECT_EQ(rgb(qRed(c), qGreen(c), qBlue(c)), TileHandler::colourOf(row + 2, 3))
            << "row " << row;
    }
}

TEST_F(ScrollFixture, ScrollKeepsToItsRectangle) {
    // Only the left half moves down by one row; the right half is untouched.
    tiles.shift = 0;
    child.scroll(0, kTile, {0, 0, 50, 100});
    settle();
    std::set<std::pair<int, int>> band;
    for (int column = 0; column < 5; ++column) band.insert({0, column});
    EXPECT_EQ(tiles.painted, band);
    const QImage shot = onScreen();
    const QRgb moved = shot.pixel(15, 25);  // row 2 of the left half shows row 1
    const QRgb kept = shot.pixel(75, 25);   // the right half keeps row 2
    EXPECT_EQ(rgb(qRed(moved), qGreen(moved), qBlue(moved)), TileHandler::colourOf(1, 1));
    EXPECT_EQ(rgb(qRed(kept), qGreen(kept), qBlue(kept)), TileHandler::colourOf(2, 7));
}

}  // namespace
}  // namespace lh
