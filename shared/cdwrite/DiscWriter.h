#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace lh {

class DiscDrive;
class ProgressRelay;

// Writes an image file to a disc as one data track of a new session. Runs on
// a worker thread; reports progress 7 with the percentage of the track
// handed to the drive and 0 once the track is written, before the session
// is made readable.
class DiscWriter {
public:
    enum Result { Failed = 0, Written = 1, Cancelled = 2 };

    struct Options {
        bool testWrite = false;
        bool burnProof = true;
        // Keep the disc appendable after this session. libburn closes each
        // session itself, so this is all that the session modes come to on
        // discs with a table of contents; random-access media always stay
        // appendable.
        bool multiSession = true;
    };

    struct Image {
        std::string path;
        int64_t size = 0;
        int startBlock = 0;
        std::vector<uint8_t> firstBlocks;  // written to the start of random-access media
    };

    DiscWriter(DiscDrive& drive, const Options& options);

    Result write(const Image& image, ProgressRelay& relay, const std::atomic<bool>& abort);

    // What went wrong in the last write that failed.
    const std::string& error() const { return error_; }

private:
    DiscDrive& drive_;
    Options options_;
    std::string error_;
    std::string lastMessage_;
};

}  // namespace lh
