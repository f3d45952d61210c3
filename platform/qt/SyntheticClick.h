#pragma once

// Clicks a widget as the desktop would report a click of the left button; for
// the layer's test hooks that act as the user. Included only by the layer's sources.

#include <QPointF>
#include <QWidget>

namespace lh {

// A press and a release of the left button at `at` of `widget`; with `twice`
// a double click and its release follow, as the desktop reports one.
void clickWidget(QWidget* widget, const QPointF& at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 bool twice = false);

}  // namespace lh
