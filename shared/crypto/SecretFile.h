#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lh {

// Reading and writing the files that hold secrets: credentials, the
// configuration, scheduled orders. A file is written beside its final name,
// created 0600, flushed to disk and renamed over the old one, so a crash or a
// full disk leaves either the old file or the new one, never a mix, and no
// other user ever sees the content. Folders it has to create are 0700;
// folders that exist are left as they are.
class SecretFile {
public:
    // Replaces the file at `path` with `data`. Answers false, and leaves any
    // earlier file untouched, when the folder cannot be made or the data
    // cannot be written; errno then says why.
    static bool write(const std::string& path, const std::vector<uint8_t>& data);

    enum class ReadResult { Read, Missing, Failed };

    // The whole content of the file at `path`. Missing when there is no file,
    // Failed when it cannot be read (not a regular file, no permission, ...).
    static ReadResult read(const std::string& path, std::vector<uint8_t>& data);

    // Creates every missing folder of `folder`, parents first, with mode
    // 0700. Answers whether the folder exists afterwards.
    static bool makeFolders(const std::string& folder);
};

}  // namespace lh
