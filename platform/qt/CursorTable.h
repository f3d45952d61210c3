#pragma once

// The Qt cursor behind a Cursor handle; for the layer's sources only.

#include <QCursor>

#include "platform/qt/Cursor.h"

namespace lh {

QCursor toQCursor(const Cursor& cursor);

}  // namespace lh
