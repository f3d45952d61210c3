#include "library/DatedImportFolder.h"

#include "library/SpecialFolder.h"
#include "platform/PathHelpers.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

namespace lh {

namespace {

constexpr size_t kNameLimit = 64;
constexpr size_t kDateLimit = 32;
constexpr int kMaxCandidates = 10000;

std::string firstCharacters(const std::string& text, size_t limit) {
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < limit; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

}  // namespace

std::string datedFolderName(const std::string& name, const std::string& dateText) {
    return makeValidName(firstCharacters(name + "(" + dateText + ")", kNameLimit));
}

std::string freeImportFolderPath(const std::string& root, const std::string& folderName,
                                 const FileSystem& fileSystem) {
    std::string base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base = (base == "/" ? base : base + "/") + folderName;
    std::string path = base;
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
        firstCharacters(formatDate(today, strings.string(kImportDatePictureString)), kDateLimit);
    std::string root = settings.readString("DefaultImportFolder");
    if (root.empty()) root = specialFolderPath(kMyPictures);
    if (name.empty()) {
        name = strings.string(kDefaultFolderNameString);
        settings.writeString("DefaultFolderName", name);
    }
    return freeImportFolderPath(root, datedFolderName(name, dateText), fileSystem);
}

}  // namespace lh
