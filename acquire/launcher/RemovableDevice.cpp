/*
 * Tells whether a medium can be used now. The mount table passed in is asked first, so the file
 * system is touched only for a listed mount with a medium; listing the root and reaching its files
 * takes both read and search permission.
 */
#include "acquire/launcher/RemovableDevice.h"

#include <unistd.h>

#include "acquire/launcher/MediaKinds.h"
#include "platform/FileInfo.h"
#include "platform/FileSystem.h"

namespace lh {

bool RemovableDevice::isPresent(const std::vector<MountEntry>& mounts) {
    auto mount = removableMount(root(), mounts);
    if (!mount || !mount->hasMedium) return false;
    FileInfo info;
    return FileSystem::standard().stat(root(), &info) == 0 && info.isFolder() &&
           FileSystem::standard().checkAccess(root(), R_OK | X_OK) == 0;
}

}  // namespace lh
