#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace lh {

// Kinds of media, from mediaKindOfPath.
enum MediaKind : int32_t {
    kMediaNone = -1,        // a fixed or network mount, or none: never listed
    kMediaFolder = 0,       // a disc (iso9660)
    kMediaRemovable = 1,    // a card, a stick, a camera seen as a disk
    kMediaAcquisition = 2,  // a "WIA:" path; never listed
};

// A mount point as the watcher keys media: with one trailing "/".
std::string mediaRoot(const std::string& mountPoint);
// The removable or CD-ROM mount whose mount point is `root`, compared exactly
// (both as mediaRoot gives them); nothing for any other.
std::optional<MountEntry> removableMount(const std::string& root);
std::optional<MountEntry> removableMount(const std::string& root,
                                         const std::vector<MountEntry>& mounts);
int32_t mediaKindOfPath(const std::string& path);
// The medium's mount and its device are gone from the mount table.
bool driveAbsent(const std::string& root);
bool driveAbsent(const std::string& root, const std::vector<MountEntry>& mounts);
// Whether the system has its own image-acquisition service: never here, so
// mount changes are arrivals.
bool imageAcquisitionPresent();

}  // namespace lh
