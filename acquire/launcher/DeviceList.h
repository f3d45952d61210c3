#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "acquire/launcher/MediaDevice.h"
#include "platform/TimerClient.h"

namespace lh {

class DeviceWatcher;

// The media the watcher knows, in the order they came, and the polling tick
// over them: the first 1000 ms after the first add, then every 3000 ms, none
// while the list is empty.
//
// A tick may run for long: a listener may keep a prompt open inside it, and
// meanwhile media come and go. So while a tick runs, add only appends (the
// tick's end arms the next timer), the tick walks a snapshot of the devices
// it started with and skips those taken off meanwhile, and a timer other than
// the current one is stopped when it fires.
class DeviceList : public TimerClient {
public:
    static constexpr uint32_t kFirstTickMs = 1000;
    static constexpr uint32_t kTickMs = 3000;

    explicit DeviceList(DeviceWatcher* owner) : owner_(owner) {}
    ~DeviceList() override;
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    // Lists the medium at `root` (state 1 when `markHandled`, else 0). True
    // when it is listed afterwards; false for a root that is no removable
    // or CD-ROM medium.
    bool add(const std::string& root, bool markHandled);
    // Takes the medium off the list after telling the listeners (event 101).
    bool remove(const std::string& root);
    RefPtr<MediaDevice> find(const std::string& root) const;
    const std::vector<RefPtr<MediaDevice>>& devices() const { return devices_; }

    void onTimer(uint32_t id) override;
    // Counts the medium's pictures and, when there are any and it is still
    // listed, tells the listeners (event 100).
    void reportIfPictures(MediaDevice* device);

    uint32_t timerId() const { return timerId_; }
    bool inTick() const { return inTick_; }

private:
    bool isListed(const MediaDevice* device) const;

    DeviceWatcher* owner_;
    std::vector<RefPtr<MediaDevice>> devices_;
    uint32_t timerId_ = 0;
    bool inTick_ = false;
};

// The device class for the medium at `root`; null for a root that is no
// removable or CD-ROM mount point.
RefPtr<MediaDevice> createMediaDevice(const std::string& root);

}  // namespace lh
