#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace lh {

// The version every program and library of the build carries in an ELF note
// of its own (section ".note.lumenhaven.version", owner "Lumenhaven", type 1,
// two 32-bit words: major << 16 | minor, then patch << 16 | tweak). Setup
// reads it from the file; nothing is run or loaded.
struct FileVersion {
    uint32_t mostSignificant = 0;
    uint32_t leastSignificant = 0;

    bool operator==(const FileVersion&) const = default;
    // Most significant words first, both as unsigned numbers.
    bool olderThan(const FileVersion& other) const {
        return mostSignificant != other.mostSignificant ? mostSignificant < other.mostSignificant
                                                        : leastSignificant < other.leastSignificant;
    }
};

constexpr const char* kVersionNoteOwner = "Lumenhaven";
constexpr uint32_t kVersionNoteType = 1;

// The version note of the ELF file at `path`: 0.0 when the file is missing,
// is no ELF file, is damaged or carries no note. Reads never go past the
// file's end whatever its headers claim.
FileVersion readFileVersion(const std::string& path,
                            const FileSystem& fileSystem = FileSystem::standard());

}  // namespace lh
