/*
 * Parses the writer list line by line from the settings store and tells whether the machine's
 * drives are to be scanned.
 */
#include "shared/cdwrite/SettingsCdDriveSettings.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace lh {

std::vector<CdDriveSettings::Drive> SettingsCdDriveSettings::configuredDrives() const {
    std::vector<Drive> drives;
    std::istringstream lines(store_.readString("CDWriters"));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        Drive drive;
        std::string capacity;
        std::getline(fields, drive.address, '\t');
        std::getline(fields, drive.mountFolder, '\t');
        std::getline(fields, capacity, '\t');
        if (drive.address.empty()) continue;
        char* end = nullptr;
        const long long bytes = std::strtoll(capacity.c_str(), &end, 10);
        // The whole field must be a positive number: "700" gives 700, while "700x", "-5" and an
        // absent field give 0. An empty field also ends at its terminator, so the bytes > 0 test
        // refuses it.
        drive.capacity = (end && *end == '\0' && bytes > 0) ? bytes : 0;
        drives.push_back(drive);
    }
    return drives;
}

bool SettingsCdDriveSettings::scanDrives() const {
    return !store_.exists("CDScanDrives") || store_.readBool("CDScanDrives");
}

}  // namespace lh
