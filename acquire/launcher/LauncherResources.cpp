/*
 * Tries the resource library in the program folder first, and hands over the built-in table only
 * when that load fails.
 */
#include "acquire/launcher/LauncherResources.h"

#include "resources/ResourceLibrary.h"

namespace lh {

bool loadLauncherResources() {
    ResourceLibrary& library = ResourceLibrary::instance();
    if (library.loadFromProgramFolder()) return true;
    library.useTable(&acquireResourceTable);
    return false;
}

}  // namespace lh
