#pragma once

#include "acquire/launcher/MediaDevice.h"
#include "acquire/launcher/PictureList.h"
#include "library/FolderCollector.h"

namespace lh {

// A disc: present until the mount table drops it; its pictures are the JPEG
// files anywhere below its root, hidden entries left out.
class FolderDevice : public MediaDevice, private FolderCollector {
public:
    using MediaDevice::MediaDevice;

    bool isPresent(const std::vector<MountEntry>&) override { return true; }
    int32_t countPictures(bool stopAtFirst) override;
    int32_t pictureCount() const override { return pictures_.count(); }
    const PictureList& pictures() const { return pictures_; }

private:
    bool onFileFound(const FoundFile& file) override;

    PictureList pictures_;
    bool stopAtFirst_ = false;
    bool found_ = false;
};

}  // namespace lh
