/*
 * Finds the mount a path lies on by comparing normalised text, without resolving links. The list
 * comes from the installed source or, with none installed, from the system's, and is asked for
 * again on each call. The installed source is one plain global, so set it before other threads ask
 * for mounts.
 */
#include "platform/MountTable.h"

#include <filesystem>

#include "platform/MountInfo.h"

namespace lh {

namespace {

// Not owned: a source must live for as long as it is installed.
const MountSource* installed = nullptr;

// "/a/b/" and "/a//b" as "/a/b"; the root stays "/".
std::string normalPath(const std::string& path) {
    // Also folds ".." by text alone: "/a/../b" becomes "/b".
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

bool contains(const std::string& root, const std::string& path) {
    // The general test would want a second '/' at path[1] and so refuse "/media".
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

}  // namespace

std::optional<MountEntry> mountHolding(const std::vector<MountEntry>& mounts,
                                       const std::string& path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    const std::string target = normalPath(path);
    const MountEntry* best = nullptr;
    size_t bestLength = 0;
    for (const MountEntry& m : mounts) {
        if (m.root.empty() || m.root[0] != '/') continue;
        const std::string root = normalPath(m.root);
        if (!contains(root, target)) continue;
        // For "/media/card/DCIM", the root "/" (length 1) gives way to "/media/card" (11).
        if (!best || root.size() >= bestLength) {
            best = &m;
            bestLength = root.size();
        }
    }
    return best ? std::optional<MountEntry>(*best) : std::nullopt;
}

std::vector<MountEntry> MountTable::list() {
    if (installed) return installed->mounts();
    static const SystemMountSource system;
    return system.mounts();
}

std::optional<MountEntry> MountTable::holding(const std::string& path) {
    return mountHolding(list(), path);
}

const MountSource* MountTable::install(const MountSource* source) {
    const MountSource* previous = installed;
    installed = source;
    return previous;
}

}  // namespace lh
