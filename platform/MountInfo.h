#pragma once

#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace lh {

// Reads the kernel's mount table (mountinfo form) and classifies each mount by
// its file system and, for a block device, by what sysfs says of it:
//   - "iso9660" or "udf", or an optical drive: CD-ROM;
//   - a network file system (nfs, cifs, smb, sshfs and the like): remote;
//   - "tmpfs" or "ramfs": RAM disk;
//   - a block device whose disk says removable = 1: removable;
//   - any other block device: fixed; anything else: unknown.
// Mount points come unescaped (octal escapes such as "\040" for a blank).
// Lines that are not in the mountinfo form are skipped.
std::vector<MountEntry> parseMountInfo(const std::string& text, const std::string& sysRoot);

// The system's mounts: `mountInfoPath` read and classified against the sysfs
// tree at `sysRoot` (both injectable for tests). An unreadable table gives no mounts.
class SystemMountSource : public MountSource {
public:
    explicit SystemMountSource(std::string mountInfoPath = "/proc/self/mountinfo",
                               std::string sysRoot = "/sys");
    std::vector<MountEntry> mounts() const override;

private:
    std::string mountInfoPath_;
    std::string sysRoot_;
};

}  // namespace lh
