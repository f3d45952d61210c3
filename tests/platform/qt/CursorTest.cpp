/*
 * Checks that each standard cursor shape in the table turns into the matching Qt cursor, so that
 * the desktop's own pointer is shown.
 */
#include "platform/qt/Cursor.h"

#include <gtest/gtest.h>

#include "platform/qt/CursorTable.h"

namespace lh {
namespace {

TEST(Cursor, StandardShapesAreTheDesktopsOwn) {
    struct Case {
        CursorShape shape;
        Qt::CursorShape qt;
    };
    // The diagonal pairs are easy to swap: Qt's SizeFDiagCursor runs from top left to bottom
    // right, SizeBDiagCursor from top right to bottom left.
    const Case cases[] = {
        {CursorShape::Arrow, Qt::ArrowCursor},        {CursorShape::Hand, Qt::PointingHandCursor},
        {CursorShape::Wait, Qt::WaitCursor},          {CursorShape::IBeam, Qt::IBeamCursor},
        {CursorShape::Cross, Qt::CrossCursor},        {CursorShape::SizeAll, Qt::SizeAllCursor},
        {CursorShape::SizeWE, Qt::SizeHorCursor},     {CursorShape::SizeNS, Qt::SizeVerCursor},
        {CursorShape::No, Qt::ForbiddenCursor},       {CursorShape::SizeNWSE, Qt::SizeFDiagCursor},
        {CursorShape::SizeNESW, Qt::SizeBDiagCursor},
    };
    for (const auto& c : cases) {
        const Cursor cursor = Cursor::standard(c.shape);
        EXPECT_TRUE(cursor) << static_cast<int>(c.shape);
        EXPECT_EQ(toQCursor(cursor).shape(), c.qt) << static_cast<int>(c.shape);
    }
    // Compares the Cursor values themselves, before any conversion to Qt.
    EXPECT_NE(Cursor::standard(CursorShape::SizeNWSE), Cursor::standard(CursorShape::SizeNESW));
}

}  // namespace
}  // namespace lh
