/*
 * Wraps one drive acquired through libisoburn, and lists the machine's writers through libburn's
 * scan. A drive comes only from open(), which hands the library's record to the private
 * constructor; the queries then go through handle() until release() or the destructor gives it
 * back. After that info_ is null, and each query answers with its "unknown" or "unusable" value
 * instead of calling the library. Scanning keeps no drive: it copies what it needs and lets go of
 * the rest.
 */
#include "shared/cdwrite/DiscDrive.h"

#include <time.h>

#include <algorithm>
#include <vector>

#include "shared/cdwrite/BurnApi.h"
#include "shared/cdwrite/EngineRef.h"

namespace lh {

std::unique_ptr<DiscDrive> DiscDrive::open(const std::string& address, int64_t capacityLimit,
                                           std::string& error) {
    // Drains old messages first, so that the text taken after a failure belongs to this attempt.
    EngineRef::takeLibraryMessage();
    burn::burn_drive_info* info = nullptr;
    // The library takes a non-const char pointer, so it gets a writable copy with its own
    // terminator.
    std::vector<char> adr(address.begin(), address.end());
    adr.push_back('\0');
    // Load the tray when it is open; ignore extended attributes and ACLs of
    // the files put on disc, which a photo CD does not carry.
    const int flags = 1 | 32 | 64;
    if (burn::isoburn_drive_aquire(&info, adr.data(), flags) != 1 || !info) {
        const std::string why = EngineRef::takeLibraryMessage();
        error = "Cannot open the writer " + address + (why.empty() ? "" : ": " + why);
        if (info) burn::burn_drive_info_free(info);
        return nullptr;
    }
    return std::unique_ptr<DiscDrive>(new DiscDrive(info, capacityLimit));
}

std::vector<DiscDrive::Found> DiscDrive::scanWriters() {
    std::vector<Found> found;
    burn::burn_drive_info* infos = nullptr;
    unsigned int count = 0;
    // The scan runs on a thread of the library and must be asked until it
    // has finished; a scan left running keeps every later write waiting.
    int scanned = 0;
    while ((scanned = burn::burn_drive_scan(&infos, &count)) == 0) {
        const struct timespec tenMilliseconds = {0, 10 * 1000 * 1000};
        ::nanosleep(&tenMilliseconds, nullptr);
    }
    if (scanned < 0 || !infos) return found;
    for (unsigned int i = 0; i < count; ++i) {
        const burn::burn_drive_info& d = infos[i];
        if (!(d.write_cdr || d.write_cdrw || d.write_dvdr || d.write_dvdram)) continue;
        char adr[BURN_DRIVE_ADR_LEN] = {};
        if (burn::burn_drive_get_adr(&infos[i], adr) <= 0) continue;
        found.push_back({adr, d.vendor, d.product, d.write_cdrw != 0});
    }
    // Let go of the drives at once, so other programs may use them.
    for (unsigned int i = 0; i < count; ++i) burn::burn_drive_info_forget(&infos[i], 0);
    // The array goes last, because the forget calls above take pointers into it.
    burn::burn_drive_info_free(infos);
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.address < b.address; });
    return found;
}

DiscDrive::DiscDrive(burn::burn_drive_info* info, int64_t capacityLimit)
    : info_(info), capacityLimit_(capacityLimit) {}

DiscDrive::~DiscDrive() {
    release(false);
}

burn::burn_drive* DiscDrive::handle() const {
    return info_ ? info_[0].drive : nullptr;
}

DiscDrive::Media DiscDrive::media() const {
    if (!info_) return Media::Unusable;
    switch (burn::isoburn_disc_get_status(handle())) {
        case burn::BURN_DISC_BLANK:
            return Media::Blank;
        case burn::BURN_DISC_APPENDABLE:
            return Media::Appendable;
        case burn::BURN_DISC_FULL:
            return Media::Closed;
        default:
            return Media::Unusable;
    }
}

int DiscDrive::nextWritableBlock() const {
    if (!info_) return -1;
    int lba = 0;
    int nwa = 0;
    if (burn::isoburn_disc_track_lba_nwa(handle(), nullptr, 0, &lba, &nwa) != 1) return -1;
    return nwa;
}

int64_t DiscDrive::freeBytes() const {
    if (!info_) return -1;
    int64_t bytes = burn::isoburn_disc_available_space(handle(), nullptr);
    if (capacityLimit_ > 0) {
        const int nwa = nextWritableBlock();
        // With a limit of 700,000,000 and the next session at block 1000, 2,048,000 bytes are used
        // and at most 697,952,000 remain. An unknown start (-1) counts as nothing used, and a disc
        // already past the limit gives 0, not a negative number.
        const int64_t used = nwa > 0 ? int64_t(nwa) * 2048 : 0;
        bytes = std::min(bytes, std::max<int64_t>(0, capacityLimit_ - used));
    }
    return bytes;
}

bool DiscDrive::randomAccess() const {
    if (!info_) return false;
    burn::burn_multi_caps* caps = nullptr;
    if (burn::burn_disc_get_multi_caps(handle(), burn::BURN_WRITE_NONE, &caps, 0) < 0 || !caps)
        return false;
    // Both values are read before the record is freed; a medium that takes a start address but
    // also keeps real sessions does not count as random access.
    const bool random = caps->start_adr && !caps->multi_session;
    burn::burn_disc_free_multi_caps(&caps);
    return random;
}

// May be called repeatedly: the null check makes the destructor's call harmless after an explicit
// release. The drive is released before its record is freed, since handle() reads the pointer from
// that record.
void DiscDrive::release(bool eject) {
    if (!info_) return;
    burn::isoburn_drive_release(handle(), eject ? 1 : 0);
    burn::burn_drive_info_free(info_);
    info_ = nullptr;
}

}  // namespace lh
