/*
 * Keeps the list of known media and moves each device through its states on a polling tick. A new
 * medium that is present is searched for pictures and becomes handled, a handled one whose medium
 * is out becomes new again, and one whose drive is absent is removed. Listeners called through the
 * owner may change the list, so membership is checked again after they run.
 */
#include "acquire/launcher/DeviceList.h"

#include <algorithm>

#include "acquire/launcher/DeviceWatcher.h"
#include "acquire/launcher/FolderDevice.h"
#include "acquire/launcher/MediaKinds.h"
#include "acquire/launcher/RemovableDevice.h"
#include "platform/TimerService.h"

namespace lh {

RefPtr<MediaDevice> createMediaDevice(const std::string& root) {
    switch (mediaKindOfPath(root)) {
        case kMediaFolder:
            return makeRef<FolderDevice>(root);
        case kMediaRemovable:
            return makeRef<RemovableDevice>(root);
        default:
            return {};
    }
}

DeviceList::~DeviceList() {
    // A timer left running would call into a destroyed list.
    TimerService::stopAll(this);
}

bool DeviceList::add(const std::string& root, bool markHandled) {
    // A root already listed keeps its state, whatever `markHandled` says.
    if (find(root)) return true;
    RefPtr<MediaDevice> device = createMediaDevice(root);
    if (!device) return false;
    device->setState(markHandled ? MediaDevice::kHandled : MediaDevice::kNew);
    devices_.push_back(device);
    if (!inTick_ && timerId_ == 0) timerId_ = TimerService::start(this, kFirstTickMs);
    return true;
}

bool DeviceList::remove(const std::string& root) {
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [&](const RefPtr<MediaDevice>& d) { return d->root() == root; });
    if (it == devices_.end()) return false;
    // This reference keeps the device alive while the listeners run, even if one of them takes it
    // off the list.
    RefPtr<MediaDevice> device = *it;
    owner_->notifyRemoved(root);
    // The listeners may have changed the list: look the device up again.
    it = std::find(devices_.begin(), devices_.end(), device);
    if (it != devices_.end()) devices_.erase(it);
    // Nothing left to poll: no tick until the next add.
    if (devices_.empty() && !inTick_ && timerId_ != 0) {
        TimerService::stop(this, timerId_);
        timerId_ = 0;
    }
    return true;
}

RefPtr<MediaDevice> DeviceList::find(const std::string& root) const {
    for (const auto& device : devices_)
        if (device->root() == root) return device;
    return {};
}

bool DeviceList::isListed(const MediaDevice* device) const {
    // Compares addresses, so a medium removed and added again under the same root counts as a
    // different device.
    for (const auto& listed : devices_)
        if (listed.get() == device) return true;
    return false;
}

void DeviceList::onTimer(uint32_t id) {
    TimerService::stop(this, id);
    if (id != timerId_ || inTick_) return;  // a stray timer: stopped, nothing more
    // Zero means no timer is armed. Each timer serves one tick, so the next 3000 ms start when
    // this tick ends, however long the listeners took.
    timerId_ = 0;
    if (devices_.empty()) return;
    inTick_ = true;
    // The mount table is read once a tick, and again after listeners ran
    // (a prompt may have been open for long).
    std::vector<MountEntry> mounts = MountTable::list();
    owner_->pollMountTable(mounts);
    const std::vector<RefPtr<MediaDevice>> snapshot = devices_;
    for (const auto& device : snapshot) {
        if (!isListed(device.get())) continue;
        const bool present = device->isPresent(mounts);
        if (!present && driveAbsent(device->root(), mounts)) device->setState(MediaDevice::kGone);
        if (device->state() == MediaDevice::kNew && present) {
            reportIfPictures(device.get());
            mounts = MountTable::list();
            if (!isListed(device.get())) continue;
            // A medium without pictures becomes handled too, or it would be counted on each tick.
            // A state changed by a listener is left alone.
            if (device->state() == MediaDevice::kNew) device->setState(MediaDevice::kHandled);
        } else if (device->state() == MediaDevice::kHandled && !present) {
            // The reader stays, its medium was taken out: a new one is
            // examined on a later tick.
            device->setState(MediaDevice::kNew);
        }
    }
    // The search starts over after each removal because listeners may have changed the vector and
    // invalidated its iterators.
    for (;;) {
        auto gone = std::find_if(
            devices_.begin(), devices_.end(),
            [](const RefPtr<MediaDevice>& d) { return d->state() == MediaDevice::kGone; });
        if (gone == devices_.end()) break;
        const std::string root = (*gone)->root();
        remove(root);
    }
    inTick_ = false;
    if (!devices_.empty()) timerId_ = TimerService::start(this, kTickMs);
}

void DeviceList::reportIfPictures(MediaDevice* device) {
    // Holds the device through the count and the listeners, either of which may outlast its place
    // in the list.
    RefPtr<MediaDevice> keep(device);
    const int32_t kind = mediaKindOfPath(device->root());
    const int32_t count = device->countPictures(false);
    if (count >= 1 && isListed(device)) owner_->notifyArrived(device->root(), kind, count);
}

}  // namespace lh
