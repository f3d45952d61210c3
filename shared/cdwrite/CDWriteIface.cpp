/*
 * Puts a list of files on a disc, either as an ISO image written by the drive or as plain copies
 * into the folder where the disc is mounted. Callers choose a unit, add files and set parameters;
 * burn then checks the unit, applies the parameters and runs burnImage or copyFiles. Both do their
 * slow work on a worker through a ProgressRelay and read the results once it is done. Unit numbers
 * are indexes into a list that units caches and findWriters rebuilds. Two process-wide flags admit
 * one burn at a time and carry an abort request to it.
 */
#include "shared/cdwrite/CDWriteIface.h"

#include <atomic>
#include <memory>
#include <sstream>

#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/TempFolder.h"
#include "shared/cdwrite/CdDriveSettings.h"
#include "shared/cdwrite/CdWriteProgress.h"
#include "shared/cdwrite/DiscDrive.h"
#include "shared/cdwrite/DiscWriter.h"
#include "shared/cdwrite/IsoImageBuilder.h"
#include "shared/cdwrite/ProgressRelay.h"

namespace lh {

namespace {

// One burn at a time in a process; the abort flag belongs to it and is
// cleared when the next one starts.
std::atomic<bool> burnRunning{false};
std::atomic<bool> abortRequested{false};

const char* const kDefaultVolumeLabel = "Images";
// The mount table of any machine fits easily.
constexpr size_t kMaxMountsBytes = size_t{4} << 20;

bool isOctal(char c) {
    return c >= '0' && c <= '7';
}

// "\040" and its kind in /proc/self/mounts stand for spaces and other
// characters of the path.
std::string unescapeMountField(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Needs three octal digits after the backslash, otherwise the backslash is kept as it
        // stands. "\040" is octal 40, which is 32, a space; the loop then skips the digits.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
            isOctal(field[i + 2]) && isOctal(field[i + 3])) {
            out += char(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string mountFolderOf(const std::string& deviceAddress) {
    FileSystem& files = FileSystem::standard();
    std::string device;
    // Both sides are resolved to real paths, so a device named through a symbolic link still
    // matches its line in the mount table.
    if (files.realPath(deviceAddress, &device) != 0) return "";
    std::string text;
    if (files.readFile("/proc/self/mounts", &text, kMaxMountsBytes) != 0) return "";
    std::istringstream mounts(text);
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source, target;
        if (!(fields >> source >> target)) continue;
        std::string real;
        // Sources that are no paths, such as "proc", fail to resolve or differ from the device and
        // are passed over. The first matching mount wins.
        if (files.realPath(unescapeMountField(source), &real) == 0 && real == device)
            return unescapeMountField(target);
    }
    return "";
}

// Copies `source` to `target`; an existing target is replaced only by a
// complete copy.
bool copyReplacing(const std::string& source, const std::string& target, std::string& error) {
    if (FileSystem::standard().copyFile(source, target, true) == 0) return true;
    error = "Cannot copy " + source + " to " + target;
    return false;
}

}  // namespace

CDWriteIface::CDWriteIface(const CdDriveSettings& settings) : settings_(settings) {}

CDWriteIface::~CDWriteIface() {
    files_.clear();
}

const std::vector<CDWriteIface::UnitInfo>& CDWriteIface::units() {
    // The list is kept until findWriters clears the flag, so mount folders and drives are those
    // found at the last listing.
    if (unitsListed_) return units_;
    units_.clear();
    // Configured drives come first and so take the lowest unit numbers. Having no product name
    // from a scan, they show their address instead.
    for (const auto& drive : settings_.configuredDrives()) {
        UnitInfo info;
        info.address = drive.address;
        info.product = drive.address;
        info.mountFolder = drive.mountFolder;
        info.capacityLimit = drive.capacity;
        units_.push_back(info);
    }
    if (engine_.ok() && settings_.scanDrives()) {
        for (const auto& found : DiscDrive::scanWriters()) {
            bool configured = false;
            for (const auto& unit : units_)
                configured = configured || unit.address == found.address;
            // A scanned drive with the address of a configured one is dropped, so the configured
            // mount folder and capacity limit stay in force.
            if (configured) continue;
            UnitInfo info;
            info.address = found.address;
            info.vendor = found.vendor;
            info.product = found.product;
            info.rewritable = found.rewritable;
            info.mountFolder = mountFolderOf(found.address);
            units_.push_back(info);
        }
    }
    unitsListed_ = true;
    return units_;
}

// The pointer leads into units_ and is good until the list is rebuilt; burnImage takes a copy for
// its long run.
const CDWriteIface::UnitInfo* CDWriteIface::unitInfo(int unit) {
    const auto& all = units();
    if (unit < 0 || size_t(unit) >= all.size()) return nullptr;
    return &all[size_t(unit)];
}

int CDWriteIface::findWriters(std::vector<int>* units) {
    // Forces a new listing, after which earlier unit numbers may mean other drives. A null
    // argument is fine when the count is enough.
    unitsListed_ = false;
    const auto& all = this->units();
    if (units) {
        units->clear();
        for (size_t i = 0; i < all.size(); ++i) units->push_back(int(i));
    }
    return int(all.size());
}

bool CDWriteIface::readUnitInfo(UnitInfo& info, int unit) {
    const UnitInfo* found = unitInfo(unit);
    if (!found) return false;
    info = *found;
    return true;
}

bool CDWriteIface::isRewritable(int unit) {
    const UnitInfo* found = unitInfo(unit);
    return found && found->rewritable;
}

std::string CDWriteIface::mountFolder(int unit) {
    const UnitInfo* found = unitInfo(unit);
    return found ? found->mountFolder : "";
}

bool CDWriteIface::ensureReady() {
    // Worked out afresh on each call, since the list may have changed since setUnit.
    ready_ = engine_.ok() && unitInfo(unit_) != nullptr;
    return ready_;
}

void CDWriteIface::setUnit(int unit) {
    unit_ = unit;
    ready_ = false;
}

// Opens the drive to look at its disc. A blank or appendable one stays in; anything else is
// ejected. lastError_ is set only when the drive cannot be opened.
bool CDWriteIface::mediaUsable() {
    if (!ensureReady()) return false;
    const UnitInfo* info = unitInfo(unit_);
    std::string error;
    auto drive = DiscDrive::open(info->address, info->capacityLimit, error);
    if (!drive) {
        lastError_ = error;
        return false;
    }
    const DiscDrive::Media media = drive->media();
    if (media == DiscDrive::Media::Blank || media == DiscDrive::Media::Appendable) return true;
    drive->release(true);
    return false;
}

bool CDWriteIface::isBlank(int unit) {
    const UnitInfo* info = unitInfo(unit);
    if (!engine_.ok() || !info) return false;
    std::string error;
    auto drive = DiscDrive::open(info->address, info->capacityLimit, error);
    return drive && drive->media() == DiscDrive::Media::Blank;
}

int64_t CDWriteIface::capacity(int unit) {
    const UnitInfo* info = unitInfo(unit);
    if (!engine_.ok() || !info) return -1;
    std::string error;
    auto drive = DiscDrive::open(info->address, info->capacityLimit, error);
    if (!drive) return -1;
    const int64_t bytes = drive->freeBytes();
    // Rounded down to whole 2048-byte blocks: 5000 free bytes give 4096. Any negative count
    // becomes -1, the same answer as for a drive that cannot be opened.
    return bytes < 0 ? -1 : bytes / 2048 * 2048;
}

void CDWriteIface::eject() {
    const UnitInfo* info = unitInfo(unit_);
    if (!engine_.ok() || !info) return;
    std::string error;
    if (auto drive = DiscDrive::open(info->address, info->capacityLimit, error))
        drive->release(true);
}

void CDWriteIface::abort() {
    // Ignored while nothing is being written, so a stray call leaves no request behind.
    if (burnRunning.load()) abortRequested.store(true);
}

void CDWriteIface::setKeepSessionOpen(bool keep) {
    keepSessionOpen_ = keep;
}

void CDWriteIface::setWriteParams(bool testWrite, bool burnProof, int multisessionMode) {
    params_.testWrite = testWrite;
    params_.burnProof = burnProof;
    params_.multisessionMode = multisessionMode;
}

// Takes over the wanted parameters at the start of a burn, so a setWriteParams call has no effect
// before then. A multisession mode outside 0 to 2 is passed over and the last applied one stays: 3
// after 1 leaves 1.
void CDWriteIface::applyWriteParams() {
    applied_.testWrite = params_.testWrite;
    applied_.burnProof = params_.burnProof;
    if (params_.multisessionMode >= 0 && params_.multisessionMode <= 2)
        applied_.multisessionMode = params_.multisessionMode;
}

void CDWriteIface::addFile(const std::string& source, const std::string& destination) {
    if (source.empty() || destination.empty()) return;
    // Keyed by source: adding the same source again replaces its destination, so one file cannot
    // go to two places in one burn.
    files_[source] = destination;
}

void CDWriteIface::report(int code, int64_t value) {
    if (progress_) progress_->cdWriteProgress(code, value);
}

int CDWriteIface::burn() {
    lastError_.clear();
    // Exchange tests and sets in one step, so of two threads starting together just one gets
    // through.
    if (burnRunning.exchange(true)) {
        lastError_ = "Another disc is being written";
        writeStatus_ = 1;
        return BurnFailed;
    }
    // Declared after the check above, so a refused call does not clear the flag of the burn that
    // is running. From here on every way out clears it.
    struct RunningGuard {
        ~RunningGuard() { burnRunning.store(false); }
    } running;
    // Drops a request left from the previous burn, which would otherwise cancel this one at once.
    abortRequested.store(false);

    if (!ensureReady()) {
        lastError_ =
            engine_.ok() ? "No such writer" : "The disc-writing libraries cannot be started";
        writeStatus_ = 1;
        return BurnFailed;
    }
    if (files_.empty()) {
        lastError_ = "No files to write";
        writeStatus_ = 1;
        return BurnFailed;
    }
    applyWriteParams();
    report(1, int64_t(files_.size()));
    // A caller with an event loop supplies its own wait; without one the built-in wait blocks.
    CallerWait& wait = callerWait_ ? *callerWait_ : blockingWait_;
    int result = BurnFailed;
    try {
        result = copyMode_ ? copyFiles(wait) : burnImage(wait);
    } catch (const std::exception&) {
        lastError_ = "Out of memory";
        result = BurnFailed;
    }
    writeStatus_ = result == BurnWritten ? 0 : 1;
    // A written image uses up the file list. After a failure, a cancel or a copy run the list
    // stays, so burn can be called again with the same files.
    if (result == BurnWritten && !copyMode_) {
        files_.clear();
        ready_ = false;
    }
    report(8, 0);
    return result;
}

int CDWriteIface::burnImage(CallerWait& wait) {
    const UnitInfo info = *unitInfo(unit_);
    TempFolder temp("lhcd-");
    if (temp.path().empty()) {
        lastError_ = "Cannot make a temporary folder for the disc image";
        return BurnFailed;
    }
    const std::string imagePath = temp.path() + "/image.iso";
    const std::string label = volumeLabel_.empty() ? kDefaultVolumeLabel : volumeLabel_;

    // Declared outside the worker's block because the drive opened for building the image is used
    // again for writing it.
    std::unique_ptr<DiscDrive> drive;
    IsoImageBuilder::Result built;
    {
        ProgressRelay relay(progress_, wait);
        relay.runOnWorker([&] {
            drive = DiscDrive::open(info.address, info.capacityLimit, built.error);
            // built.error already holds the reason, and built stays unbuilt, so the check after
            // the block reports it.
            if (!drive) return;
            IsoImageBuilder builder(*drive, label);
            built = builder.build(files_, imagePath, relay, abortRequested);
        });
    }
    if (!built.built) {
        lastError_ = built.cancelled ? "Writing the disc was cancelled" : built.error;
        return built.cancelled ? BurnCancelled : BurnFailed;
    }

    report(6, 100);
    DiscWriter::Options options;
    options.testWrite = applied_.testWrite;
    options.burnProof = applied_.burnProof;
    // Either setting is enough to leave the disc open for a further session.
    options.multiSession = applied_.multisessionMode != 0 || keepSessionOpen_;
    DiscWriter writer(*drive, options);
    DiscWriter::Image image;
    image.path = imagePath;
    image.size = built.imageSize;
    image.startBlock = built.startBlock;
    image.firstBlocks = std::move(built.firstBlocks);
    DiscWriter::Result written = DiscWriter::Failed;
    {
        ProgressRelay relay(progress_, wait);
        relay.runOnWorker([&] { written = writer.write(image, relay, abortRequested); });
    }
    if (written != DiscWriter::Written) lastError_ = writer.error();
    // Done after failed and cancelled writes too, so the drive is let go and the eject setting
    // followed whatever the outcome.
    drive->release(ejectAfter_);
    return written == DiscWriter::Written     ? BurnWritten
           : written == DiscWriter::Cancelled ? BurnCancelled
                                              : BurnFailed;
}

int CDWriteIface::copyFiles(CallerWait& wait) {
    const std::string root = unitInfo(unit_)->mountFolder;
    if (root.empty()) {
        lastError_ = "The writer's disc is not mounted";
        return BurnFailed;
    }
    report(6, 100);
    int result = BurnFailed;
    ProgressRelay relay(progress_, wait);
    relay.runOnWorker([&] {
        // burn refuses an empty list, so this cannot divide by zero. Three files give a step of 33
        // and reports of 0, 33, 66 and then 100; with more than 100 files the step is 0 and the
        // value stays at 0 until the end.
        const int step = 100 / int(files_.size());
        int sum = 0;
        for (const auto& [source, destination] : files_) {
            // Looked at between files, so a copy under way is finished first. Files already copied
            // stay on the disc.
            if (abortRequested.load()) {
                lastError_ = "Writing the disc was cancelled";
                result = BurnCancelled;
                return;
            }
            std::vector<std::string> parts;
            if (!IsoImageBuilder::splitDestination(destination, parts)) {
                lastError_ = "Invalid name on the disc: " + destination;
                // result still holds BurnFailed here, as at the other early returns below.
                return;
            }
            std::string target = root;
            for (const auto& part : parts) {
                // Adds a slash only where one is missing, so a root of "/" does not give "//".
                if (target.back() != '/') target += '/';
                target += part;
            }
            if (!createParentFolders(target)) {
                lastError_ = "Cannot make the folder " + pathFolder(target);
                return;
            }
            if (!copyReplacing(source, target, lastError_)) return;
            relay.send(7, sum);
            sum += step;
        }
        relay.send(7, 100);
        result = BurnWritten;
    });
    return result;
}

}  // namespace lh
