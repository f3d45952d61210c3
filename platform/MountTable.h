#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lh {

// What kind of medium a mount lies on; the numbers are the ones the program
// has always stored and compared.
enum class DriveType : int32_t {
    Unknown = 0,
    Removable = 2,  // a card reader, a USB stick, a camera seen as a disk
    Fixed = 3,
    Remote = 4,  // a network file system
    CdRom = 5,
    RamDisk = 6,
};

// One mounted file system.
struct MountEntry {
    std::string root;        // the mount point
    std::string device;      // the mounted source, as the mount table names it
    std::string fileSystem;  // "ext4", "vfat", "iso9660", ...
    DriveType type = DriveType::Unknown;
    bool hasMedium = true;  // false for a reader without a card (fake lists only)
    bool operator==(const MountEntry&) const = default;
};

// Where the mount list comes from: the system's mount table, or a fake list in
// tests.
class MountSource {
public:
    virtual ~MountSource() = default;
    // The mounts, in mount order (a later mount on the same point hides an earlier one).
    virtual std::vector<MountEntry> mounts() const = 0;
};

// The mount holding `path`: the one with the longest mount point containing
// it, compared by path components ("/media/card" holds "/media/card/DCIM" but
// not "/media/card2"); among equal mount points the later one. Nothing for a
// relative path or when no mount holds it.
std::optional<MountEntry> mountHolding(const std::vector<MountEntry>& mounts,
                                       const std::string& path);

// The program's mount list: the system's unless a test installed another source.
class MountTable {
public:
    static std::vector<MountEntry> list();
    static std::optional<MountEntry> holding(const std::string& path);

    // Installs `source` (null: back to the system's) and answers the one before.
    static const MountSource* install(const MountSource* source);
};

}  // namespace lh
