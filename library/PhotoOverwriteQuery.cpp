/*
 * Clears the way for an edited photo to be saved over its file, putting a numbered copy beside it
 * unless settings permit overwriting.
 */
#include "library/PhotoOverwriteQuery.h"

#include <cerrno>

#include "library/ImageSource.h"
#include "platform/FileSystem.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

PhotoOverwriteQuery::PhotoOverwriteQuery(SettingsAccess* settings, FileSystem* fileSystem)
    : settings_(settings), fileSystem_(fileSystem ? fileSystem : &FileSystem::standard()) {}

std::string PhotoOverwriteQuery::copyName(const std::string& path, int32_t n) {
    return path + ".copy" + std::to_string(n);
}

bool PhotoOverwriteQuery::prepareOverwrite(ImageSource* source) {
    if (!source) return false;
    SettingsAccess standard;
    SettingsAccess& settings = settings_ ? *settings_ : standard;
    if (settings.readBool(kOverwriteSetting)) return true;
    const std::string path = source->path();
    for (int32_t n = 1; n <= kMaxCopyNumber; ++n) {
        const int error = fileSystem_->copyFile(path, copyName(path, n), false);
        if (error == 0) return true;
        // Only a taken name moves the search on: with a.jpg.copy1 present, a.jpg.copy2 is tried
        // next. Another error would meet the next name too, so it ends the search.
        if (error != EEXIST) return false;
    }
    return false;
}

}  // namespace lh
