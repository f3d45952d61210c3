/*
 * Finds out which removable and CD-ROM media came or went by comparing each reading of the mount
 * table with the one before. The constructor takes the first reading as its baseline, and each
 * poll replaces it. Arrivals from a poll or a relayed message both end in volumeArrived, which
 * puts the medium on the device list. The notify methods store an event's details in members
 * before calling the listeners, which read them back from the watcher.
 */
#include "acquire/launcher/DeviceWatcher.h"

#include <algorithm>

#include "acquire/launcher/LauncherStrings.h"
#include "acquire/launcher/MediaKinds.h"
#include "platform/qt/MountWatch.h"

namespace lh {

bool DeviceWatcher::imageAcquisitionPresentValue() {
    return imageAcquisitionPresent();
}

DeviceWatcher::DeviceWatcher(bool acquisitionPresent, bool watchMountTable)
    : acquisitionPresent_(acquisitionPresent) {
    const std::vector<MountEntry> mounts = MountTable::list();
    const std::vector<std::string> media = currentMedia(mounts);
    known_ = std::set<std::string>(media.begin(), media.end());
    if (!acquisitionPresent_) {
        // A disc mounted at this point is in known_ but not on the list, so later polls pass over
        // it until it has gone and come back; a relayed arrival can still list it.
        for (const MountEntry& mount : mounts)
            if (mount.type == DriveType::Removable) list_.add(mediaRoot(mount.root), true);
    }
    // Made last because its callback polls through this object. It is also the last member
    // declared, so it is destroyed before the members the callback uses.
    if (watchMountTable) mountWatch_ = std::make_unique<MountWatch>([this] { pollMountTable(); });
}

// Defined here because the header only declares MountWatch, and destroying the unique_ptr needs
// the whole type.
DeviceWatcher::~DeviceWatcher() = default;

std::vector<std::string> DeviceWatcher::currentMedia(const std::vector<MountEntry>& mounts) {
    std::vector<std::string> media;
    for (const MountEntry& mount : mounts) {
        if (mount.type != DriveType::Removable && mount.type != DriveType::CdRom) continue;
        const std::string root = mediaRoot(mount.root);
        // A root listed twice is kept once, at its first place, so the order of the mounts
        // survives.
        if (std::find(media.begin(), media.end(), root) == media.end()) media.push_back(root);
    }
    return media;
}

void DeviceWatcher::pollMountTable() {
    pollMountTable(MountTable::list());
}

void DeviceWatcher::pollMountTable(const std::vector<MountEntry>& mounts) {
    // Arrivals in mount order, so media mounted together are offered in it.
    const std::vector<std::string> now = currentMedia(mounts);
    // With {A, B} before and {B, C} now, A is removed, C arrives and B is left alone.
    const std::set<std::string> before = std::move(known_);
    known_ = std::set<std::string>(now.begin(), now.end());
    for (const std::string& root : before)
        if (!known_.count(root)) list_.remove(root);
    // Removals above are handled in either mode, and known_ is already up to date when arrivals
    // are left out.
    if (acquisitionPresent_) return;
    for (const std::string& root : now)
        if (!before.count(root)) volumeArrived(root);
}

void DeviceWatcher::onNewDeviceMessage(uint32_t wParam, const std::string& root) {
    if (wParam != kDeviceArrival) return;
    const std::string key = mediaRoot(root);
    if (!removableMount(key)) return;
    // The user picked this program for the medium: one listed as handled
    // (mounted before the launcher started, or offered before) is examined
    // again at the next tick instead of being passed over.
    if (RefPtr<MediaDevice> device = list_.find(key)) {
        if (device->state() == MediaDevice::kHandled) device->setState(MediaDevice::kNew);
        return;
    }
    volumeArrived(key);
}

void DeviceWatcher::volumeArrived(const std::string& root) {
    list_.add(root, false);
}

void DeviceWatcher::notifyArrived(const std::string& path, int32_t kind, int32_t count) {
    path_ = path;
    kind_ = kind;
    count_ = count;
    const int32_t code = kArrived;
    listeners_.notify(this, code);
}

void DeviceWatcher::notifyRemoved(const std::string& path) {
    // kind_ and count_ keep the values of the last arrival; a removal sets the path alone.
    path_ = path;
    const int32_t code = kRemoved;
    listeners_.notify(this, code);
}

}  // namespace lh
