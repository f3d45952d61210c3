/*
 * Asks Qt for an active modal widget; without an application, there is none.
 */
#include "platform/qt/ModalWindows.h"

#include <QApplication>

namespace lh {

bool isModalWindowOpen() {
    return QCoreApplication::instance() && QApplication::activeModalWidget() != nullptr;
}

}  // namespace lh
