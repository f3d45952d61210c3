#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

// A description of this computer whose MD5 hash is the passphrase of the
// files enciphered with FileEncrypt. The passphrase is stored nowhere: a file
// copied to another computer does not decipher there.
//
// Every program of the suite, in every session of the user, must arrive at
// the same text, or the credentials and configuration written by one become
// unreadable to the next. So only slow-moving facts go in: the processor's
// model name, the distribution's name and version number (never the kernel
// release, which changes with every update), the memory figure rounded so
// that a kernel reserving a little more or less does not move it, and the size
// of the root file system. Nothing from the environment or the user.
class SystemFingerprint {
public:
    // Where the facts are read; the defaults describe this computer.
    struct Sources {
        std::string cpuinfo = "/proc/cpuinfo";
        // The first of these files that opens is used.
        std::vector<std::string> osRelease = {"/etc/os-release", "/usr/lib/os-release"};
        std::string systemVolume = "/";
        // Total physical memory in bytes; null asks the kernel.
        std::function<uint64_t()> physicalMemory;
        // Total size of the system volume in bytes; null asks the file system.
        std::function<uint64_t()> volumeSize;
    };

    // Collects the facts of this computer.
    SystemFingerprint();
    explicit SystemFingerprint(const Sources& sources);

    const std::string& processorId() const { return processorId_; }
    const std::string& osName() const { return osName_; }
    const std::string& osDetail() const { return osDetail_; }
    const std::string& browser() const { return browser_; }
    uint32_t memory() const { return memory_; }
    uint32_t diskMegabytes() const { return diskMegabytes_; }

    // The description that is hashed: processor, OS name, OS detail and
    // browser texts, then memory and disk as signed 32-bit decimals.
    std::string description() const;

    // The MD5 hash of the description in lowercase hexadecimal, 32 characters.
    std::string passphrase() const;

    // The passphrase of this computer, collected afresh; for callers that
    // want it only for the length of one operation.
    static std::string machinePassphrase();

    // The value of the first "model name" line of cpuinfo text, at most 260
    // characters; empty when there is none.
    static std::string processorFromCpuinfo(std::string_view text);

    // NAME and VERSION_ID of os-release text, unquoted; each empty when absent.
    static void parseOsRelease(std::string_view text, std::string& name, std::string& versionId);

    // Total memory as the 32-bit figure: 4 GiB or more saturates to
    // 0xFFFFFFFF, anything less is rounded down to a multiple of 256 MiB.
    static uint32_t memoryFigure(uint64_t totalBytes);

    // A volume size in whole megabytes (2^20 bytes), kept to 32 bits.
    static uint32_t diskFigure(uint64_t totalBytes);

private:
    std::string processorId_;
    std::string osName_;
    std::string osDetail_;
    std::string browser_;
    uint32_t memory_ = 0;
    uint32_t diskMegabytes_ = 0;
};

}  // namespace lh
