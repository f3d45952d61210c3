#pragma once

#include <string>
#include <vector>

#include "platform/MountTable.h"

namespace lh {

// A mount list for tests, read from a text file each time it is asked, so a
// test changes the media by rewriting the file. One medium a line:
//   <root><TAB><drive type><TAB><file system>
//   <root><TAB>no medium          (a removable reader without a card)
// Drive types: unknown, removable, fixed, remote, cdrom, ramdisk. Blank lines
// and lines starting with # are skipped. A missing file is an empty list; any
// other line throws Exception("Bad line in the mount list").
class FakeMountSource : public MountSource {
public:
    // The switch for runs of real programs in tests: the environment variable
    // that names a mount list to use in place of the system's.
    static constexpr const char* kEnvironmentName = "LH_TEST_MOUNT_LIST";

    explicit FakeMountSource(std::string listPath) : listPath_(std::move(listPath)) {}
    std::vector<MountEntry> mounts() const override;
    const std::string& listPath() const { return listPath_; }

    // Installs a fake list from the file the environment names, once per
    // process; nothing when the variable is unset or empty.
    static void installFromEnvironment();

private:
    std::string listPath_;
};

}  // namespace lh
