/*
 * Measures the title in a fixed font and adds 100 pixels, so a title 240 pixels wide gives 340.
 */
#include "platform/qt/TitleBar.h"

#include <QFont>
#include <QFontMetrics>

#include "platform/qt/QtConvert.h"

namespace lh {

int titleBarWidth(const std::string& title) {
    constexpr int kIconAndButtons = 100;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(toQString(title)) + kIconAndButtons;
}

}  // namespace lh
