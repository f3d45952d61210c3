#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lh {

// A description of this installation whose MD5 hash is the passphrase of the
// files enciphered with FileEncrypt. The passphrase is stored nowhere: a file
// copied to another computer does not decipher there.
//
// Every program of the suite, in every session of the user, must arrive at
// the same text, or the credentials and configuration written by one become
// unreadable to the next; and new memory or a grown disk must not lock the
// user out of them. So the text is the installation's machine id (the one
// systemd and D-Bus keep for its whole life) and the user's number, nothing
// from the environment. Without a machine id the hardware description below
// stands in for it.
//
// The hardware description is what earlier versions hashed: the processor's
// model name, the distribution's name and version number, the memory figure
// rounded so that a kernel reserving a little more or less does not move it,
// and the size of the root file system. Stores written with it are read once
// with the former passphrase and written again with the current one.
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
        // The first of these files that holds a machine id is used.
        std::vector<std::string> machineId = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
        // The user the files belong to; null asks the process.
        std::function<uint32_t()> userId;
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
    // The 32 hexadecimal digits of the machine id; empty when none was found.
    const std::string& machineId() const { return machineId_; }
    uint32_t userId() const { return userId_; }

    // The description that is hashed: "machine-id:<id>:user:<number>", or the
    // hardware description without a machine id.
    std::string description() const;
    // Processor, OS name, OS detail and browser texts, then memory and disk
    // as signed 32-bit decimals.
    std::string hardwareDescription() const;

    // The MD5 hash of the description in lowercase hexadecimal, 32 characters.
    std::string passphrase() const;
    // The same of the hardware description: what earlier versions used.
    std::string formerPassphrase() const;

    // The passphrases of this computer, collected afresh; for callers that
    // want them only for the length of one operation.
    static std::string machinePassphrase();
    static std::string formerMachinePassphrase();

    // The id of machine-id text: its first line, when that is 32 hexadecimal
    // digits, in lower case; else empty.
    static std::string parseMachineId(std::string_view text);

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
    std::string machineId_;
    uint32_t userId_ = 0;
};

}  // namespace lh
