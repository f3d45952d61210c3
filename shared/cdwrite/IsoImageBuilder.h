#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lh {

class DiscDrive;
class ProgressRelay;

// Builds the ISO 9660 image (with Joliet and Rock Ridge names) of a new
// session for the disc in a drive and writes it to a file. On an appendable
// disc the session carries the tree of the disc's last session, so the files
// already there stay visible. Runs on a worker thread; reports the progress
// codes 2 to 5.
class IsoImageBuilder {
public:
    struct Result {
        bool built = false;
        bool cancelled = false;
        std::string error;
        int64_t imageSize = 0;
        int startBlock = 0;                // where the session must be written
        std::vector<uint8_t> firstBlocks;  // for random-access media: the new first 64 KiB
    };

    // Splits a destination on the disc ("Images\1.jpg", also with "/") into
    // its folder and file names. Empty and "." parts are dropped. Answers
    // false for a name that leaves the disc's root ("..") or has no file name.
    static bool splitDestination(const std::string& destination, std::vector<std::string>& parts);

    IsoImageBuilder(DiscDrive& drive, const std::string& volumeLabel);

    // `files` maps source paths on disk to destinations on the disc. Stops
    // with a cancelled result once `abort` is set.
    Result build(const std::map<std::string, std::string>& files, const std::string& imagePath,
                 ProgressRelay& relay, const std::atomic<bool>& abort);

private:
    DiscDrive& drive_;
    std::string volumeLabel_;
};

}  // namespace lh
