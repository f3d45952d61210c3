#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace burn {
struct burn_drive;
struct burn_drive_info;
}  // namespace burn

namespace lh {

// One drive held for exclusive use, from open until release or destruction.
// Works for optical drives and for "stdio:" files acting as drives. Use from
// one thread at a time.
class DiscDrive {
public:
    enum class Media { Blank, Appendable, Closed, Unusable };

    // A drive found by scanning the machine.
    struct Found {
        std::string address;
        std::string vendor;
        std::string product;
        bool rewritable = false;
    };

    // Takes the drive at `address`. `capacityLimit` (bytes, 0 for none) caps
    // what the medium is said to hold: a file acting as a disc stands for a
    // medium of that size. Null with `error` set when the drive cannot be had.
    static std::unique_ptr<DiscDrive> open(const std::string& address, int64_t capacityLimit,
                                           std::string& error);

    // The machine's optical writers, sorted by address. Must not run while a
    // drive of this process is open.
    static std::vector<Found> scanWriters();

    ~DiscDrive();
    DiscDrive(const DiscDrive&) = delete;
    DiscDrive& operator=(const DiscDrive&) = delete;

    Media media() const;

    // Bytes the medium can still take; -1 when unknown.
    int64_t freeBytes() const;

    // The 2048-byte block where the next session starts; -1 when unknown.
    int nextWritableBlock() const;

    // True for media written at any address (files, DVD+RW, ...): there the
    // sessions are kept by rewriting the first 64 KiB after each session,
    // instead of by the disc's own table of contents.
    bool randomAccess() const;

    burn::burn_drive* handle() const;

    // Gives the drive back, ejecting the disc when asked.
    void release(bool eject);

private:
    DiscDrive(burn::burn_drive_info* info, int64_t capacityLimit);

    burn::burn_drive_info* info_;
    int64_t capacityLimit_;
};

}  // namespace lh
