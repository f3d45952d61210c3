#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "acquire/launcher/DeviceList.h"
#include "core/ListenerSet.h"

namespace lh {

class DeviceWatcher;
class MountWatch;

// Hears the watcher's events: 100 (pictures arrived: path, kind and count
// are set) and 101 (a known medium went: path is set).
class DeviceEventListener {
public:
    virtual ~DeviceEventListener() = default;
    virtual void onEvent(DeviceWatcher* source, const int32_t* code) = 0;
};

// Notices removable media and discs that hold JPEG pictures and tells its
// listeners once per medium, and again when the medium goes. Media come from
// the mount table (where the desktop's automounter puts cards and discs): a
// newly listed removable or CD-ROM mount is an arrival, a vanished one a
// removal; the table is read when it signals a change and on every tick of
// the device list, which also notices cards put into readers that stay.
// Arrivals also come relayed from the media-arrival handler.
class DeviceWatcher {
public:
    static constexpr int32_t kArrived = 100;
    static constexpr int32_t kRemoved = 101;

    // Without the system's own acquisition service, removable media mounted
    // now are listed as handled: they are never offered, only polled. With
    // `watchMountTable`, changes of the mount table are heard as they happen.
    explicit DeviceWatcher(bool acquisitionPresent = imageAcquisitionPresentValue(),
                           bool watchMountTable = true);
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    ListenerSet<DeviceEventListener>& listeners() { return listeners_; }
    DeviceList& list() { return list_; }

    // The last event's medium, and for an arrival its kind and picture count.
    const std::string& path() const { return path_; }
    int32_t kind() const { return kind_; }
    int32_t count() const { return count_; }

    // Reads the mount table and compares it with the last reading: removals
    // are taken off the list at once, arrivals listed (not when the system's
    // acquisition service reports them itself).
    void pollMountTable();
    void pollMountTable(const std::vector<MountEntry>& mounts);
    // A relayed arrival: `wParam` must be the arrival code; `root` must be a
    // removable or CD-ROM mount point. Counts even with the acquisition service.
    void onNewDeviceMessage(uint32_t wParam, const std::string& root);
    void volumeArrived(const std::string& root);
    void notifyArrived(const std::string& path, int32_t kind, int32_t count);
    void notifyRemoved(const std::string& path);

private:
    static bool imageAcquisitionPresentValue();
    static std::vector<std::string> currentMedia(const std::vector<MountEntry>& mounts);

    ListenerSet<DeviceEventListener> listeners_;
    std::string path_;
    int32_t kind_ = -1;
    int32_t count_ = 0;
    DeviceList list_{this};
    bool acquisitionPresent_;
    std::set<std::string> known_;
    std::unique_ptr<MountWatch> mountWatch_;
};

}  // namespace lh
