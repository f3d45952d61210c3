/*
 * Builds left-button mouse events and sends them straight to a widget, which has handled them by
 * the time the call returns.
 */
#include "platform/qt/SyntheticClick.h"

#include <QApplication>
#include <QMouseEvent>

namespace lh {

void clickWidget(QWidget* widget, const QPointF& at, Qt::KeyboardModifiers mods, bool twice) {
    const QPointF global = widget->mapToGlobal(at);
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, global, Qt::LeftButton, buttons, mods);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    // Qt wants the buttons still down after the event, so a release carries none.
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (!twice) return;
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

}  // namespace lh
