#include "platform/qt/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace lh {

namespace {

int scopes = 0;

}  // namespace

WaitCursor::WaitCursor() {
    // One override for all nested scopes, so the order they end in cannot
    // leave an override of someone else's behind.
    if (scopes++ == 0) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

WaitCursor::~WaitCursor() {
    if (--scopes == 0) QGuiApplication::restoreOverrideCursor();
}

bool WaitCursor::isShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return scopes > 0 && cursor && cursor->shape() == Qt::WaitCursor;
}

}  // namespace lh
