#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lh {

// The writers configured by the user or the installation, read from the
// settings store. Configured writers come first in the list of writers, in
// the order given here, so their unit numbers stay the same between runs;
// an address may name a file ("stdio:/path/disc.iso") that then acts as a
// writer.
class CdDriveSettings {
public:
    struct Drive {
        std::string address;      // a drive address, such as "/dev/sr0" or "stdio:/path/disc.iso"
        std::string mountFolder;  // where the drive's disc is mounted; "" when it is not
        int64_t capacity = 0;     // bytes the medium holds; 0 to take what the drive reports
    };

    virtual ~CdDriveSettings() = default;

    virtual std::vector<Drive> configuredDrives() const = 0;

    // Whether the machine's optical drives are looked for besides the
    // configured ones.
    virtual bool scanDrives() const = 0;
};

}  // namespace lh
