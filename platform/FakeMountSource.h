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
    explicit FakeMountSource(std::string listPath) : listPath_(std::move(listPath)) {}
    std::vector<MountEntry> mounts() const override;

private:
    std::string listPath_;
};

}  // namespace lh
