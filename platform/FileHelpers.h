#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace lh {

// The file version of one of the system's program files: the version compiled
// into the running program (major and minor in the high half, patch and tweak
// in the low half) when `path` is the running program's file; 0 and 0 for any
// other file, which carries no version.
void getFileVersion(const std::string& path, uint32_t& mostSignificant, uint32_t& leastSignificant);

// The creation time (birth time where the file system keeps one, else the last
// modification) and the last-write time of a program file as an OLE date, in
// UTC; an empty path means the running program. 0 when the file is not found.
double moduleCreationDate(const std::string& path = {});
double moduleLastWriteDate(const std::string& path = {});

// Keeps a damaged file for whoever can read more of it than the program:
// moves it, or with `copy` copies it, to "<path>.damaged", or to
// "<path>.damaged.2", ".3", ... when that name is taken. Answers the new path;
// empty, with the file left as it was, when it could not be kept.
std::string keepDamagedFile(const std::string& path, bool copy,
                            FileSystem& fileSystem = FileSystem::standard());

}  // namespace lh
