#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace lh {

// Reading and writing the files that hold secrets: credentials, the
// configuration, scheduled orders. A file is replaced through
// FileSystem::replaceFile with mode 0600, so a crash or a full disk leaves
// either the old file or the new one, never a mix, and no other user ever
// sees the content. Folders it has to create are 0700; folders that exist
// are left as they are.
class SecretFile {
public:
    // No file of secrets is larger: a larger one is not read.
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    // Replaces the file at `path` with `data`. Answers false, and leaves any
    // earlier file untouched, when the folder cannot be made or the data
    // cannot be written; errno then says why.
    static bool write(const std::string& path, const std::vector<uint8_t>& data,
                      FileSystem& fileSystem = FileSystem::standard());

    enum class ReadResult { Read, Missing, Failed };

    // The whole content of the file at `path`. Missing when there is no file,
    // Failed when it cannot be read (not a regular file, no permission,
    // larger than kMaxBytes, ...).
    static ReadResult read(const std::string& path, std::vector<uint8_t>& data,
                           const FileSystem& fileSystem = FileSystem::standard());

    // Creates every missing folder of `folder`, parents first, with mode
    // 0700. Answers whether the folder exists afterwards.
    static bool makeFolders(const std::string& folder,
                            FileSystem& fileSystem = FileSystem::standard());
};

}  // namespace lh
