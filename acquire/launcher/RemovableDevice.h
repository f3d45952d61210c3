#pragma once

#include "acquire/launcher/FolderDevice.h"

namespace lh {

// A card, a stick or a camera seen as a disk: present while the mount table
// lists it with a medium and its root can be read.
class RemovableDevice : public FolderDevice {
public:
    using FolderDevice::FolderDevice;

    bool isPresent(const std::vector<MountEntry>& mounts) override;
};

}  // namespace lh
