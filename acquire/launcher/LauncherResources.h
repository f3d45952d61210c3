#pragma once

#include <cstdint>

#include "resources/ResourceEntry.h"

// The launcher's own copies of its resources, packed at build time.
const LhResourceEntry* acquireResourceTable(uint32_t* count);

namespace lh {

// Makes the resource library beside the program the resource module, or the
// launcher's own copies when it cannot be loaded. True when the library was
// loaded.
bool loadLauncherResources();

}  // namespace lh
