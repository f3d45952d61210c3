#pragma once

#include <cstdint>
#include <string>

#include "library/ItemKindQuery.h"

namespace lh {

class FileSystem;
class SettingsAccess;

// The program's answer before an edited photo is written over its file.
// With "ImageOverwriteOnEdit" on, the save may go ahead at once: it swaps the
// new file in whole, so nothing is deleted first. Otherwise the photo is
// first copied (never moved: the save may still fail) to the first free name
// "<path>.copy<n>", n from 1; a name taken by anything (a file, a folder, a
// link) is passed over. User-interface thread only.
class PhotoOverwriteQuery : public ItemKindQuery {
public:
    static constexpr const char* kOverwriteSetting = "ImageOverwriteOnEdit";
    static constexpr int32_t kMaxCopyNumber = 10000;

    // Null members take the process-wide settings and the standard file system.
    explicit PhotoOverwriteQuery(SettingsAccess* settings = nullptr,
                                 FileSystem* fileSystem = nullptr);

    // True when the save may go ahead: overwriting is on, or the copy was
    // made. False when no free name was found among the first
    // kMaxCopyNumber or the copy failed.
    bool prepareOverwrite(ImageSource* source) override;

    // The name of numbered copy `n` of `path`.
    static std::string copyName(const std::string& path, int32_t n);

private:
    SettingsAccess* settings_;
    FileSystem* fileSystem_;
};

}  // namespace lh
