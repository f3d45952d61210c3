#pragma once

#include <cstdint>

#include "platform/qt/Cursor.h"

namespace lh {

// Cursor `id` of the resource library with its hotspot, made once per id for
// the run (its transparent pixels stay transparent); the null cursor when the
// library has none of that number. User-interface thread only.
Cursor resourceCursor(int32_t id);

}  // namespace lh
