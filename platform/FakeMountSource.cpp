/*
 * Supplies a mount list from a text file in place of the system's, for tests.
 * installFromEnvironment takes the file's path from an environment variable and hands a source to
 * MountTable; mounts then parses the file anew on each call, so an edited list shows up at the
 * next one. One malformed line throws and no partial list is returned.
 */
#include "platform/FakeMountSource.h"

#include <cstdlib>
#include <sstream>
#include <utility>

#include "core/Exception.h"
#include "platform/FileSystem.h"

namespace lh {

namespace {

bool driveTypeNamed(const std::string& name, DriveType& out) {
    static const std::pair<const char*, DriveType> names[] = {
        {"unknown", DriveType::Unknown}, {"removable", DriveType::Removable},
        {"fixed", DriveType::Fixed},     {"remote", DriveType::Remote},
        {"cdrom", DriveType::CdRom},     {"ramdisk", DriveType::RamDisk},
    };
    for (const auto& [text, type] : names)
        if (name == text) {
            // Written only on a match; the names are case-sensitive.
            out = type;
            return true;
        }
    return false;
}

}  // namespace

std::vector<MountEntry> FakeMountSource::mounts() const {
    std::vector<MountEntry> mounts;
    // The list is a few lines a test writes.
    constexpr size_t kMaxListBytes = size_t{1} << 20;
    std::string text;
    FileSystem::standard().readFile(listPath_, &text, kMaxListBytes);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        // Fields are separated by tabs, so a root may contain blanks. getline yields no empty last
        // field: a root, "fixed" and a closing tab make two fields, and the line is refused.
        for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
        MountEntry m;
        if (fields.size() == 2 && fields[1] == "no medium" && !fields[0].empty()) {
            m.root = fields[0];
            m.type = DriveType::Removable;
            m.hasMedium = false;
        } else if (fields.size() == 3 && !fields[0].empty() && driveTypeNamed(fields[1], m.type)) {
            m.root = fields[0];
            m.fileSystem = fields[2];
        } else {
            throw Exception("Bad line in the mount list");
        }
        mounts.push_back(std::move(m));
    }
    return mounts;
}

void FakeMountSource::installFromEnvironment() {
    static bool done = false;
    if (done) return;
    // Set before the variable is read, so the first call decides: if the variable is unset then,
    // later calls do not look again.
    done = true;
    const char* path = std::getenv(kEnvironmentName);
    if (path == nullptr || *path == '\0') return;
    // Static because install is given its address, which must stay valid after this function
    // returns.
    static const FakeMountSource source{std::string(path)};  // for the life of the process
    MountTable::install(&source);
}

}  // namespace lh
