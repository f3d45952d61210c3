#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "platform/MountTable.h"

namespace lh {

// One listed medium, keyed by its root (compared exactly).
class MediaDevice : public Counted {
public:
    enum State : int32_t {
        kNew = 0,      // not yet examined, or examined and found without a medium since
        kHandled = 1,  // examined while present
        kGone = 2,     // to be taken off the list at the end of the tick
    };

    explicit MediaDevice(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    int32_t state() const { return state_; }
    void setState(int32_t state) { state_ = state; }

    // `mounts`: the mount table as read for this look.
    virtual bool isPresent(const std::vector<MountEntry>& mounts) {
        (void)mounts;
        return false;
    }
    // With `stopAtFirst`, 1 when the medium holds a picture file, else 0
    // (no file is opened); otherwise the number of pictures.
    virtual int32_t countPictures(bool stopAtFirst) {
        (void)stopAtFirst;
        return 0;
    }
    virtual int32_t pictureCount() const { return 0; }

private:
    std::string root_;
    int32_t state_ = kNew;
};

}  // namespace lh
