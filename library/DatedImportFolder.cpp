/*
 * Builds the path an import goes to from two settings, a date and what already exists on disk.
 * chooseImportFolder() reads the settings and supplies defaults, datedFolderName() makes the last
 * part, and freeImportFolderPath() looks for a path not yet taken.
 */
#include "library/DatedImportFolder.h"

#include "core/Utf8.h"
#include "library/SpecialFolder.h"
#include "platform/PathHelpers.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr size_t kNameLimit = 64;
constexpr size_t kDateLimit = 32;
constexpr int kMaxCandidates = 10000;

}  // namespace

// The limit covers the joined text, so a long name costs the end of the date: 60 characters
// followed by "(2024-05-01)" keep only "(202".
std::string datedFolderName(const std::string& name, const std::string& dateText) {
    return makeValidName(cutToCharacters(name + "(" + dateText + ")", kNameLimit));
}

std::string freeImportFolderPath(const std::string& root, const std::string& folderName,
                                 const FileSystem& fileSystem) {
    std::string base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base = (base == "/" ? base : base + "/") + folderName;
    std::string path = base;
    // Tries the plain path, then "-1" to "-10000"; if all are taken, counter 10001 gives up with
    // an empty string.
    for (int counter = 1; fileExists(path, true, fileSystem); ++counter) {
        if (counter > kMaxCandidates) return std::string();
        path = base + "-" + std::to_string(counter);
    }
    return makeValidPath(path, true, nullptr, fileSystem);
}

std::string chooseImportFolder(SettingsAccess& settings, const DateTime& today,
                               const FileSystem& fileSystem) {
    const ResourceLibrary& strings = ResourceLibrary::instance();
    std::string name = settings.readString("DefaultFolderName");
    const std::string dateText =
        cutToCharacters(formatDate(today, strings.string(kImportDatePictureString)), kDateLimit);
    std::string root = settings.readString("DefaultImportFolder");
    if (root.empty()) root = specialFolderPath(kMyPictures);
    if (name.empty()) {
        name = strings.string(kDefaultFolderNameString);
        // The fallback name is saved, whereas the pictures folder used for an empty root is not.
        settings.writeString("DefaultFolderName", name);
    }
    return freeImportFolderPath(root, datedFolderName(name, dateText), fileSystem);
}

}  // namespace lh
