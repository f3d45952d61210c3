/*
 * Decides what a path is by looking it up in the mount table. Mount points are brought to one form
 * with a trailing slash before they are compared with a root. The overloads without a table read
 * the current one, while a caller with several questions can pass the same snapshot to each.
 */
#include "acquire/launcher/MediaKinds.h"

#include "core/TextHelpers.h"

namespace lh {

std::string mediaRoot(const std::string& mountPoint) {
    if (mountPoint.empty() || mountPoint.back() == '/') return mountPoint;
    return mountPoint + "/";
}

std::optional<MountEntry> removableMount(const std::string& root) {
    return removableMount(root, MountTable::list());
}

std::optional<MountEntry> removableMount(const std::string& root,
                                         const std::vector<MountEntry>& mounts) {
    if (root.empty() || root.back() != '/') return std::nullopt;
    std::optional<MountEntry> found;
    // A later mount on the same point hides an earlier one.
    for (const MountEntry& mount : mounts)
        if (mediaRoot(mount.root) == root) found = mount;
    // The type is checked only after the whole scan: a fixed mount on top of a removable one at
    // the same point must give nothing.
    if (found && (found->type == DriveType::Removable || found->type == DriveType::CdRom))
        return found;
    return std::nullopt;
}

int32_t mediaKindOfPath(const std::string& path) {
    if (path.compare(0, 4, "WIA:") == 0) return kMediaAcquisition;
    auto mount = removableMount(path);
    if (!mount) return kMediaNone;
    return equalsIgnoringCase(mount->fileSystem, "iso9660") ? kMediaFolder : kMediaRemovable;
}

bool driveAbsent(const std::string& root) {
    return driveAbsent(root, MountTable::list());
}

bool driveAbsent(const std::string& root, const std::vector<MountEntry>& mounts) {
    // A root without its trailing slash counts as absent, whatever the table holds.
    if (root.empty() || root.back() != '/') return true;
    for (const MountEntry& mount : mounts)
        if (mediaRoot(mount.root) == root) return false;
    return true;
}

bool imageAcquisitionPresent() {
    return false;
}

}  // namespace lh
