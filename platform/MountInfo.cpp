/*
 * Turns the kernel's mountinfo table into a list of mounts, each with a drive type.
 * SystemMountSource reads the table and hands its text to parseMountInfo(), which splits each line
 * into fields and asks classify() for the type. That goes by the file system's name first and
 * falls back to the block device's attributes under sysRoot. Both paths are parameters, so the
 * same code can run on a prepared table and folder tree.
 */
#include "platform/MountInfo.h"

#include <filesystem>
#include <set>
#include <sstream>

#include "platform/FileSystem.h"

namespace lh {

namespace {

namespace fs = std::filesystem;

// The mount table of any machine fits easily; a device attribute is a word.
constexpr size_t kMaxTableBytes = size_t{4} << 20;

// Empty when the file cannot be read.
std::string readSmall(const fs::path& path) {
    std::string text;
    if (FileSystem::standard().readFile(path.string(), &text, kMaxTableBytes) != 0) text.clear();
    return text;
}

// Attribute files end in a newline, which would spoil a plain comparison with "1". Text from an
// unreadable file is empty and gives an empty word, which matches nothing.
std::string firstWord(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word;
}

// "\040" and its kin back into the characters they stand for.
std::string unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash and all be octal digits; otherwise it is
        // copied as it stands. "/media/My\040Card" becomes "/media/My Card", octal 40 being 32, a
        // blank.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                out += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isRemote(const std::string& type) {
    static const std::set<std::string> remote = {
        "nfs",  "nfs4", "cifs",  "smb3",      "smbfs", "ncpfs", "afs",    "9p",
        "ceph", "coda", "ocfs2", "glusterfs", "sshfs", "davfs", "lustre", "gfs2",
    };
    if (remote.count(type)) return true;
    // Network file systems in user space: "fuse.sshfs", "fuse.glusterfs", ...
    static const char* const fuseRemote[] = {"fuse.sshfs",  "fuse.glusterfs", "fuse.davfs2",
                                             "fuse.rclone", "fuse.s3fs",      "fuse.smbnetfs"};
    for (const char* f : fuseRemote)
        if (type == f) return true;
    return false;
}

DriveType blockType(const std::string& majorMinor, const std::string& sysRoot) {
    std::error_code error;
    // The entry named like "8:1" is a symbolic link. Resolving it gives the device's real folder,
    // where a partition lies inside its disk's folder, so that parent_path() below reaches the
    // disk. A number without an entry ends as Unknown.
    fs::path node = fs::canonical(fs::path(sysRoot) / "dev" / "block" / majorMinor, error);
    if (error) return DriveType::Unknown;
    // A partition's flags are its disk's.
    fs::path disk = fs::exists(node / "partition", error) ? node.parent_path() : node;
    const std::string name = disk.filename().string();
    // Asked before the removable flag, which an optical drive can carry too and which would then
    // hide what it is.
    if (name.rfind("sr", 0) == 0 || firstWord(readSmall(disk / "device" / "type")) == "5")
        return DriveType::CdRom;
    if (firstWord(readSmall(disk / "removable")) == "1") return DriveType::Removable;
    return DriveType::Fixed;
}

DriveType classify(const std::string& fileSystem, const std::string& majorMinor,
                   const std::string& sysRoot) {
    // The name decides before the device is looked up, because network and memory file systems
    // have no block device behind them.
    if (fileSystem == "iso9660" || fileSystem == "udf") return DriveType::CdRom;
    if (isRemote(fileSystem)) return DriveType::Remote;
    if (fileSystem == "tmpfs" || fileSystem == "ramfs") return DriveType::RamDisk;
    return blockType(majorMinor, sysRoot);
}

}  // namespace

std::vector<MountEntry> parseMountInfo(const std::string& text, const std::string& sysRoot) {
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        std::vector<std::string> fields;
        for (std::string f; in >> f;) fields.push_back(f);
        // id, parent, major:minor, root, mount point, options, optional fields, "-",
        // file system, source, super options.
        size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") ++dash;
        // Skips a line without the separator or with fewer than two fields after it. In "25 1 8:2
        // / /data rw shared:1 - ext4 /dev/sda2 rw" dash is 7, so the file system is field 8 and
        // the source field 9; without "shared:1" each would be one lower.
        if (dash + 2 >= fields.size()) continue;
        MountEntry m;
        // Decoded only after the split, since a blank inside a path would otherwise break it into
        // two fields.
        m.root = unescape(fields[4]);
        m.fileSystem = fields[dash + 1];
        m.device = unescape(fields[dash + 2]);
        m.type = classify(m.fileSystem, fields[2], sysRoot);
        mounts.push_back(std::move(m));
    }
    return mounts;
}

SystemMountSource::SystemMountSource(std::string mountInfoPath, std::string sysRoot)
    : mountInfoPath_(std::move(mountInfoPath)), sysRoot_(std::move(sysRoot)) {}

std::vector<MountEntry> SystemMountSource::mounts() const {
    // The table is read anew on each call, so the answer follows mounts that come and go. An
    // unreadable table gives an empty list.
    return parseMountInfo(readSmall(mountInfoPath_), sysRoot_);
}

}  // namespace lh
